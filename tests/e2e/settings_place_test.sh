#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Where a run keeps its settings, in its three cases: a Tabulex.INI in the
# current directory (here a link to a file elsewhere, which stays a link and
# whose file gets the save); none there, so the configuration directory's
# tabulex/Tabulex.INI, its folder made for the owner alone; a configuration
# directory in which no folder can be made, so ./Tabulex.INI. Each run
# stores 7 in M1 and ends on Esc; the next run in the configuration
# directory's case finds it there.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl dbus-daemon dbus-send od stat pyatspi
e2e_desktop

# run_storing DIGIT: a run in the current directory that stores DIGIT in M1.
run_storing() {
  tabulex_start
  local wid
  wid=$(tabulex_window)
  activate "$wid"
  xdotool type --delay 0 "${1}S1"
  wait_pane M1 "$1"
  xdotool key Escape
  tabulex_wait
  [ "$APP_STATUS" -eq 0 ] || fail "the run ended with $APP_STATUS: $(tail -n 3 "$E2E_LOG/tabulex")"
}

# m1_in FILE: the value of M1 stored in FILE, as hex.
m1_in() { "$TABULEX_INI" "$1" get Memory 1 | od -An -v -tx1 | tr -d ' \n'; }
seven=$(double_hex 7)$(double_hex 0)
eight=$(double_hex 8)$(double_hex 0)

note "a local file, through a link"
mkdir -p "$E2E_ROOT/local" "$E2E_ROOT/kept"
cd "$E2E_ROOT/local"
"$TABULEX_INI" "$E2E_ROOT/kept/Tabulex.INI" set Options Base 0a000000
ln -s "$E2E_ROOT/kept/Tabulex.INI" Tabulex.INI
export XDG_CONFIG_HOME=$E2E_ROOT/config-local
run_storing 7
[ -L Tabulex.INI ] || fail "the link was replaced by a file"
[ "$(m1_in "$E2E_ROOT/kept/Tabulex.INI")" = "$seven" ] || fail "the linked file has M1 $(m1_in "$E2E_ROOT/kept/Tabulex.INI")"
[ ! -e "$XDG_CONFIG_HOME" ] || fail "a configuration folder was made beside a local file"

note "the configuration directory"
mkdir -p "$E2E_ROOT/elsewhere"
cd "$E2E_ROOT/elsewhere"
export XDG_CONFIG_HOME=$E2E_ROOT/config/deeper
run_storing 7
file=$XDG_CONFIG_HOME/tabulex/Tabulex.INI
[ -f "$file" ] || fail "no $file"
[ "$(m1_in "$file")" = "$seven" ] || fail "M1 saved as $(m1_in "$file") in $file"
[ "$(stat -c %a "$XDG_CONFIG_HOME/tabulex")" = 700 ] ||
  fail "the folder has mode $(stat -c %a "$XDG_CONFIG_HOME/tabulex"), not 700"
[ ! -e Tabulex.INI ] || fail "a Tabulex.INI was made in the current directory too"
# From another directory the same file is found: M1 is 7 at the start.
mkdir -p "$E2E_ROOT/another"
cd "$E2E_ROOT/another"
tabulex_start
wid=$(tabulex_window)
wait_pane M1 7
activate "$wid"
xdotool type --delay 0 8S1
wait_pane M1 8
xdotool key Escape
tabulex_wait
[ "$(m1_in "$file")" = "$eight" ] || fail "the second run saved M1 as $(m1_in "$file")"
[ ! -e Tabulex.INI ] || fail "the second run made a local Tabulex.INI"

note "a configuration directory that cannot hold the folder"
mkdir -p "$E2E_ROOT/fallback"
cd "$E2E_ROOT/fallback"
: >"$E2E_ROOT/plain-file"
export XDG_CONFIG_HOME=$E2E_ROOT/plain-file/config
run_storing 7
[ "$(m1_in Tabulex.INI)" = "$seven" ] || fail "./Tabulex.INI has M1 $(m1_in Tabulex.INI)"
echo "settings place: passed"
