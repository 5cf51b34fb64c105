# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests: a desktop of their own for the calculator.
#
#   e2e_begin TOOL...   checks the tools (pyatspi: the Python module), makes
#                       a fresh empty directory and changes into it, arms the
#                       cleanup
#   e2e_desktop         private Xvfb (it picks its own display; XVFB_PID),
#                       openbox, a session bus and the accessibility bus
#   e2e_buses           the two buses alone (for a desktop without X)
#   tabulex_start       the calculator in the background (APP_PID), as from a
#                       terminal: SIGINT and SIGHUP with their default actions
#   tabulex_window      polls for its visible main window (prints the id)
#   activate WID        gives a window the focus
#   pane NAME           a pane's text, read through the accessibility tree
#   wait_pane NAME TEXT polls until the pane shows TEXT
#   tabulex_wait        waits for the calculator to end (status in APP_STATUS)
#   locate NAME         where a pane is on the screen: "X Y" of its middle
#   drop X Y [ctrl] ARG...
#                       drags the data of a drag source of its own (ARGs:
#                       drag_source.cpp's) to X Y with real pointer events and
#                       drops it there
#   pixel X Y           the colour shown there on the screen, "#RRGGBB"
#   popups              the visible popup windows' ids
#   menu_steps KEY COUNT...
#                       presses each KEY and waits until COUNT popup menus
#                       more than before the first are open before the next
#   type_showing PANE TEXT VALUE...
#                       types each TEXT and waits until PANE shows VALUE
#                       before the next
#
# "${IN_SESSION[@]}" HELPER ARG... runs one of these as a program of its own
# (a command for a11y.py watch to run), in a shell that sources this file.
#
# Every process started here is ended by its id when the script exits, the
# calculator first and the X server last; the directory is removed.
#
# Needs TABULEX (the calculator) and TABULEX_INI (the settings tool) set.

set -euo pipefail

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PYTHON=/usr/bin/python3  # Debian's pyatspi is not visible to other interpreters
SECONDS_TO_WAIT=${SECONDS_TO_WAIT:-15}
# shellcheck disable=SC2016 # expanded by the shell it starts
IN_SESSION=(bash -c 'source "$0"; "$@"' "$E2E_HERE/x11_session.sh")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

note() { echo "-- $*"; }

e2e_begin() {
  local missing=() tool
  for tool in "$PYTHON" "$@"; do
    case $tool in
      pyatspi) "$PYTHON" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi) ;;
      *) command -v "$tool" >/dev/null 2>&1 || missing+=("$tool") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] ||
    fail "required tools missing: ${missing[*]} (./tabulex.sh test installs them)"
  [ -x "${TABULEX:-}" ] || fail "the calculator is not built: TABULEX='${TABULEX:-}'"
  E2E_STARTED=()
  E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/tabulex-e2e.XXXXXX")
  E2E_LOG=$E2E_ROOT/log
  mkdir -p "$E2E_LOG" "$E2E_ROOT/run"
  trap e2e_cleanup EXIT
  trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
  trap 'exit 130' INT TERM
  cd "$E2E_ROOT/run"
  # Nothing from the caller's desktop or toolkit settings leaks in.
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  export XDG_RUNTIME_DIR=$E2E_ROOT/xdg
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # A home of its own, and a configuration directory in which no folder can
  # be made (it lies under a plain file): the calculator then keeps its
  # settings in ./Tabulex.INI, wherever a test starts it, and the tests read
  # them there. The settings place test sets a directory of its own.
  export HOME=$E2E_ROOT/home XDG_CONFIG_HOME=$E2E_ROOT/no-configuration/config
  mkdir -p "$HOME"
  : >"$E2E_ROOT/no-configuration"
  # Tones go to a file, never to a real sound card.
  export ALSA_CONFIG_PATH=$E2E_ROOT/alsa.conf
  alsa_file_sink "$E2E_ROOT/sound/pcm.wav"
}

# The default ALSA device writes what is played into FILE (a WAV file; a
# further open of the device gets a file of its own), at no pace of its own.
alsa_file_sink() {
  mkdir -p "$(dirname "$1")"
  cat >"$ALSA_CONFIG_PATH" <<EOF
pcm.!default {
  type file
  slave.pcm { type null }
  file "$1"
  format "wav"
  truncate false
}
EOF
}

# start_time PID: when the process started (clock ticks after boot). With
# its id it names one process: an id alone comes round again on a busy
# machine, and may be another's by the time the cleanup gets to it.
start_time() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r -a fields <<<"${stat##*) }"  # the fields after the command's name
  echo "${fields[19]}"
}

