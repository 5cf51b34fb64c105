#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop file asks for startup notification: a launcher sets
# DESKTOP_STARTUP_ID and shows a busy cursor until the program says, with a
# _NET_STARTUP_INFO message to the root window, that its window is up. The
# calculator sends it when it has its ID, and sends nothing without one.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool xev xprop
e2e_desktop

# startup_messages ID: counts in STARTUP_MESSAGES the startup messages sent
# while the calculator opens its window, with DESKTOP_STARTUP_ID=ID, or
# without the variable when ID is empty.
startup_messages() {
  local log=$E2E_LOG/xev-${1:-none} pid
  xev -root -event property >"$log" 2>&1 &
  pid=$!
  started "$pid"
  # xev reports the root window's events in order: once it reports a change
  # of a root property of our own after the N it reported before, it listens
  # and has reported everything that came before the change.
  changes() { grep -c _TABULEX_TEST "$log" || true; }
  xev_past() {
    xprop -root -f _TABULEX_TEST 8s -set _TABULEX_TEST "$2"
    [ "$(changes)" -gt "$1" ]
  }
  poll 5 xev_past 0 "${1:-none}" || fail "xev did not start"
  if [ -n "$1" ]; then
    DESKTOP_STARTUP_ID=$1 tabulex_start
  else
    tabulex_start
  fi
  activate "$(tabulex_window)"
  xdotool key Escape
  tabulex_wait
  poll 5 xev_past "$(changes)" ended || fail "xev did not report the end of the run"
  kill "$pid"
  STARTUP_MESSAGES=$(grep -c '_NET_STARTUP_INFO' "$log" || true)
}

unset DESKTOP_STARTUP_ID
startup_messages "tabulex-test_TIME$SECONDS"
[ "$STARTUP_MESSAGES" -ge 1 ] || fail "no startup message with DESKTOP_STARTUP_ID set"
startup_messages ""
[ "$STARTUP_MESSAGES" -eq 0 ] || fail "$STARTUP_MESSAGES startup messages without DESKTOP_STARTUP_ID"
echo "startup notification: passed"
