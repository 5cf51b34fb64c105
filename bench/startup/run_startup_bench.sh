#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and resident memory of the calculator against floor_dialog,
# the least a Qt Widgets program with a window like the calculator's costs.
#
#   bench/startup/run_startup_bench.sh [-n ROUNDS] [-w WARMUP] [-c CPUSETS] [-k] [BUILD_DIR]
#
#   BUILD_DIR  a build with the targets tabulex, floor_dialog and map_watch
#              (default: build beside this repository's sources)
#   -n ROUNDS  measured rounds per CPU setting (default 15); a round is one
#              start of the calculator and one of the floor, taking turns at going first
#   -w WARMUP  rounds run first and not counted (default 1), so that the
#              first measured start does not pay for a cold page cache alone
#   -c CPUSETS the CPU settings to run, space-separated: "all" for no
#              pinning, else a taskset list (default "all 0 0,1")
#   -k         keep the work folder (logs of every start) and print its path
#
# Each CPU setting gets an X server (Xvfb) and a window manager (openbox) of
# its own, both under the same taskset as the programs, then runs the rounds.
# Every start is in a fresh empty folder, timed by map_watch from exec to the
# map of its window; memory is VmRSS one second after the map. A figure is the
# median over the rounds with the least and greatest value beside it, and the
# calculator/floor ratio is the median of the per-round ratios: the machine
# is shared, so a program is only ever compared with its peer of the same
# round. Goals: start-up within 1.2x the floor, resident memory within 1.1x.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
rounds=15
warmup=1
cpusets="all 0 0,1"
keep=0

usage() { sed -n '5,16s/^# \{0,1\}//p' "$0" >&2; exit 2; }
while getopts "n:w:c:kh" opt; do
  case $opt in
    n) rounds=$OPTARG ;;
    w) warmup=$OPTARG ;;
    c) cpusets=$OPTARG ;;
    k) keep=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
build=$(cd "${1:-$repo/build}" && pwd)
[[ $rounds =~ ^[1-9][0-9]*$ && $warmup =~ ^[0-9]+$ ]] || usage

calc_exe=$build/window/tabulex
floor_exe=$build/bench/startup/floor_dialog
watch_exe=$build/bench/startup/map_watch
for exe in "$calc_exe" "$floor_exe" "$watch_exe"; do
  [ -x "$exe" ] || { echo "missing $exe: build tabulex, floor_dialog and map_watch first" >&2; exit 1; }
done
for tool in Xvfb openbox wmctrl taskset; do
  command -v "$tool" >/dev/null || { echo "missing $tool (Debian: xvfb openbox wmctrl util-linux)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-bench.XXXXXX")
source "$(dirname "$0")/../x11_bench.sh"

# field LINE NAME: the value of NAME=... in a map_watch result line.
field() { sed -n "s/.*\\<$2=\\([^ ]*\\).*/\\1/p" <<<"$1"; }

# measure CPUS LABEL TITLE EXE: one start in a fresh folder; sets result to
# map_watch's line. It runs in this shell, not in a command substitution, so
# that the cleanup knows the watcher's pid.
measure() {
  local pin=() dir pid rc=0
  [ "$1" = all ] || pin=(taskset -c "$1")
  dir=$(mktemp -d "$run_dir/$2.XXXXXX")
  (cd "$dir" && DISPLAY=$display exec "${pin[@]}" "$watch_exe" -t "$3" -o "$dir/output.log" \
    -- "$4" >"$dir/result" 2>"$dir/watch.log") &
  pid=$!
  pids+=("$pid")
  wait "$pid" || rc=$?
  forget_pid "$pid"
  if [ "$rc" -ne 0 ]; then
    echo "$2 round failed (map_watch status $rc):" >&2
    cat "$dir/watch.log" "$dir/output.log" >&2
    return 1
  fi
  result=$(<"$dir/result")
  [ "$keep" = 1 ] || rm -rf "$dir"
}

# Summary lines of every CPU setting, printed again at the end.
summary=()

