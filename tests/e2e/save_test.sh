#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The save at the end of a run. Where the settings cannot be saved (a
# read-only file system, a full one) the user who closed the window is told
# in an error box with the file's name and the system's reason, standard error
# says the same, the status is 1, and the old file is left byte for byte (or,
# where there was none, no file at all). Kills during the save leave the old
# file or the whole new one: the engine's part and the window's together;
# and the next save removes a temporary file that a kill left.
source "$(dirname "$0")/x11_session.sh"
e2e_begin Xvfb openbox xdotool wmctrl xwininfo xprop dbus-daemon dbus-send od cmp unshare \
  mount pyatspi
e2e_desktop

# An old settings file: 9 in M1.
mkdir -p "$E2E_ROOT/old"
cd "$E2E_ROOT/old"
tabulex_start
wid=$(tabulex_window)
activate "$wid"
xdotool type --delay 0 '9S1'
wait_pane M1 9
xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "the first run ended with $APP_STATUS"
OLD=$E2E_ROOT/old/Tabulex.INI

# A mount namespace of its own, with the directory on a small file system
# there; root's own, or a user namespace's.
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount --propagation private)

# failing_save NAME OLD SETUP REASON: a run whose directory is a 64 KiB
# file system holding OLD's copy (none when OLD is -), prepared by the shell
# commands SETUP; it stores 4 in M1 and is ended with Esc.
failing_save() {
  local name=$1 old=$2 setup=$3 reason=$4 dir=$E2E_ROOT/$1 inner
  mkdir -p "$dir/fs"
  # The calculator's status and whether the file is as it was come out in
  # files beside the file system, which goes with the namespace.
  inner='
    mount -t tmpfs -o size=64k tabulex-test fs || exit 3
    if [ "$0" != - ]; then cp "$0" fs/Tabulex.INI; fi
    cd fs || exit 3
    eval "$1"
    env --default-signal=INT,HUP QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$TABULEX" 2>../stderr &
    echo $! >../pid
    wait $! && echo 0 >../status || echo $? >../status
    if [ "$0" = - ]; then
      ls -A | grep -v "^filler$" >../left || true
    else
      cmp -s Tabulex.INI "$0" && echo same >../left || echo changed >../left
    fi'
  (cd "$dir" && exec "${namespace[@]}" sh -c "$inner" "$old" "$setup") >"$E2E_LOG/$name" 2>&1 &
  started "$!"
  local outer=$!
  poll "$SECONDS_TO_WAIT" test -s "$dir/pid" || fail "$name: the calculator did not start"
  APP_PID=$(cat "$dir/pid")
  wid=$(tabulex_window)
  activate "$wid"
  xdotool type --delay 0 '4S1'
  wait_pane M1 4
  xdotool key Escape
  local want="Cannot save Tabulex.INI: $reason" shown=""
  box_shown() { shown=$(timeout 10 "$PYTHON" "$E2E_HERE/find_text.py" "$APP_PID" "Cannot save"); }
  poll "$SECONDS_TO_WAIT" box_shown || fail "$name: no box says 'Cannot save'"
  [ "$shown" = "$want" ] || fail "$name: the box says '$shown', expected '$want'"
  xdotool key Return  # the box's OK
  poll "$SECONDS_TO_WAIT" process_gone "$outer" || fail "$name: the calculator did not end"
  wait "$outer" || fail "$name: the namespace's shell failed: $(cat "$E2E_LOG/$name")"
  [ "$(cat "$dir/status")" -eq 1 ] || fail "$name: status $(cat "$dir/status"), expected 1"
  [ "$(cat "$dir/stderr")" = "tabulex: $want" ] ||
    fail "$name: standard error says '$(cat "$dir/stderr")'"
  if [ "$old" = - ]; then
    [ ! -s "$dir/left" ] || fail "$name: left $(cat "$dir/left") behind"
  else
    [ "$(cat "$dir/left")" = same ] || fail "$name: the old file was changed"
  fi
  note "$name: told '$shown', status 1"
}

# A container without the right to make mount namespaces cannot have these
# file systems; that is said, and the rest of the test runs.
if "${namespace[@]}" sh -c 'mount -t tmpfs -o size=64k tabulex-test "$1"' - "$E2E_ROOT/old" \
  2>/dev/null; then
  failing_save read-only "$OLD" 'mount -o remount,ro tabulex-test "$PWD"' "Read-only file system"
  # Full: a filler takes every free block.
  failing_save full "$OLD" 'head -c 1M /dev/zero >filler 2>/dev/null || true' \
    "No space left on device"
  failing_save full-new - 'head -c 1M /dev/zero >filler 2>/dev/null || true' \
    "No space left on device"
else
  note "SKIPPED: no mount namespace can be made here (unshare refused): the read-only and full file systems are not tried"
fi

note "kills during the save"
mkdir -p "$E2E_ROOT/kills"
cd "$E2E_ROOT/kills"
cp "$OLD" Tabulex.INI
kinds=""
for ((i = 1; i <= 16; i++)); do
  tabulex_start
  wid=$(tabulex_window)
  # This run's place and register, to tell its whole file from a part of it.
  # Every other run moves the window as soon as it shows, while it may still
  # be settling into its restored place; the others once it has its frame.
  if ((i % 2 == 0)); then
    poll 5 frame_corner "$wid" >/dev/null || fail "no frame extents on the window"
  fi
  moved_to="$((100 + 9 * i)) $((120 + 7 * i))"
  # shellcheck disable=SC2086 # "X Y"
  timeout 10 xdotool windowmove --sync "$wid" $moved_to || fail "could not move the window"
  activate "$wid"
  poll 5 frame_corner "$wid" >/dev/null || fail "no frame extents on the window"
  corner=$(frame_corner "$wid")
  [ "$(client_place "$wid")" = "$moved_to" ] ||
    fail "kill $i: the window moved to $moved_to went to $(client_place "$wid")"
  xdotool type --delay 0 "${i}S1"
  wait_pane M1 "$i"
  cp Tabulex.INI before
  # The key and the kill go off together, the kill from 0 to 15 ms later:
  # the save takes a few milliseconds, somewhere in that span.
  (
    sleep "0.$(printf %03d $((i - 1)))"
    kill -KILL "$APP_PID" 2>/dev/null || true
  ) &
  killer=$!
  xdotool key Escape
  wait "$killer"
  tabulex_wait
  if cmp -s Tabulex.INI before; then
    kinds+=o
  else
    [ "$(ini_hex Memory 1)" = "$(double_hex "$i")$(double_hex 0)" ] ||
      fail "kill $i: a new file without this run's M1: $(ini_hex Memory 1)"
    saved=$("$TABULEX_INI" Tabulex.INI get WindowPos MainFrame | od -An -td4 --endian=little)
    near "$saved" "$corner" || fail "kill $i: this run's M1, but the place $saved, not $corner"
    kinds+=n
  fi
  rm -f before
done
note "old (o) or whole new (n) file after each kill: $kinds"

note "a kill's temporary file goes with the next save"
# As a kill between naming the new file and putting it in place leaves one.
cp Tabulex.INI Tabulex0000002A.TMP
tabulex_start
wid=$(tabulex_window)
activate "$wid"
xdotool key Escape
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "the run after the kills ended with $APP_STATUS"
left=$(find . -mindepth 1 -printf '%P ')
[ "$left" = "Tabulex.INI " ] || fail "after a save the directory holds '$left'"
echo "save: passed"
