#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A Wayland session without an X display: a headless Weston compositor of its
# own, no DISPLAY. The calculator opens on Wayland (Qt's Wayland plugin, not
# X11 and not the offscreen platform), shows its panes, takes a status click
# through the accessibility bus, reads NumLock off and saves at SIGTERM.
# Without a compositor the same start ends with status 1 (the no-display
# test checks the message and the tone).
source "$(dirname "$0")/x11_session.sh"
e2e_begin weston dbus-daemon dbus-send pyatspi
dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q 'install ok installed' ||
  fail "Qt's Wayland plugin is missing: qt6-wayland (./tabulex.sh test installs it)"

socket=tabulex-wayland
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --shell=kiosk-shell.so \
  >"$E2E_LOG/weston" 2>&1 &
started $!
compositor_up() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
poll "$SECONDS_TO_WAIT" compositor_up || fail "Weston did not start"
export WAYLAND_DISPLAY=$socket
e2e_buses

# The last run left NumLock on; Wayland gives a client no NumLock to set or
# read, so this run reads it off and keeps that.
"$TABULEX_INI" Tabulex.INI set Options NumLock 01
tabulex_start
wait_pane Mode Alg
note "open on Wayland with DISPLAY unset"
# Its connection is to the compositor's socket: Qt took the Wayland platform.
wayland_client() {
  ss -xpn 2>/dev/null | awk -v pid="pid=$APP_PID," -v path="$XDG_RUNTIME_DIR/$socket" '
    index($0, pid) { peer[$8] = 1 }
    $5 == path { compositor[$6] = 1 }
    END { for (inode in peer) if (inode in compositor) found = 1; exit !found }'
}
command -v ss >/dev/null && { wayland_client || fail "the calculator is not connected to the compositor"; }
timeout 20 "$PYTHON" "$E2E_HERE/a11y.py" press "$APP_PID" Tabulex Mode || fail "Mode could not be pressed"
wait_pane Mode RPN
[ -z "$(grep -i 'abort\|fatal' "$E2E_LOG/tabulex")" ] || fail "Qt said: $(cat "$E2E_LOG/tabulex")"
# The end of a session: saved as on X11.
kill -TERM "$APP_PID"
tabulex_wait
[ "$APP_STATUS" -eq 0 ] || fail "the run ended with $APP_STATUS: $(tail -n 3 "$E2E_LOG/tabulex")"
[ "$(ini_hex Options RPN)" = 01 ] || fail "RPN saved as $(ini_hex Options RPN)"
[ "$(ini_hex Options NumLock)" = 00 ] || fail "NumLock saved as $(ini_hex Options NumLock), not off"
echo "wayland: passed"