run_setting() {
  local cpus=$1 r line calc floor status
  local calc_ms=() calc_rss=() floor_ms=() floor_rss=() ms_ratio=() rss_ratio=()
  local calc_anon=() calc_file=() floor_anon=() floor_file=() calc_thr=() floor_thr=()
  run_dir=$work/cpus-${cpus//,/_}
  mkdir -p "$run_dir"
  start_display "$cpus" "$run_dir"
  local online
  online=$(taskset -cp $$ | sed 's/.*: //')
  echo "== CPUs: $cpus (this script may use $online) on $display — $rounds rounds after $warmup warm-up =="
  for ((r = 1 - warmup; r <= rounds; r++)); do
    # The two take turns at going first, so that neither always finds the
    # caches as the other left them.
    if ((r % 2 == 0)); then
      measure "$cpus" calculator Tabulex "$calc_exe"
      calc=$result
      measure "$cpus" floor Floor "$floor_exe"
      floor=$result
    else
      measure "$cpus" floor Floor "$floor_exe"
      floor=$result
      measure "$cpus" calculator Tabulex "$calc_exe"
      calc=$result
    fi
    for line in "$calc" "$floor"; do
      status=$(field "$line" status)
      [ "$status" = 0 ] || echo "  note: a start ended with status $status ($(field "$line" end)): $line" >&2
    done
    [ "$r" -ge 1 ] || continue
    calc_ms+=("$(field "$calc" startup_ms)") floor_ms+=("$(field "$floor" startup_ms)")
    calc_rss+=("$(field "$calc" rss_kb)") floor_rss+=("$(field "$floor" rss_kb)")
    calc_anon+=("$(field "$calc" anon_kb)") floor_anon+=("$(field "$floor" anon_kb)")
    calc_file+=("$(field "$calc" file_kb)") floor_file+=("$(field "$floor" file_kb)")
    calc_thr+=("$(field "$calc" threads)") floor_thr+=("$(field "$floor" threads)")
    ms_ratio+=("$(awk -v a="${calc_ms[-1]}" -v b="${floor_ms[-1]}" 'BEGIN { printf "%.4f", a / b }')")
    rss_ratio+=("$(awk -v a="${calc_rss[-1]}" -v b="${floor_rss[-1]}" 'BEGIN { printf "%.4f", a / b }')")
    printf '  round %2d  calculator %7.1f ms %7d kB   floor %7.1f ms %7d kB\n' "$r" \
      "${calc_ms[-1]}" "${calc_rss[-1]}" "${floor_ms[-1]}" "${floor_rss[-1]}"
  done
  stop_display

  local s
  printf '  %-18s %-30s %s\n' "" "start-up ms: median (min-max)" "VmRSS kB: median (min-max)"
  for who in calc floor; do
    local -n ms=${who}_ms rss=${who}_rss
    read -r -a s <<<"$(stats "${ms[@]}") $(stats "${rss[@]}")"
    printf '  %-18s %7.1f (%.1f-%.1f)%*s %7d (%d-%d)\n' \
      "$([ $who = calc ] && echo calculator || echo floor)" "${s[0]}" "${s[1]}" "${s[2]}" 10 "" \
      "${s[3]}" "${s[4]}" "${s[5]}"
  done
  local m r_ms r_rss verdict_ms verdict_rss
  read -r -a r_ms <<<"$(stats "${ms_ratio[@]}")"
  read -r -a r_rss <<<"$(stats "${rss_ratio[@]}")"
  verdict_ms=$(awk -v m="${r_ms[0]}" 'BEGIN { print (m <= 1.2 ? "meets" : "misses") }')
  verdict_rss=$(awk -v m="${r_rss[0]}" 'BEGIN { print (m <= 1.1 ? "meets" : "misses") }')
  printf '  %-18s %5.3fx (%.3f-%.3f) goal 1.2x: %-6s  %5.3fx (%.3f-%.3f) goal 1.1x: %s\n' \
    "calculator/floor" "${r_ms[@]}" "$verdict_ms" "${r_rss[@]}" "$verdict_rss"
  for who in calc floor; do
    local -n anon=${who}_anon file=${who}_file thr=${who}_thr
    read -r -a s <<<"$(stats "${anon[@]}") $(stats "${file[@]}") $(stats "${thr[@]}")"
    printf '  %-18s RssAnon %d kB, RssFile %d kB, threads %d (medians)\n' \
      "$([ $who = calc ] && echo calculator || echo floor)" "${s[0]}" "${s[3]}" "${s[6]}"
  done
  echo
  m=$(printf 'CPUs %-5s start-up %5.3fx (%.3f-%.3f) %-6s  RSS %5.3fx (%.3f-%.3f) %s' "$cpus" \
    "${r_ms[@]}" "$verdict_ms" "${r_rss[@]}" "$verdict_rss")
  summary+=("$m")
}

echo "calculator: $calc_exe"
echo "floor:      $floor_exe"
run_settings "$cpusets"
echo "== calculator/floor, median of per-round ratios (min-max); goals 1.2x start-up, 1.1x RSS =="
printf '%s\n' "${summary[@]}"
