#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# NumLock across runs, read through XKB from outside the calculator (xset):
# each run starts with NumLock as the previous run was left, and gives back at
# its end the state it found at its start. Four runs in one directory on a
# fresh X server (NumLock off): the first, without a settings file, turns it
# on; the second is switched off by the user while it runs; the third starts
# off; the fourth finds NumLock on and gives it back on.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xset dbus-daemon dbus-send od pyatspi
e2e_desktop

# run WHILE_RUNNING SWITCH AT_THE_END SAVED: one run of the calculator;
# SWITCH "switch" presses Num_Lock while it runs. SAVED is the NumLock option
# the run leaves in Tabulex.INI (01 on, 00 off).
run() {
  local running=$1 switch=$2 after=$3 saved=$4 found
  found=$(numlock)
  tabulex_start
  local wid
  wid=$(tabulex_window)
  poll 5 numlock_is "$running" ||
    fail "NumLock is $(numlock) while the calculator runs, expected $running"
  activate "$wid"
  if [ "$switch" = switch ]; then
    xdotool key Num_Lock
    running=$([ "$running" = on ] && echo off || echo on)
    poll 5 numlock_is "$running" || fail "Num_Lock left NumLock $(numlock)"
  fi
  xdotool key Escape
  tabulex_wait
  [ "$APP_STATUS" -eq 0 ] || fail "the calculator ended with status $APP_STATUS"
  [ "$(numlock)" = "$after" ] || fail "NumLock is $(numlock) after the run, expected $after"
  [ "$(ini_hex Options NumLock)" = "$saved" ] ||
    fail "the NumLock option saved as $(ini_hex Options NumLock), expected $saved"
  note "found $found, $running while running, $after at the end, option $saved"
}

[ "$(numlock)" = off ] || fail "a fresh X server has NumLock $(numlock)"
note "no settings file: on while it runs"
run on keep off 01
note "switched off while it runs"
run on switch off 00
note "starts as the last run was left"
run off keep off 00
note "NumLock on before the start: off while it runs, on again at the end"
xdotool key Num_Lock
poll 5 numlock_is on || fail "Num_Lock did not switch NumLock on"
run off keep on 00
echo "numlock: passed"
