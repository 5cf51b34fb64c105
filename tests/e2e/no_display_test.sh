#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a display to open, the calculator gives the error beep (one 60 Hz
# tone of 100 ms) and ends with status 1, without dumping core: once with no
# display named at all, once with a display that no server answers.
source "$(dirname "$0")/x11_session.sh"
e2e_begin od

# A display number that no server holds: no socket and no lock file.
free_display() {
  local n
  for ((n = 4000 + RANDOM % 4000; ; n++)); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }
  done
}

# without_display NAME [VAR=VALUE]: runs the calculator in a directory of its
# own with the environment given, checks the status, the core, the one line
# on standard error that says why, and the tones.
without_display() {
  local name=$1 dir status=0
  shift
  dir=$E2E_ROOT/$name
  mkdir -p "$dir/sound"
  alsa_file_sink "$dir/sound/pcm.wav"
  (
    cd "$dir"
    ulimit -c unlimited
    exec env -u DISPLAY -u WAYLAND_DISPLAY "$@" timeout 20 "$TABULEX"
  ) >"$E2E_LOG/$name.out" 2>"$E2E_LOG/$name" || status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status, expected 1"
  [ ! -s "$E2E_LOG/$name.out" ] || fail "$name: printed on standard output: $(cat "$E2E_LOG/$name.out")"
  [ "$(wc -l <"$E2E_LOG/$name")" -eq 1 ] && grep -q '^tabulex: .' "$E2E_LOG/$name" ||
    fail "$name: standard error is not one line that says why: $(cat "$E2E_LOG/$name")"
  [ -z "$(find "$dir" -maxdepth 1 -name 'core*' -print -quit)" ] || fail "$name: dumped core"
  local recorded=("$dir"/sound/pcm.wav*) tones=""
  [ -e "${recorded[0]}" ] && tones=$("$PYTHON" "$E2E_HERE/tones.py" "${recorded[@]}")
  if [ -z "$tones" ] || [ "$(wc -l <<<"$tones")" -ne 1 ]; then
    fail "$name: played '$tones', expected one tone"
  fi
  local hz ms
  read -r hz ms <<<"$tones"
  awk -v hz="$hz" -v ms="$ms" 'BEGIN { exit !(hz >= 55 && hz <= 65 && ms >= 90 && ms <= 110) }' ||
    fail "$name: played $hz Hz for $ms ms, expected 60 Hz for 100 ms"
  note "$name: status 1, no core, one tone of $hz Hz for $ms ms"
}

without_display unset
without_display no-server DISPLAY="$(free_display)"
# A platform asked for by name is checked before Qt starts, whatever it is:
# one without its plugin, and Wayland without a compositor (with or without
# Qt's Wayland plugin installed).
without_display no-plugin QT_QPA_PLATFORM=no-such-platform
without_display wayland-asked QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=tabulex-no-compositor
without_display wayland-only WAYLAND_DISPLAY=tabulex-no-compositor
grep -q 'Wayland\|wayland' "$E2E_LOG/wayland-asked" || fail "wayland-asked said: $(cat "$E2E_LOG/wayland-asked")"

# The palette says so and ends with status 1, also when the X11 platform is
# asked for by name (Qt's X11 plugin would abort).
for platform in "" xcb; do
  status=0
  message=$(cd "$E2E_ROOT" && env -u DISPLAY QT_QPA_PLATFORM="$platform" timeout 20 "$TABULEX_PALETTE" 2>&1) ||
    status=$?
  [ "$status" -eq 1 ] || fail "palette (QT_QPA_PLATFORM='$platform'): status $status, expected 1: $message"
  [[ "$message" == "tabulex-palette: no "*"display"* ]] ||
    fail "palette (QT_QPA_PLATFORM='$platform') said: $message"
done
echo "no display: passed"
