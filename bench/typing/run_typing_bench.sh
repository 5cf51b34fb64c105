#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What typing costs: 1,000 keys typed into the calculator's real window, beside
# the same keys typed into floor_dialog (the least a Qt Widgets window like the
# calculator's costs, from bench/startup) and into KCalc where it is installed.
#
#   bench/typing/run_typing_bench.sh [-n ROUNDS] [-c CPUSETS] [-b EXE] [-k] [-t] [BUILD_DIR]
#
#   BUILD_DIR  a build with the targets tabulex, floor_dialog and key_latency
#              (default: build beside this repository's sources)
#   -n ROUNDS  measured rounds per CPU setting (default 7); a round types into
#              each program once, in an order that turns from round to round
#   -c CPUSETS the CPU settings to run, space-separated: "all" for no
#              pinning, else a taskset list (default "all 0 0,1")
#   -b EXE     another build of the calculator to measure beside it
#              ("baseline", for example one from before a change)
#   -k         keep the work folder (logs of every run) and print its path
#   -t         also print each run's context switches a key thread by thread
#
# Each CPU setting gets an X server (Xvfb) and a window manager (openbox) of
# its own, both under the same taskset as the programs and xdotool. A run
# starts the program in a fresh folder with a home of its own, waits until it
# is quiet, reads the CPU time of all its threads (/proc/PID/task/*/schedstat)
# and their context switches (/proc/PID/task/*/status), types the keys with
# XTest (xdotool type, 1 ms apart), waits until the program is quiet again
# and reads both once more. Then key_latency sends 100 keys more, one at a
# time, and times each from its XTest press to the first damage of the
# window's pixels (not for the floor, whose window does not change). Figures:
# CPU milliseconds per 1,000 keys, context switches per key and the median
# key-to-pixel latency of a run, the median over the rounds with the least and
# greatest value; the ratios are medians of per-round ratios, since the
# machine is shared and a program is only ever compared with its peers of
# the same round. Goals: typing CPU at most KCalc's, context switches a key
# no more than KCalc's.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
rounds=7
cpusets="all 0 0,1"
keep=0
per_thread=0
baseline_exe=""

usage() { sed -n '8,19s/^# \{0,1\}//p' "$0" >&2; exit 2; }
while getopts "n:c:b:kth" opt; do
  case $opt in
    n) rounds=$OPTARG ;;
    c) cpusets=$OPTARG ;;
    b) baseline_exe=$(cd "$(dirname "$OPTARG")" && pwd)/$(basename "$OPTARG") ;;
    k) keep=1 ;;
    t) per_thread=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
build=$(cd "${1:-$repo/build}" && pwd)
[[ $rounds =~ ^[1-9][0-9]*$ ]] || usage

calc_exe=$build/window/tabulex
floor_exe=$build/bench/startup/floor_dialog
latency_exe=$build/bench/typing/key_latency
for exe in "$calc_exe" "$floor_exe" "$latency_exe" ${baseline_exe:+"$baseline_exe"}; do
  [ -x "$exe" ] || { echo "missing $exe: build tabulex, floor_dialog and key_latency first" >&2; exit 1; }
done
for tool in Xvfb openbox wmctrl xdotool taskset; do
  command -v "$tool" >/dev/null ||
    { echo "missing $tool (Debian: xvfb openbox wmctrl xdotool util-linux)" >&2; exit 1; }
done
programs=(calculator floor)
[ -n "$baseline_exe" ] && programs+=(baseline)
kcalc_exe=$(command -v kcalc || true)
if [ -n "$kcalc_exe" ]; then programs+=(kcalc); else echo "KCalc is not installed: no KCalc figures" >&2; fi

# The keys: an expression with every kind of key the calculator takes from
# the keyboard, over and over, 1,000 in all.
keys=""
while [ ${#keys} -lt 1000 ]; do keys+="12+345*6-78/9="; done
keys=${keys:0:1000}

work=$(mktemp -d "${TMPDIR:-/tmp}/typing-bench.XXXXXX")
source "$(dirname "$0")/../x11_bench.sh"

# cpu_ns PID: the CPU time of all its threads, in nanoseconds.
cpu_ns() {
  local t sum=0 run
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run _ <"$t" 2>/dev/null && sum=$((sum + run))
  done
  echo "$sum"
}

# switches PID: the context switches of all its threads, voluntary or not.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'
}

# thread_switches PID: a line per thread: its id, name and context switches.
thread_switches() {
  local t
  for t in /proc/"$1"/task/*; do
    awk -v id="${t##*/}" '/^Name:/ { sub(/^Name:[ \t]*/, ""); gsub(/ /, "_"); name = $0 }
      /ctxt_switches/ { s += $2 } END { print id, name, s + 0 }' "$t/status" 2>/dev/null || true
  done
}

