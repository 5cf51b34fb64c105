#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: install_test.sh BUILD_DIR
# Installs the build into an empty prefix and checks what a desktop needs:
# the four programs, the icon and the desktop file that names both.
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tabulex-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" ||
  { cat "$prefix/install.log"; fail "cmake --install failed"; }

for program in tabulex tabulex-batch tabulex-ini tabulex-palette; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done
icon=$prefix/share/icons/hicolor/scalable/apps/tabulex.svg
desktop=$prefix/share/applications/tabulex.desktop
[ -s "$icon" ] || fail "the icon is not installed"
[ -s "$desktop" ] || fail "the desktop file is not installed"

# The desktop file starts the installed program and shows the installed icon.
[ "$(sed -n 's/^Exec=//p' "$desktop")" = tabulex ] || fail "Exec is not tabulex"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = tabulex ] || fail "Icon is not tabulex"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop file"
else
  echo "desktop-file-validate not found: the desktop file was not validated"
fi
if [ -x /usr/bin/python3 ]; then
  /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' "$icon" ||
    fail "the icon is not an SVG document"
fi

# The installed tools run from their new place (in the prefix: no settings
# file of the caller's is read or written).
result=$(cd "$prefix" && printf '12*3=\n' | bin/tabulex-batch --panes | sed -n 's/^110\t *//p')
[ "$result" = 36 ] || fail "the installed tabulex-batch gives '$result' for 12*3="
echo "install: passed"
