#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drops from another program, with real pointer events (drag_source.cpp):
# text is typed in as if typed, a line end as Enter, only its first 256
# characters, "o" as the invalid key; a colour restyles the pane it is dropped
# on (its background, or with Ctrl held its text), a font the whole pane; a
# picture is refused, and so is a file, even with its name as text beside it. The settings file keeps the new look, and the tones the
# calculator played count the keys that arrived and the error beeps.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo dbus-daemon dbus-send od import pyatspi
e2e_desktop

tabulex_start
wid=$(tabulex_window)
activate "$wid"
read -r acc_x acc_y acc_left _ < <(locate "Line 0") || fail "Line 0 is not on the screen"
read -r label_x label_y _ < <(locate "M2 label") || fail "the label M2 is not on the screen"

note "a text with a line end"
drop "$acc_x" "$acc_y" --text $'12+3\n'
wait_pane "Line 0" 15

note "300 characters: the first 256 arrive"
# 128 ones summed, then (past the 256th character) what would multiply them.
text=$(printf '1+%.0s' {1..127})1=$(printf '*7=%.0s' {1..14})00
[ ${#text} -eq 300 ] || fail "made ${#text} characters"
drop "$label_x" "$label_y" --text "$text"
wait_pane "Line 0" 128

note "xor: x, the invalid key, r"
drop "$label_x" "$label_y" --text xor

note "a picture is refused"
drop "$acc_x" "$acc_y" --data image/png 'not a picture'

note "a file, alone and with its name as text beside it, is refused"
drop "$acc_x" "$acc_y" --data text/uri-list $'file:///home/user/7s1\r\n'
drop "$acc_x" "$acc_y" --text file:///home/user/7s1 --data text/uri-list $'file:///home/user/7s1\r\n'
[ "$(pane M1)" = 0 ] || fail "a dropped file's name was typed: M1 shows $(pane M1)"

note "a colour on Line 0, another with Ctrl held, a font on M1"
shows() { [ "$(pixel "$1" "$2")" = "$3" ]; }
# The text is at the right end; the left end shows the background.
poll 5 shows $((acc_left + 4)) "$acc_y" '#00FFFF' ||
  fail "Line 0 shows $(pixel $((acc_left + 4)) "$acc_y") before the drop, not cyan"
drop "$acc_x" "$acc_y" --colour '#FF8000'
poll 5 shows $((acc_left + 4)) "$acc_y" '#FF8000' ||
  fail "Line 0 shows $(pixel $((acc_left + 4)) "$acc_y") after an orange drop"
drop "$acc_x" "$acc_y" ctrl --colour '#0000FF'
read -r m1_x m1_y _ _ _ m1_height < <(locate M1) || fail "M1 is not on the screen"
drop "$m1_x" "$m1_y" --font '14.DejaVu Sans Mono'
taller() {
  local height
  read -r _ _ _ _ _ height < <(locate M3) && [ "$height" -gt "$m1_height" ]
}
poll 5 taller || fail "the Memory pane kept its height after a 14-point font"
wait_pane "Line 0" 128

activate "$wid"
xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "the calculator ended with status $APP_STATUS"

# Colours are stored as 4 bytes, little-endian 0x00RRGGBB.
[ "$(ini_hex BackColour Acc)" = 0080ff00 ] || fail "BackColour Acc saved as $(ini_hex BackColour Acc)"
[ "$(ini_hex ForeColour Acc)" = ff000000 ] || fail "ForeColour Acc saved as $(ini_hex ForeColour Acc)"
[ "$(ini_hex BackColour Frame)" = cccccc00 ] || fail "BackColour Frame changed to $(ini_hex BackColour Frame)"
font=$("$TABULEX_INI" Tabulex.INI get Font Memory)
[ "$font" = "14.DejaVu Sans Mono" ] || fail "Font Memory saved as '$font'"

# Keys: 5 for "12+3" and the line end, 256, 3 for xor, then the Esc that
# ended the run; every key clicks. Error beeps: x, the invalid key, r.
tones=$("$PYTHON" "$E2E_HERE/tones.py" "$E2E_ROOT"/sound/pcm.wav*)
clicks=$(awk '$1 > 4000 && $1 < 6000' <<<"$tones" | wc -l)
beeps=$(awk '$1 > 50 && $1 < 70 && $2 > 80 && $2 < 120' <<<"$tones" | wc -l)
[ "$clicks" -eq 265 ] || fail "$clicks key clicks, expected 265 (5 + 256 + 3 + Esc)"
[ "$beeps" -eq 3 ] || fail "$beeps error beeps, expected 3 (x, o, r)"
note "$clicks key clicks, $beeps error beeps"
echo "drop: passed"
