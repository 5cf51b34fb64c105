#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The layers: no Qt header outside platform/qt, and no X11, xcb or ALSA header
# outside platform/. Two programs of their own are Qt programs too: the
# palette to drag fonts and colours from (tools/tabulex_palette.cpp) and the
# end-to-end tests' drag source (tests/e2e/drag_source.cpp); the benchmarks'
# helper programs in bench/startup and bench/typing stand apart from the
# program's layers. Prints each
# offending include and fails when there is one.
set -euo pipefail
top=${1:?usage: check_includes.sh SOURCE_DIR}
cd "$top"
status=0
# Paths relative to the top, from git where this is a clone, else from find.
sources() {
  git ls-files -- '*.cpp' '*.h' '*.c' 2>/dev/null ||
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
      sed 's#^\./##'
}

qt=$(sources | grep -v '^platform/qt/' | grep -v '^bench/startup/' |
     grep -v -x -e 'tools/tabulex_palette.cpp' -e 'tests/e2e/drag_source.cpp' |
     xargs grep -n -E '^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/)' 2>/dev/null || true)
if [ -n "$qt" ]; then
  echo "Qt headers outside platform/qt:"; echo "$qt"; status=1
fi
native=$(sources | grep -v '^platform/' | grep -v -e '^bench/startup/' -e '^bench/typing/' |
         xargs grep -n -E '^\s*#\s*include\s*<(X11/|xcb/|alsa/)' 2>/dev/null || true)
if [ -n "$native" ]; then
  echo "X11, xcb or ALSA headers outside platform/:"; echo "$native"; status=1
fi
exit $status
