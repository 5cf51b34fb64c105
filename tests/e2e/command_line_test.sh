#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The command lines that are answered without a window: --help and --version
# of the calculator, without a display and with one, and of every companion;
# a bad argument. None of them opens a window or makes a file, here or in
# the configuration directory. The version printed is the one the package,
# the metainfo and the manual pages name.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb xdotool
[ -x "${TABULEX_BATCH:-}" ] || fail "tabulex-batch is not built: TABULEX_BATCH='${TABULEX_BATCH:-}'"
source_dir=$E2E_HERE/../..
export HOME=$E2E_ROOT/home XDG_CONFIG_HOME=$E2E_ROOT/home/.config
mkdir -p "$HOME"

# answers NAME STATUS FIRST_LINE PROGRAM ARG...: runs the program in an empty
# directory and checks its status, the first line on standard output and
# that no file was made; on status 0 standard error stays empty.
answers() {
  local name=$1 expected=$2 first=$3 dir status=0
  shift 3
  dir=$E2E_ROOT/$name
  mkdir -p "$dir"
  (cd "$dir" && exec timeout 10 "$@") >"$E2E_LOG/$name.out" 2>"$E2E_LOG/$name" || status=$?
  [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected: $(cat "$E2E_LOG/$name")"
  [ "$(head -n 1 "$E2E_LOG/$name.out")" = "$first" ] ||
    fail "$name: printed '$(head -n 1 "$E2E_LOG/$name.out")', expected '$first'"
  [ "$expected" -ne 0 ] || [ ! -s "$E2E_LOG/$name" ] || fail "$name: said on standard error: $(cat "$E2E_LOG/$name")"
  local made
  made=$(find "$dir" "$HOME" -mindepth 1)
  [ -z "$made" ] || fail "$name made files: $made"
}

version=$(sed -n '1s/^tabulex (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
[ -n "$version" ] || fail "no version in debian/changelog"
grep -q "<release version=\"$version\"" "$source_dir"/window/resources/*.metainfo.xml ||
  fail "the metainfo has no release $version"
for page in "$source_dir"/man/*.1; do
  grep -q "^\.TH .* \"Tabulex $version\"" "$page" || fail "$(basename "$page") is not of Tabulex $version"
done

calculator_answers() {  # calculator_answers WHERE
  answers "$1-help" 0 "usage: tabulex [--help | --version] [Qt options]" "$TABULEX" --help
  answers "$1-h" 0 "usage: tabulex [--help | --version] [Qt options]" "$TABULEX" -h
  answers "$1-version" 0 "tabulex (Tabulex) $version" "$TABULEX" --version
  answers "$1-after-qt-option" 0 "tabulex (Tabulex) $version" "$TABULEX" -style fusion --version
  answers "$1-unknown" 2 "" "$TABULEX" --frobnicate
  grep -q "unknown option '--frobnicate'" "$E2E_LOG/$1-unknown" || fail "$1-unknown said: $(cat "$E2E_LOG/$1-unknown")"
  answers "$1-file" 2 "" "$TABULEX" Tabulex.INI
  answers "$1-value-missing" 2 "" "$TABULEX" -platform
}

note "without a display"
calculator_answers none
note "on an X display"
e2e_xvfb
calculator_answers x11
[ -z "$(xdotool search --name '' 2>/dev/null | xargs -r -n1 xdotool getwindowname 2>/dev/null | grep -x Tabulex)" ] ||
  fail "a command line that is answered opened a window"

note "the companions"
companions=(
  "tabulex-batch|$TABULEX_BATCH|usage: tabulex-batch [--panes] [FILE]"
  "tabulex-ini|$TABULEX_INI|usage: tabulex-ini FILE COMMAND [ARGS] [COMMAND [ARGS]]..."
  "tabulex-palette|$TABULEX_PALETTE|usage: tabulex-palette"
)
for companion in "${companions[@]}"; do
  IFS='|' read -r name program usage <<<"$companion"
  answers "$name-version" 0 "$name (Tabulex) $version" "$program" --version
  answers "$name-help" 0 "$usage" "$program" --help
done
answers palette-h 0 "usage: tabulex-palette" "$TABULEX_PALETTE" -h
answers batch-h 0 "usage: tabulex-batch [--panes] [FILE]" "$TABULEX_BATCH" -h
echo "command line: passed"
