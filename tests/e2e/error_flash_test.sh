#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The error beep seen: right after a key the calculator refuses, the screen
# shows the accumulator with its colours exchanged (black where it is cyan),
# and its own colours come back after it; the beep is still heard, and the
# calculator goes on with the keys after it.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo dbus-daemon dbus-send import pyatspi
e2e_desktop

tabulex_start
wid=$(tabulex_window)
activate "$wid"
wait_pane Base Dec

# A spot of the accumulator's field away from its text (which sits on the
# right) and its frame.
read -r _ acc_y acc_left _ acc_width _ < <(locate "Line 0") || fail "Line 0 is not on the screen"
x=$((acc_left + acc_width / 4))
shows() { [ "$(pixel "$x" "$acc_y")" = "$1" ]; }
upright='#00FFFF'   # the accumulator's default background, cyan
inverted='#000000'  # its text colour, black
shows "$upright" || fail "the accumulator shows $(pixel "$x" "$acc_y"), not $upright"

# flashes SECONDS COMMAND...: while the command runs and after it, the
# accumulator shows inverted and then upright again within SECONDS.
flashes() {
  local seconds=$1
  shift
  "$PYTHON" "$E2E_HERE/colours_seen.py" "$x" "$acc_y" "$seconds" "$inverted" "$upright" -- "$@"
}

note "an error key inverts the accumulator for a moment"
flashes 5 xdotool type --delay 0 v || fail "the error key did not flash the accumulator"
sleep 0.3
shows "$upright" || fail "the accumulator shows $(pixel "$x" "$acc_y") after its flash ended"

note "a failed calculation flashes it again, and the keys after it count"
flashes 5 xdotool type --delay 0 '1E300*1E300=7+1=' ||
  fail "the failed calculation did not flash the accumulator"
wait_pane "Line 0" 8
poll 3 shows "$upright" || fail "the accumulator stayed $(pixel "$x" "$acc_y") after the flashes"

activate "$wid"
xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "ended by Esc with status $APP_STATUS"
# Four error beeps were played: one for the key, three for the calculation.
tones=$("$PYTHON" "$E2E_HERE/tones.py" "$E2E_ROOT"/sound/pcm.wav*)
beeps=$(awk '$1 > 50 && $1 < 70 && $2 > 80 && $2 < 120' <<<"$tones" | wc -l)
[ "$beeps" -eq 4 ] || fail "$beeps error beeps were played, not 4"
echo "error flash: passed"