# started PID: the cleanup ends the process (and its descendants), if it
# is still the same process then.
started() { E2E_STARTED+=("$1:$(start_time "$1" || echo ended)"); }

# still_running PID:START_TIME
still_running() { [ "$(start_time "${1%%:*}" 2>/dev/null)" = "${1#*:}" ]; }

# What the buses started by activation: the accessibility bus launcher, its bus
# and its registry. Their parent is init, but their environment names the bus
# that started them.
bus_started() {
  local address starters=()
  for address in "${DBUS_SESSION_BUS_ADDRESS:-}" "${A11Y_BUS_ADDRESS:-}"; do
    [ -n "$address" ] && starters+=(-e "DBUS_STARTER_ADDRESS=$address")
  done
  [ ${#starters[@]} -gt 0 ] || return 0
  local pid
  for pid in $({ grep -lzx "${starters[@]}" /proc/[0-9]*/environ 2>/dev/null || true; } |
    cut -d/ -f3); do
    process_tree "$pid"
  done
}

# The processes of a pid and all its descendants, parents first.
process_tree() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1" 2>/dev/null || true); do process_tree "$child"; done
}

e2e_cleanup() {
  local status=$? i entry pid time pids=() ours=()
  trap - EXIT
  # Last started first; a bus also takes what it started by activation (the
  # accessibility bus launcher, its bus and its registry). One that has
  # ended is left alone: its id may be another program's now.
  for ((i = ${#E2E_STARTED[@]} - 1; i >= 0; i--)); do
    entry=${E2E_STARTED[i]}
    if [ "$entry" = bus ]; then
      mapfile -t -O "${#pids[@]}" pids < <(bus_started)
    elif still_running "$entry"; then
      mapfile -t -O "${#pids[@]}" pids < <(process_tree "${entry%%:*}")
    fi
  done
  for pid in "${pids[@]}"; do
    time=$(start_time "$pid") && ours+=("$pid:$time")
  done
  for entry in "${ours[@]}"; do kill "${entry%%:*}" 2>/dev/null || true; done
  for entry in "${ours[@]}"; do
    poll 2 process_gone "${entry%%:*}" || ! still_running "$entry" ||
      kill -KILL "${entry%%:*}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ -d "$E2E_LOG" ]; then
    for f in "$E2E_LOG"/*; do
      [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 30 "$f"; }
    done
  fi
  cd /
  rm -rf "$E2E_ROOT"
  exit "$status"
}

is_zombie() { [[ "$(ps -o stat= -p "$1" 2>/dev/null)" == Z* ]]; }

# An ended process may stay a zombie until its parent collects it.
process_gone() { ! kill -0 "$1" 2>/dev/null || is_zombie "$1"; }

# poll SECONDS COMMAND...: runs COMMAND every 20 ms until it succeeds.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

# xvfb_settled FILE PID: the server has announced its display in FILE, or
# it has ended (its number was taken).
xvfb_settled() { grep -q '^[0-9][0-9]*$' "$1" || ! kill -0 "$2" 2>/dev/null; }

# Starts Xvfb on a display number of its own, drawn from a wide range. A
# server that picks the lowest free number can get one that another test's
# server is giving up at that moment; a client that connects then reaches
# the ending server and fails.
e2e_xvfb() {
  local display_file=$E2E_ROOT/display attempt number pid
  for attempt in 1 2 3 4 5 6 7 8; do
    number=$((1000 + SRANDOM % 50000))  # SRANDOM: whatever a test seeds RANDOM with
    : >"$display_file"
    Xvfb ":$number" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
      >"$E2E_LOG/xvfb" 2>&1 &
    pid=$!
    poll "$SECONDS_TO_WAIT" xvfb_settled "$display_file" "$pid" || break
    if grep -q '^[0-9][0-9]*$' "$display_file"; then
      started "$pid"
      XVFB_PID=$pid
      export DISPLAY=:$number
      return 0
    fi
    wait "$pid" 2>/dev/null || true
  done
  kill "$pid" 2>/dev/null || true
  fail "Xvfb did not start"
}

# openbox_settled PID: the window manager answers, or it has ended.
openbox_settled() { wmctrl -m >/dev/null 2>&1 || ! kill -0 "$1" 2>/dev/null; }

# Starts openbox on the display; one that ends at once, not having opened the
# display (seen a few times in a hundred when several tests start their
# servers together on a busy machine), is started again.
e2e_openbox() {
  local attempt pid
  for attempt in 1 2 3; do
    openbox --sm-disable >"$E2E_LOG/openbox" 2>&1 &
    pid=$!
    if ! poll "$SECONDS_TO_WAIT" openbox_settled "$pid"; then
      kill "$pid" 2>/dev/null || true  # running, but never answering
      break
    fi
    if wmctrl -m >/dev/null 2>&1; then
      started "$pid"
      return 0
    fi
    wait "$pid" 2>/dev/null || true
    sleep 0.2
  done
  fail "openbox did not start"
}

e2e_desktop() {
  e2e_xvfb
  e2e_openbox
  e2e_buses
  note "desktop on $DISPLAY"
}

# A session bus and the accessibility bus, which the pane reader needs.
e2e_buses() {
  local bus
  bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) ||
    fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  started "${bus##*$'\n'}"
  started bus  # what the buses start by activation: see bus_started
  # Asking for its address starts the accessibility bus by activation.
  local reply
  reply=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>&1) || fail "the accessibility bus did not start: $reply"
  A11Y_BUS_ADDRESS=$(sed -n 's/^ *string "\(.*\)"$/\1/p' <<<"$reply")
  [ -n "$A11Y_BUS_ADDRESS" ] || fail "the accessibility bus has no address: $reply"
}

tabulex_start() {
  # A shell without job control starts its background commands with SIGINT
  # ignored; a terminal's program has it.
  env --default-signal=INT,HUP QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$TABULEX" \
    >>"$E2E_LOG/tabulex" 2>&1 &
  export APP_PID=$!  # also for the helpers run by IN_SESSION
  started "$APP_PID"
}

# find_window REGEX: the first visible window whose name matches.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

window_shown() {
  FOUND_WID=$(find_window "$1")
  [ -n "$FOUND_WID" ]
}

# wait_window REGEX: polls for such a window, prints its id.
wait_window() {
  poll "$SECONDS_TO_WAIT" window_shown "$1" || fail "no visible window named $1"
  echo "$FOUND_WID"
}

tabulex_window() { wait_window '^Tabulex$'; }

# activate WID: gives the window the focus, as a click on it would. (xdotool
# waits for the window manager without a limit of its own.)
activate() { timeout 10 xdotool windowactivate --sync "$1" || fail "could not activate window $1"; }

# tabulex_wait: waits for the calculator to end; its status in APP_STATUS.
# (Not in a $(...): only this shell can collect its child's status.)
tabulex_wait() {
  poll "$SECONDS_TO_WAIT" process_gone "$APP_PID" || fail "the calculator did not end"
  APP_STATUS=0
  wait "$APP_PID" || APP_STATUS=$?
  export APP_STATUS
}

# pane NAME [--within SECONDS]: the text the pane shows, blanks around it
# removed.
pane() {
  local text
  text=$(timeout 10 "$PYTHON" "$E2E_HERE/read_panes.py" "$APP_PID" Tabulex "$@") || return 1
  text=${text#*$'\t'}
  text=${text#"${text%%[![:space:]]*}"}
  echo "${text%"${text##*[![:space:]]}"}"
}

pane_is() {
  PANE_TEXT=$(pane "$1" 2>/dev/null) && [ "$PANE_TEXT" = "$2" ]
}

wait_pane() {
  PANE_TEXT=""
  poll "$SECONDS_TO_WAIT" pane_is "$1" "$2" || fail "pane $1 shows '$PANE_TEXT', expected '$2'"
}

# locate NAME [PID TITLE]: the middle of a control on the screen, "X Y",
# then its left, top, width and height; the calculator's pane unless PID
# and TITLE name another program's window.
locate() {
  timeout 10 "$PYTHON" "$E2E_HERE/locate.py" "${2:-$APP_PID}" "${3:-Tabulex}" "$1"
}

# window_middle WID: the middle of the window's client area on the screen.
window_middle() {
  local info x y w h
  info=$(xwininfo -id "$1") || return 1
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  echo "$((x + w / 2)) $((y + h / 2))"
}

# drag_pointer FROM_X FROM_Y TO_X TO_Y [ctrl]: button 1 pressed at FROM, the
# pointer moved to TO in eight steps 30 ms apart and the button released
# there, with Ctrl held from the last steps on when asked. Ctrl stays down:
# the target reads the keyboard when it handles the drop, which on a busy
# machine can be well after the release of the button, so the caller lets it
# go once the drop has been handled (release_ctrl).
drag_pointer() {
  local i ctrl=${5:-}
  xdotool mousemove "$1" "$2" mousedown 1
  for ((i = 1; i <= 8; i++)); do
    if [ "$ctrl" = ctrl ] && [ $i -eq 6 ]; then xdotool keydown ctrl; fi
    xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    sleep 0.03
  done
  xdotool mouseup 1
}

release_ctrl() { xdotool keyup ctrl; }

# drop X Y [ctrl] ARG...: see the top of the file. The drag source ends by
# itself half a second after its drag; the drop's effect is for the caller to
# check.
drop() {
  local x=$1 y=$2 ctrl="" pid wid from
  shift 2
  if [ "${1:-}" = ctrl ]; then
    ctrl=ctrl
    shift
  fi
  [ -x "${DRAG_SOURCE:-}" ] || fail "the drag source is not built: DRAG_SOURCE='${DRAG_SOURCE:-}'"
  "$DRAG_SOURCE" "$@" >>"$E2E_LOG/drag_source" 2>&1 &
  pid=$!
  started "$pid"
  wid=$(wait_window '^Drag source$')
  from=$(window_middle "$wid") || fail "the drag source's window went away"
  # shellcheck disable=SC2086 # "X Y"
  drag_pointer $from "$x" "$y" $ctrl
  poll "$SECONDS_TO_WAIT" process_gone "$pid" || fail "the drag source did not end after its drop"
  [ "$ctrl" = ctrl ] && release_ctrl
  wait "$pid" || fail "the drag source failed: $(tail -n 3 "$E2E_LOG/drag_source")"
}

# popups: the ids of the visible override-redirect windows (a popup menu is
# one of its own), one a line.
popups() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then echo "$w"; fi
  done
}

popups_open() { [ "$(popups | wc -l)" -eq "$1" ]; }

# numlock: "on" or "off", the keyboard's NumLock as the X server has it
# (xset); numlock_is STATE: whether it is that.
numlock() { xset q | sed -n 's/.*Num Lock: *\([a-z]*\).*/\1/p'; }
numlock_is() { [ "$(numlock)" = "$1" ]; }

# menu_steps KEY COUNT...: see the top of the file. A key sent before the
# menu it is meant for is open would go to the window instead. (Qt keeps a
# popup window of its own mapped; it counts among those open before.)
menu_steps() {
  local before
  before=$(popups | wc -l)
  while [ $# -ge 2 ]; do
    xdotool key "$1"
    poll "$SECONDS_TO_WAIT" popups_open $((before + $2)) ||
      fail "after the key $1 $(($(popups | wc -l) - before)) menus are open, not $2"
    shift 2
  done
}

# type_showing PANE TEXT VALUE...: see the top of the file. Keys typed
# faster than the window shows them may skip a value on the way.
type_showing() {
  local name=$1
  shift
  while [ $# -ge 2 ]; do
    xdotool type --delay 20 "$1"
    wait_pane "$name" "$2"
    shift 2
  done
}

# pixel X Y: see the top of the file (ImageMagick's import reads the screen).
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr a-f A-F
}

# ini_hex APP KEY: the value stored in Tabulex.INI as hex digits.
ini_hex() {
  "$TABULEX_INI" Tabulex.INI get "$1" "$2" | od -An -v -tx1 | tr -d ' \n'
}

# Little-endian doubles as hex, for comparing memory registers.
double_hex() {
  "$PYTHON" -c 'import struct, sys; print(struct.pack("<d", float(sys.argv[1])).hex())' "$1"
}

# client_place WID: the top-left corner of the window's client area, "X Y"
# (y down, as xdotool windowmove takes it).
client_place() {
  local info
  info=$(xwininfo -id "$1") || return 1
  echo "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info") $(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
}

# frame_corner WID: the lower-left corner of the window's frame, "X Y" with Y
# counted up from the bottom of the screen (the client area from xwininfo,
# the frame around it from _NET_FRAME_EXTENTS).
frame_corner() {
  local info x y h left bottom screen
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  read -r left _ _ bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/^.*= //; s/,//g')
  [ -n "${bottom:-}" ] || return 1
  screen=$(xwininfo -root | sed -n 's/^ *Height: *//p')
  echo "$((x - left)) $((screen - (y + h + bottom)))"
}

# near "X Y" "X Y": the two points are at most 3 pixels apart on each axis.
near() {
  local a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  [ ${#a[@]} -eq 2 ] && [ ${#b[@]} -eq 2 ] &&
    [ $((a[0] - b[0])) -le 3 ] && [ $((b[0] - a[0])) -le 3 ] &&
    [ $((a[1] - b[1])) -le 3 ] && [ $((b[1] - a[1])) -le 3 ]
}
