#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A session as a user has it: the calculator started in an empty directory,
# keys typed, the quick help and the function menu opened, the window moved
# and closed by the window manager; the settings file it leaves; a second
# start in the same directory that opens where the first one closed and
# remembers the registers, and ends on Esc.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo xprop dbus-daemon dbus-send od pyatspi
e2e_desktop

note "first start"
tabulex_start
wid=$(tabulex_window)
activate "$wid"

# The window manager matches the window to the desktop file by its class.
desktop_class=$(sed -n 's/^StartupWMClass=//p' "$E2E_HERE/../../window/resources/io.github.tabulex.Tabulex.desktop")
window_class=$(xprop -id "$wid" WM_CLASS)
[[ $window_class == *", \"$desktop_class\"" ]] ||
  fail "window class $window_class, the desktop file says $desktop_class"

# The accumulator is in line with its label, as tall, and K = 10 of the
# label's four cells wide: no frame around it.
read -r _ _ value_x value_y value_w value_h < <(locate "Line 0") || fail "Line 0 is not on the screen"
read -r _ _ label_x label_y label_w label_h < <(locate "Line 0 label") ||
  fail "Line 0's label is not on the screen"
[ "$value_y" -eq "$label_y" ] && [ "$value_h" -eq "$label_h" ] ||
  fail "Line 0 at y $value_y, $value_h high; its label at y $label_y, $label_h high"
[ $((value_w * 4)) -eq $((label_w * 10)) ] ||
  fail "Line 0 is $value_w wide, not 10 cells of its label's $label_w / 4"
[ "$value_x" -gt $((label_x + label_w)) ] || fail "Line 0 overlaps its label"

xdotool type --delay 0 '12*3='
wait_pane "Line 0" 36
# Register 5 is kept but not shown; register 2 is shown.
xdotool type --delay 0 'S5S2'
wait_pane M2 36
for m in M0 M1 M3; do
  [ "$(pane $m)" = 0 ] || fail "$m shows '$(pane $m)' after storing into registers 5 and 2"
done

note "quick help on F1"
xdotool key F1
help=$(wait_window '^Quick help for Tabulex$')
wmctrl -i -c "$help"
help_closed() { [ -z "$(find_window '^Quick help for Tabulex$')" ]; }
poll 5 help_closed || fail "the quick help did not close"
[ -n "$(find_window '^Tabulex$')" ] || fail "closing the quick help closed the calculator"

note "function menu on Ctrl"
activate "$wid"
# A popup menu is an override-redirect window of its own.
popups() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then echo "$w"; fi
  done
}
before=$(popups)
menu_open() { [ "$(popups)" != "$before" ]; }
menu_closed() { [ "$(popups)" = "$before" ]; }
xdotool key ctrl
poll 5 menu_open || fail "Ctrl opened no menu"
# s~qrt by its mnemonic; the function is a prefix to the number after it.
xdotool type --delay 0 q
poll 5 menu_closed || fail "the menu stayed open after its item was chosen"
xdotool type --delay 0 '9='
wait_pane "Line 0" 3

note "moved, then closed by the window manager"
poll 5 frame_corner "$wid" >/dev/null || fail "no frame extents on the window"
opened_at=$(frame_corner "$wid")
timeout 10 xdotool windowmove --sync "$wid" 137 211 || fail "could not move the window"
corner=$(frame_corner "$wid")
! near "$corner" "$opened_at" || fail "the window did not move from $opened_at"
wmctrl -i -c "$wid"
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "closed by the window manager, the calculator ended with $APP_STATUS"

left=$(find . -mindepth 1 -printf '%P ')
[ "$left" = "Tabulex.INI " ] || fail "the directory holds '$left', not Tabulex.INI alone"
[ "$(tr -d '\000' <Tabulex.INI | wc -c)" -eq "$(wc -c <Tabulex.INI)" ] ||
  fail "Tabulex.INI is not a text file"
[ "$(ini_hex Memory 5)" = "$(double_hex 36)$(double_hex 0)" ] ||
  fail "register 5 saved as $(ini_hex Memory 5), not 36"
[ "$("$TABULEX_INI" Tabulex.INI size WindowPos MainFrame)" = 8 ] ||
  fail "the window place is not saved as 8 bytes"
saved=$("$TABULEX_INI" Tabulex.INI get WindowPos MainFrame | od -An -td4 --endian=little)
near "$saved" "$corner" || fail "saved the window place as $saved, the frame was at $corner"
note "opened at $opened_at, closed at $corner, saved $saved"

note "second start in the same directory"
tabulex_start
wid=$(tabulex_window)
at_saved_place() { near "$(frame_corner "$wid")" "$saved"; }
poll 5 at_saved_place ||
  fail "the window opened with its frame at $(frame_corner "$wid"), saved was $saved"
wait_pane M2 36
activate "$wid"
xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "ended by Esc with status $APP_STATUS"
echo "session: passed"