# per_thread_line BEFORE AFTER: the threads that switched, with their switches a key.
per_thread_line() {
  awk -v n=${#keys} 'NR == FNR { before[$1] = $3; next }
    { d = ($3 - before[$1]) / n; if (d >= 0.01) printf " %s %.2f", $2, d }' \
    <(echo "$1") <(echo "$2")
}

# wait_quiet PID: until the process has used less than 0.2 ms of CPU in
# each of three 100 ms steps one after another (at most 15 s).
wait_quiet() {
  local before after calm=0 i
  before=$(cpu_ns "$1")
  for ((i = 0; i < 150 && calm < 3; i++)); do
    sleep 0.1
    after=$(cpu_ns "$1")
    if ((after - before < 200000)); then calm=$((calm + 1)); else calm=0; fi
    before=$after
  done
}

# window_of PID: the first visible window of the process (20 ms polls, 20 s).
window_of() {
  local i wid
  for ((i = 0; i < 1000; i++)); do
    wid=$(DISPLAY=$display xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.02
  done
  return 1
}

# latency_us WID: the median key-to-pixel latency of 100 keys, in
# microseconds ("-" when the window showed none).
latency_us() {
  DISPLAY=$display "${pin[@]}" "$latency_exe" "$1" 100 | grep -v timeout | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# measure PROGRAM: one run; sets result to "CPU_MS SWITCHES LATENCY_US" for
# the keys.
measure() {
  local who=$1 dir exe pid wid cpu0 cpu1 ctx0 ctx1 threads0 threads1 latency="-"
  dir=$(mktemp -d "$run_dir/$who.XXXXXX")
  mkdir -p "$dir/home/.config"
  case $who in
    calculator) exe=$calc_exe ;;
    floor) exe=$floor_exe ;;
    kcalc) exe=$kcalc_exe ;;
    baseline) exe=$baseline_exe ;;
  esac
  (cd "$dir" && DISPLAY=$display HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config \
    XDG_CACHE_HOME=$dir/home/.cache exec "${pin[@]}" "$exe" >"$dir/output.log" 2>&1) &
  pid=$!
  pids+=("$pid")
  if ! wid=$(window_of "$pid"); then
    echo "$who: no window:" >&2; cat "$dir/output.log" >&2; return 1
  fi
  DISPLAY=$display xdotool windowactivate --sync "$wid" 2>/dev/null || true
  wait_quiet "$pid"
  cpu0=$(cpu_ns "$pid") ctx0=$(switches "$pid") threads0=$(thread_switches "$pid")
  DISPLAY=$display "${pin[@]}" xdotool type --delay 1 "$keys"
  wait_quiet "$pid"
  cpu1=$(cpu_ns "$pid") ctx1=$(switches "$pid") threads1=$(thread_switches "$pid")
  if [ "$per_thread" = 1 ]; then
    echo "    $who, switches a key by thread:$(per_thread_line "$threads0" "$threads1")"
  fi
  [ "$who" = floor ] || latency=$(latency_us "$wid")
  stop_pid "$pid"
  forget_pid "$pid"
  result="$(awk -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.3f", (b - a) / 1e6 }') \
$(awk -v a="$ctx0" -v b="$ctx1" -v n=${#keys} 'BEGIN { printf "%.3f", (b - a) / n }') $latency"
  [ "$keep" = 1 ] || rm -rf "$dir"
}

summary=()

# ratio A B: A / B with four decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
# verdict MEDIAN: whether a ratio meets a goal of at most 1.
verdict() { awk -v m="$1" 'BEGIN { print (m <= 1 ? "meets" : "misses") }'; }

