#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the benchmarks on a private X server share: the processes they start
# and their cleanup, an X server with a window manager under taskset, and
# the median with its range. Sourced after the script has set work (its
# folder) and keep (1: leave the folder for its logs); sets the traps.

pids=()  # every background process the script started and has not reaped

stop_pid() {  # stop_pid PID: SIGTERM, a grace of two seconds, then SIGKILL
  local pid=$1 i
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 40; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[i]}"; done
  pids=()
  if [ "$keep" = 1 ]; then echo "logs kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

forget_pid() {  # forget_pid PID: drop a reaped process from the cleanup list
  local kept=() p
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  pids=("${kept[@]}")
}

# stats VALUE...: "median min max" of the values.
stats() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

# start_display CPUS DIR: an X server and a window manager under taskset;
# sets display.
start_display() {
  local pin=() dir=$2 fifo number i
  [ "$1" = all ] || pin=(taskset -c "$1")
  fifo=$dir/displayfd
  mkfifo "$fifo"
  # -displayfd: the server takes the first free display and writes its number.
  "${pin[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fifo" >"$dir/xvfb.log" 2>&1 &
  pids+=($!)
  if ! read -r -t 30 number <"$fifo" || [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; return 1
  fi
  display=:$number
  mkdir -p "$dir/home"
  DISPLAY=$display HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_CACHE_HOME=$dir/home/.cache \
    "${pin[@]}" openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  pids+=($!)
  for ((i = 0; i < 200; i++)); do
    DISPLAY=$display wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "openbox did not come up on $display:" >&2; cat "$dir/openbox.log" >&2; return 1
}

stop_display() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[i]}"; done
  pids=()
}

# run_settings CPUSETS: run_setting (the script's own) for each CPU setting of
# the space-separated list that this machine has; "all" is no pinning.
run_settings() {
  local cpus
  for cpus in $1; do
    if [ "$cpus" != all ] && ! taskset -c "$cpus" true 2>/dev/null; then
      echo "== CPUs: $cpus: not available here, skipped ==" >&2
      continue
    fi
    run_setting "$cpus"
  done
}
