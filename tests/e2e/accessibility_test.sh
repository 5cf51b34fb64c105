#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator as a screen reader finds it on the accessibility bus: the
# window's role, its panes in reading order with their descriptions, the
# accumulator holding the focus and announcing each new value, the status
# fields' press action, the function menu's name and the choices it shows
# checked, and the quick help as a dialog.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo dbus-daemon dbus-send pyatspi
e2e_desktop

a11y() { timeout 20 "$PYTHON" "$E2E_HERE/a11y.py" "$@"; }
# The window's own line of the tree, and its children's without the indent.
window_line() { head -n 1 <<<"$1"; }
children() { sed -n 's/^  \([^ ]\)/\1/p' <<<"$1"; }
field() { cut -f "$1"; }

tabulex_start
wid=$(tabulex_window)
activate "$wid"
wait_pane Base Dec

note "roles, reading order and descriptions"
tree=$(a11y tree "$APP_PID" Tabulex) || fail "no accessibility tree of the window"
[ "$(window_line "$tree" | field 1)" = frame ] ||
  fail "the main window's role is '$(window_line "$tree" | field 1)', not frame"
expected_order="Line 4 label|Line 4|Line 3 label|Line 3|Line 2 label|Line 2|Line 1 label|Line 1"
expected_order+="|Line 0 label|Line 0|M0 label|M0|M1 label|M1|M2 label|M2|M3 label|M3"
expected_order+="|Mode|Base|Field|Angle"
order=$(children "$tree" | field 2 | paste -sd '|')
[ "$order" = "$expected_order" ] || fail "the panes are read in the order $order"
while IFS='|' read -r name description; do
  got=$(children "$tree" | awk -F '\t' -v n="$name" '$2 == n { print $3 }')
  [ "$got" = "$description" ] || fail "$name is described as '$got', not '$description'"
done <<'EOF'
Line 0|accumulator
Line 0 label|label of the accumulator
Line 1|stack line 1
Line 4|stack line 4
Line 3 label|label of stack line 3
M0|memory register 0
M3|memory register 3
M2 label|label of memory register 2
Mode|entry mode
Base|number base
Field|number field
Angle|angle unit
EOF
# The names and texts scripts read stay as they were.
[ "$(children "$tree" | awk -F '\t' '$2 == "Line 0" { print $1 }')" = text ] ||
  fail "the accumulator is no text object"
[ "$(pane Mode)" = Alg ] || fail "Mode reads '$(pane Mode)'"

note "the accumulator holds the focus and announces each new value"
states=$(children "$tree" | awk -F '\t' '$2 == "Line 0" { print $4 }')
[[ ,$states, == *,focused,* ]] || fail "the accumulator is not focused (states '$states')"
focused=$(children "$tree" | awk -F '\t' 'index("," $4 ",", ",focused,") { print $2 }')
[ "$focused" = "Line 0" ] || fail "the focused panes are '$focused', not Line 0 alone"
heard=$(a11y watch "$APP_PID" 0.5 -- "${IN_SESSION[@]}" type_showing "Line 0" 12 12 '*3=' 36 \
  '5+5=' 10) || fail "could not listen to the accumulator"
results=$(awk -F '\t' '$1 == "text" && $2 == "Line 0" { gsub(/ /, "", $4); print $3 ":" $4 }' \
  <<<"$heard" | paste -sd ' ')
for value in 12 36 10; do
  [[ " $results " == *" focused:$value "* ]] ||
    fail "no text change of the focused accumulator to $value, heard: $results"
done
[[ " $results " != *" unfocused:"* ]] || fail "the accumulator lost the focus: $results"
# What it announced is what it shows, padding included.
shown=$(timeout 10 "$PYTHON" "$E2E_HERE/read_panes.py" "$APP_PID" Tabulex "Line 0" | cut -f 2)
last=$(awk -F '\t' '$1 == "text" && $2 == "Line 0" { t = $4 } END { print t }' <<<"$heard")
[ "$last" = "$shown" ] || fail "the accumulator announced '$last' and shows '$shown'"
# The keys still go to the calculator, never into a text field.
[ "$(pane M0)" = 0 ] || fail "M0 shows '$(pane M0)'"

note "the status fields' press action cycles them as a click does"
for base in Hex Bin Oct; do
  a11y press "$APP_PID" Tabulex Base || fail "Base could not be pressed"
  wait_pane Base "$base"
done
a11y press "$APP_PID" Tabulex Mode || fail "Mode could not be pressed"
wait_pane Mode RPN

note "the menu's name and the choices it shows checked"
activate "$wid"
heard=$(a11y watch "$APP_PID" 0.5 -- "${IN_SESSION[@]}" menu_steps ctrl 1 b 2 Escape 1 m 2 \
  Escape 1 k 2 Escape 1 Escape 0) || fail "could not listen to the menu"
expect_menu() {
  grep -qxF "menu	$1	$2" <<<"$heard" || fail "no menu item $1 with the items $2; heard: $heard"
}
expect_menu "Functions and options/base/binary" \
  "binary=unchecked,octal=checked,decimal=unchecked,hexadecimal=unchecked"
expect_menu "Functions and options/mode/Algebraic" "Algebraic=unchecked,RPN=checked"
expect_menu "Functions and options/click/disable" "disable=unchecked,enable=checked"
[ "$(pane Mode)" = RPN ] || fail "leaving the menu changed the mode to '$(pane Mode)'"
# Once the menu is gone the reader is back on the accumulator.
accumulator_focused() {
  a11y tree "$APP_PID" Tabulex | awk -F '\t' '$2 == "Line 0" { print "," $4 "," }' |
    grep -q ',focused,'
}
poll 5 accumulator_focused || fail "the accumulator did not get the focus back after the menu"

note "the quick help is a dialog read top to bottom"
activate "$wid"
xdotool key F1
wait_window '^Quick help for Tabulex$' >/dev/null
help=$(a11y tree "$APP_PID" 'Quick help for Tabulex') || fail "no accessibility tree of the help"
[ "$(window_line "$help" | field 1)" = dialog ] ||
  fail "the quick help's role is '$(window_line "$help" | field 1)', not dialog"
first=$(children "$help" | head -n 1 | field 2)
last=$(children "$help" | tail -n 1 | field 2)
[ "$first" = "Operators: + - * / ^ % ( ) & | ~" ] || fail "the help begins with '$first'"
[ "$last" = "Esc:    exit from calculator" ] || fail "the help ends with '$last'"

activate "$wid"
xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "ended by Esc with status $APP_STATUS"
echo "accessibility: passed"
