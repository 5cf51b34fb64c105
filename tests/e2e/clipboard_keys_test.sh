#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop's clipboard and menu keys on a real X server: Ctrl+C and
# Ctrl+Insert put the accumulator's value, without the blanks that pad it, on
# the clipboard (xclip reads it) and open no menu; Ctrl+V types the
# clipboard's text; Ctrl alone opens the menu when it comes up again, but not
# when another key was pressed meanwhile; the Menu key and Shift+F10 open the
# same menu at the same place; the menu's base items show the base the status
# row shows.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo xclip dbus-daemon dbus-send pyatspi
e2e_desktop

tabulex_start
wid=$(tabulex_window)
activate "$wid"
before=$(popups)
menu_open() { [ "$(popups)" != "$before" ]; }
menu_closed() { [ "$(popups)" = "$before" ]; }
# no_menu WHAT: no popup appeared (given the time a menu takes to show).
no_menu() {
  ! poll 1 menu_open || fail "$1 opened a menu"
}
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

note "Ctrl+C and Ctrl+Insert copy the value as shown, unpadded"
xdotool type --delay 0 '12*3='
wait_pane "Line 0" 36
xdotool key ctrl+c
poll 5 clipboard_is 36 || fail "Ctrl+C put '$(clipboard)' on the clipboard, not 36"
no_menu Ctrl+C
xdotool type --delay 0 '0-7/8='
wait_pane "Line 0" -0.875
xdotool key ctrl+Insert
poll 5 clipboard_is -0.875 || fail "Ctrl+Insert put '$(clipboard)' on the clipboard, not -0.875"
no_menu Ctrl+Insert
[ "$(pane M0)" = 0 ] || fail "copying changed M0 to '$(pane M0)'"

note "Ctrl+V types the clipboard"
printf '%s' '6*7=' | xclip -selection clipboard -quiet -i >>"$E2E_LOG/xclip" 2>&1 &
started $!
poll 5 clipboard_is '6*7=' || fail "xclip does not hold the clipboard"
xdotool key ctrl+v
wait_pane "Line 0" 42
no_menu Ctrl+V

note "Ctrl with another key between its press and release"
xdotool keydown ctrl key x keyup ctrl
no_menu "Ctrl+X"

# opens_menu WHAT KEY...: the keys open the menu; prints where it shows.
opens_menu() {
  local what=$1 menu place
  shift
  xdotool key "$@"
  poll 5 menu_open || fail "$what opened no menu"
  menu=$(comm -13 <(sort <<<"$before") <(popups | sort) | head -n 1)
  place=$(xwininfo -id "$menu" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd ' ')
  xdotool key Escape
  poll 5 menu_closed || fail "the menu $what opened did not close on Esc"
  echo "$place"
}
note "Ctrl alone, the Menu key, Shift+F10"
at_ctrl=$(opens_menu Ctrl ctrl)
at_menu=$(opens_menu "the Menu key" Menu)
at_f10=$(opens_menu Shift+F10 shift+F10)
note "menu at $at_ctrl, $at_menu, $at_f10"
[ "$at_menu" = "$at_ctrl" ] && [ "$at_f10" = "$at_ctrl" ] ||
  fail "the menu shows at $at_ctrl (Ctrl), $at_menu (Menu), $at_f10 (Shift+F10)"
[ "$(pane "Line 0")" = 42 ] || fail "opening and leaving the menu changed the accumulator to '$(pane "Line 0")'"

note "the menu's base items follow the status row"
a11y() { timeout 20 "$PYTHON" "$E2E_HERE/a11y.py" "$@"; }
a11y press "$APP_PID" Tabulex Base || fail "Base could not be pressed"
wait_pane Base Hex
activate "$wid"
heard=$(a11y watch "$APP_PID" 0.5 -- "${IN_SESSION[@]}" menu_steps Menu 1 b 2 Escape 1 \
  Escape 0) || fail "could not listen to the menu"
grep -qxF "menu	Functions and options/base/binary	binary=unchecked,octal=unchecked,decimal=unchecked,hexadecimal=checked" \
  <<<"$heard" || fail "the base menu does not show Hex checked; heard: $heard"
echo "clipboard and menu keys: passed"
