#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# 2,000 keys typed as fast as the X server takes them, with the key click on:
# a sum of 400 four-digit numbers. Every key must reach the engine, in order,
# and click once; the window must go on answering while the keys are worked
# off.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl dbus-daemon dbus-send od pyatspi
e2e_desktop

RANDOM=2024
keys="" sum=0
for ((i = 0; i < 400; i++)); do
  term=$((1000 + RANDOM % 9000))
  sum=$((sum + term))
  keys+=${keys:++}$term
done
keys+="="
[ ${#keys} -eq 2000 ] || fail "made ${#keys} keys"

tabulex_start
wid=$(tabulex_window)
activate "$wid"

note "typing ${#keys} keys, sum $sum"
xdotool type --delay 0 "$keys" &
typist=$!
started "$typist"
# Each read is answered on the window thread, which must never wait for the
# keys to be worked off.
reads=0 deadline=$((SECONDS + 40))
while :; do
  line0=$(pane "Line 0" --within 1) ||
    fail "an accessibility read failed or took longer than a second while the keys were worked off"
  reads=$((reads + 1))
  [ "$line0" = "$sum" ] && break
  [ "$SECONDS" -lt "$deadline" ] || fail "Line 0 shows '$line0' after 40 s, expected $sum"
done
wait "$typist" || fail "xdotool type failed"
note "Line 0 showed $sum; $reads reads on the way, each within a second"

xdotool type --delay 0 S1
wait_pane M1 "$sum"
wmctrl -i -c "$wid"
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "the calculator ended with status $APP_STATUS"
[ "$(ini_hex Memory 1)" = "$(double_hex "$sum")$(double_hex 0)" ] ||
  fail "register 1 saved as $(ini_hex Memory 1), expected $sum"

# One click for every key typed, and perhaps one for the Esc that closing
# the window puts.
typed=$((${#keys} + 2))
clicks=$("$PYTHON" "$E2E_HERE/tones.py" "$E2E_ROOT"/sound/pcm.wav* | awk '$1 > 4000 && $1 < 6000' | wc -l)
[ "$clicks" -eq "$typed" ] || [ "$clicks" -eq $((typed + 1)) ] ||
  fail "$clicks key clicks for $typed keys typed"
note "$clicks key clicks for $typed keys typed"
echo "stress: passed"
