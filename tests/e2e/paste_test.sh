#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Pasting, as on any X11 desktop: Shift+Insert types the clipboard's text and
# the middle button the primary selection's (both filled by xclip); the
# accumulator's text selects with the mouse, which makes it the primary
# selection for other programs and types nothing. The key clicks count every
# key that arrived.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo xclip dbus-daemon dbus-send od pyatspi
e2e_desktop

tabulex_start
wid=$(tabulex_window)
activate "$wid"

# serve SELECTION TEXT: xclip holds the text as the selection (until another
# program takes it over); returns once it answers for it. (Both sides of the
# comparison lose their trailing line ends.)
serve() {
  printf '%s' "$2" | xclip -selection "$1" -quiet -i >>"$E2E_LOG/xclip-$1" 2>&1 &
  started $!
  serving() { [ "$(timeout 5 xclip -o -selection "$1" 2>/dev/null)" = "$(printf '%s' "$2")" ]; }
  poll 5 serving "$1" "$2" || fail "xclip does not hold the $1 selection"
}

note "Shift+Insert: the clipboard"
serve clipboard '7*6='
xdotool key shift+Insert
wait_pane "Line 0" 42

note "the middle button: the primary selection"
serve primary $'5+4\n'
read -r x y _ < <(locate "M0 label") || fail "the label M0 is not on the screen"
xdotool mousemove "$x" "$y" click 2
wait_pane "Line 0" 9

note "the accumulator's text selected with the mouse"
read -r _ acc_y acc_left _ acc_width _ < <(locate "Line 0") || fail "Line 0 is not on the screen"
drag_pointer $((acc_left + 3)) "$acc_y" $((acc_left + acc_width - 3)) "$acc_y"
primary() { PRIMARY=$(timeout 5 xclip -o -selection primary 2>/dev/null | tr -d ' '); }
selected() { primary && [ "$PRIMARY" = 9 ]; }
poll 5 selected || fail "the primary selection holds '$PRIMARY' after selecting Line 0"
[ "$(pane "Line 0")" = 9 ] || fail "selecting changed Line 0 to '$(pane "Line 0")'"
activate "$wid"
xdotool type --delay 0 '+1='
wait_pane "Line 0" 10

xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "the calculator ended with status $APP_STATUS"
# 4 keys pasted, 4 from the selection, 3 typed and Esc: selecting typed none.
clicks=$("$PYTHON" "$E2E_HERE/tones.py" "$E2E_ROOT"/sound/pcm.wav* | awk '$1 > 4000 && $1 < 6000' | wc -l)
[ "$clicks" -eq 12 ] || fail "$clicks key clicks, expected 12"
echo "paste: passed"