run_setting() {
  local cpus=$1 r i who line
  local -a f
  declare -A cpu=() ctx=() lat=()
  declare -A ratios=()  # "calculator/floor cpu" and the like: per-round ratios
  run_dir=$work/cpus-${cpus//,/_}
  mkdir -p "$run_dir"
  pin=()
  [ "$cpus" = all ] || pin=(taskset -c "$cpus")
  start_display "$cpus" "$run_dir"
  echo "== CPUs: $cpus on $display, ${#keys} keys a run, $rounds rounds =="
  for ((r = 1; r <= rounds; r++)); do
    declare -A rcpu=() rctx=() rlat=()
    line="  round $r"
    for ((i = 0; i < ${#programs[@]}; i++)); do
      who=${programs[(i + r) % ${#programs[@]}]}
      measure "$who"
      read -r f[0] f[1] f[2] <<<"$result"
      rcpu[$who]=${f[0]} rctx[$who]=${f[1]} rlat[$who]=${f[2]}
      cpu[$who]+="${f[0]} " ctx[$who]+="${f[1]} "
      [ "${f[2]}" = - ] || lat[$who]+="${f[2]} "
    done
    for who in "${programs[@]}"; do
      line+=$(printf '   %s %6.1f ms %5.2f/key %s us' "$who" "${rcpu[$who]}" "${rctx[$who]}" "${rlat[$who]}")
    done
    echo "$line"
    ratios[floor cpu]+="$(ratio "${rcpu[calculator]}" "${rcpu[floor]}") "
    for who in kcalc baseline; do
      [ -n "${rcpu[$who]:-}" ] || continue
      ratios[$who cpu]+="$(ratio "${rcpu[calculator]}" "${rcpu[$who]}") "
      ratios[$who ctx]+="$(ratio "${rctx[calculator]}" "${rctx[$who]}") "
      ratios[$who lat]+="$(ratio "${rlat[calculator]}" "${rlat[$who]}") "
    done
  done
  stop_display

  local s c w l
  printf '  %-12s %-26s %-26s %s\n' "" "CPU ms / 1,000 keys" "context switches / key" \
    "key-to-pixel us (medians of runs)"
  for who in "${programs[@]}"; do
    # shellcheck disable=SC2086
    read -r -a s <<<"$(stats ${cpu[$who]}) $(stats ${ctx[$who]})"
    local latency="-"
    if [ -n "${lat[$who]:-}" ]; then
      # shellcheck disable=SC2086
      read -r -a l <<<"$(stats ${lat[$who]})"
      latency=$(printf '%.0f (%.0f-%.0f)' "${l[@]}")
    fi
    printf '  %-12s %7.1f (%.1f-%.1f)%*s %6.2f (%.2f-%.2f)%*s %s\n' "$who" "${s[0]}" "${s[1]}" \
      "${s[2]}" 6 "" "${s[3]}" "${s[4]}" "${s[5]}" 8 "" "$latency"
  done
  # shellcheck disable=SC2086
  read -r -a s <<<"$(stats ${ratios[floor cpu]})"
  printf '  calculator/floor    CPU %5.2fx (%.2f-%.2f)\n' "${s[@]}"
  local m
  m=$(printf 'CPUs %-4s /floor CPU %5.2fx (%.2f-%.2f)' "$cpus" "${s[@]}")
  for who in kcalc baseline; do
    [ -n "${ratios[$who cpu]:-}" ] || continue
    # shellcheck disable=SC2086
    read -r -a c <<<"$(stats ${ratios[$who cpu]})"
    # shellcheck disable=SC2086
    read -r -a w <<<"$(stats ${ratios[$who ctx]})"
    # shellcheck disable=SC2086
    read -r -a l <<<"$(stats ${ratios[$who lat]})"
    local cv="" wv=""
    [ "$who" = kcalc ] && cv=$(verdict "${c[0]}") wv=$(verdict "${w[0]}")
    printf '  calculator/%-8s CPU %5.2fx (%.2f-%.2f) %-6s  switches %5.2fx (%.2f-%.2f) %-6s  latency %5.2fx (%.2f-%.2f)\n' \
      "$who" "${c[@]}" "$cv" "${w[@]}" "$wv" "${l[@]}"
    m+=$(printf '   /%s CPU %5.2fx (%.2f-%.2f) switches %5.2fx (%.2f-%.2f) latency %5.2fx (%.2f-%.2f)' \
      "$who" "${c[@]}" "${w[@]}" "${l[@]}")
  done
  echo
  summary+=("$m")
}

echo "calculator: $calc_exe"
echo "floor:      $floor_exe"
[ -n "$kcalc_exe" ] && echo "kcalc:      $kcalc_exe"
[ -n "$baseline_exe" ] && echo "baseline:   $baseline_exe"
echo "goals: the calculator's CPU and context switches at most KCalc's (meets/misses)"
run_settings "$cpusets"
echo "== medians of per-round ratios (min-max) =="
printf '%s\n' "${summary[@]}"
