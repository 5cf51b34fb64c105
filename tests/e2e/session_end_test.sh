#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The end of a desktop session loses nothing. SIGTERM, SIGHUP and SIGINT (a
# logout, a closed terminal, Ctrl+C in it) end the run as Close does: a
# register and an option changed in the run are saved, NumLock is given back,
# status 0. A second signal while the first is answered ends the process at
# once. Last, the X server is killed under a running window: status 1, no
# core, one line on standard error, the register saved.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xset xwininfo dbus-daemon dbus-send od pyatspi
e2e_desktop

# A run in a directory of its own: 7 into M1 and the RPN mode from the menu.
start_and_change() {
  mkdir -p "$E2E_ROOT/$1"
  cd "$E2E_ROOT/$1"
  tabulex_start
  local wid before
  wid=$(tabulex_window)
  activate "$wid"
  poll 5 numlock_is on || fail "$1: NumLock is $(numlock) while the calculator runs"
  xdotool type --delay 0 '7S1'
  wait_pane M1 7
  before=$(popups)
  xdotool key ctrl
  menu_open() { [ "$(popups)" != "$before" ]; }
  poll 5 menu_open || fail "$1: Ctrl opened no menu"
  xdotool type --delay 0 mr  # ~mode, ~RPN
  wait_pane Mode RPN
}

for signal in TERM HUP INT; do
  note "SIG$signal"
  [ "$(numlock)" = off ] || fail "NumLock is $(numlock) before the run"
  start_and_change "$signal"
  kill -"$signal" "$APP_PID"
  tabulex_wait
  [ "$APP_STATUS" -eq 0 ] || fail "SIG$signal: status $APP_STATUS, expected 0"
  [ "$(ini_hex Memory 1)" = "$(double_hex 7)$(double_hex 0)" ] ||
    fail "SIG$signal: M1 saved as $(ini_hex Memory 1), not 7"
  [ "$(ini_hex Options RPN)" = 01 ] || fail "SIG$signal: RPN saved as $(ini_hex Options RPN)"
  [ "$("$TABULEX_INI" Tabulex.INI size WindowPos MainFrame)" = 8 ] ||
    fail "SIG$signal: the window place is not saved"
  poll 5 numlock_is off || fail "SIG$signal: NumLock left $(numlock)"
done

note "a second signal ends the process at once"
start_and_change twice
# Two different signals, so that the second is not merged into the first
# while that one is still pending: whichever comes second kills. Both are
# sent while the process is stopped, so that both are there when it goes on:
# on a busy machine the shell can otherwise be held up between the two sends
# for longer than the run needs to save and end after the first.
kill -STOP "$APP_PID"
kill -TERM "$APP_PID"
kill -HUP "$APP_PID"
kill -CONT "$APP_PID"
tabulex_wait
[ "$APP_STATUS" -eq 143 ] || [ "$APP_STATUS" -eq 129 ] ||
  fail "two signals: status $APP_STATUS, expected 143 or 129 (killed by the second)"
numlock_is off || xdotool key Num_Lock  # a killed run cannot give it back
note "status $APP_STATUS"

note "the X server killed under the window"
mkdir -p "$E2E_ROOT/lost"
cd "$E2E_ROOT/lost"
# Cores come into the current directory here, if the system's pattern puts
# them there; the status tells the rest.
(
  ulimit -c unlimited
  exec env --default-signal=INT,HUP QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$TABULEX" \
    >"$E2E_LOG/lost" 2>&1
) &
APP_PID=$!
started "$APP_PID"
wid=$(tabulex_window)
activate "$wid"
xdotool type --delay 0 '5S2'
wait_pane M2 5
kill "$XVFB_PID"
tabulex_wait
[ "$APP_STATUS" -eq 1 ] || fail "display lost: status $APP_STATUS, expected 1"
[ -z "$(find . -maxdepth 1 -name 'core*' -print -quit)" ] || fail "display lost: dumped core"
lines=$(grep -c . "$E2E_LOG/lost" || true)
grep -qx 'tabulex: the display was lost' "$E2E_LOG/lost" && [ "$lines" -eq 1 ] ||
  fail "display lost: standard error holds '$(cat "$E2E_LOG/lost")'"
[ "$(ini_hex Memory 2)" = "$(double_hex 5)$(double_hex 0)" ] ||
  fail "display lost: M2 saved as $(ini_hex Memory 2), not 5"
echo "session end: passed"
