#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# tabulex-palette as a user has it beside the calculator: a colour dragged
# from it onto M0 restyles the Memory pane, one dropped with Ctrl held on
# Line 0 colours its text, a font found by its name and dragged at 12 points
# onto Line 1 becomes the Stack pane's font; the calculator saves all three,
# and the palette itself writes nothing.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo dbus-daemon dbus-send od import pyatspi
e2e_desktop
[ -x "${TABULEX_PALETTE:-}" ] || fail "the palette is not built: TABULEX_PALETTE='${TABULEX_PALETTE:-}'"

tabulex_start
wid=$(tabulex_window)
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$TABULEX_PALETTE" >"$E2E_LOG/palette" 2>&1 &
palette_pid=$!
started "$palette_pid"
palette=$(wait_window '^Tabulex palette$')
timeout 10 xdotool windowmove --sync "$palette" 600 20 || fail "could not move the palette"
# in_palette NAME: where the palette's control of that name is.
in_palette() { locate "$1" "$palette_pid" "Tabulex palette"; }
shows() { [ "$(pixel "$1" "$2")" = "$3" ]; }

note "red onto M0"
read -r m0_x m0_y m0_left _ < <(locate M0) || fail "M0 is not on the screen"
poll 5 shows $((m0_left + 3)) "$m0_y" '#CCCCCC' || fail "M0 shows $(pixel $((m0_left + 3)) "$m0_y"), not grey"
read -r x y _ < <(in_palette '#FF0000') || fail "the palette offers no red"
drag_pointer "$x" "$y" "$m0_x" "$m0_y"
poll 5 shows $((m0_left + 3)) "$m0_y" '#FF0000' ||
  fail "M0 shows $(pixel $((m0_left + 3)) "$m0_y") after red was dropped on it"

note "dark red onto Line 0 with Ctrl held"
read -r acc_x acc_y _ < <(locate "Line 0") || fail "Line 0 is not on the screen"
read -r x y _ < <(in_palette '#800000') || fail "the palette offers no dark red"
drag_pointer "$x" "$y" "$acc_x" "$acc_y" ctrl
sleep 1  # Ctrl held until the calculator has surely handled the drop
release_ctrl

note "DejaVu Sans Mono at 12 points onto Line 1"
read -r x y _ < <(in_palette "12 points") || fail "the palette offers no 12 points"
xdotool mousemove "$x" "$y" click 1
read -r x y _ < <(in_palette "Find a family") || fail "the palette has no search field"
xdotool mousemove "$x" "$y" click 1
xdotool type --delay 0 "DejaVu Sans Mono"
found() { FONT_AT=$(in_palette "12.DejaVu Sans Mono" 2>/dev/null); }
poll 5 found || fail "the palette does not list 12.DejaVu Sans Mono"
read -r x y _ <<<"$FONT_AT"
read -r line1_x line1_y _ _ _ line1_height < <(locate "Line 1") || fail "Line 1 is not on the screen"
drag_pointer "$x" "$y" "$line1_x" "$line1_y"
# The Stack pane is laid out anew for the larger font.
taller() {
  local height
  read -r _ _ _ _ _ height < <(locate "Line 4") && [ "$height" -gt "$line1_height" ]
}
poll 5 taller || fail "the Stack pane kept its height after a 12-point font was dropped on it"

activate "$wid"
xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "the calculator ended with status $APP_STATUS"
wmctrl -i -c "$palette"
poll 5 process_gone "$palette_pid" || fail "the palette did not close"
palette_status=0
wait "$palette_pid" || palette_status=$?
[ "$palette_status" -eq 0 ] || fail "the palette ended with status $palette_status"

[ "$(ini_hex BackColour Memory)" = 0000ff00 ] ||
  fail "BackColour Memory saved as $(ini_hex BackColour Memory)"
[ "$(ini_hex ForeColour Acc)" = 00008000 ] || fail "ForeColour Acc saved as $(ini_hex ForeColour Acc)"
[ "$(ini_hex BackColour Acc)" = ffff0000 ] || fail "BackColour Acc changed to $(ini_hex BackColour Acc)"
font=$("$TABULEX_INI" Tabulex.INI get Font Stack)
[ "$font" = "12.DejaVu Sans Mono" ] || fail "Font Stack saved as '$font'"
left=$(find . -mindepth 1 -printf '%P ')
[ "$left" = "Tabulex.INI " ] || fail "the directory holds '$left', not Tabulex.INI alone"
echo "palette: passed"
