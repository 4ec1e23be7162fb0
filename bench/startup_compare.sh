#!/usr/bin/env bash
# Start-up of a program using only codecs and operations (librastel) against
# an empty C++ program and a plain one (the standard library loaded), and the
# same program loading librastel_ui with Qt Gui and Widgets: the mean wall
# time of RUNS starts each, taken in turns in one run; prints milliseconds and
# ratios to the empty and the plain program. "load" ends once the libraries
# are loaded, "work" adds an operation and a JPEG round trip.
set -euo pipefail
bin=${1:-build/bench/bin}
runs=${RUNS:-300}
progs=(empty plain rastel-load rastel-work rastel+qt-load rastel+qt-work)
declare -A cmd=([empty]="startup_empty" [plain]="startup_plain"
  [rastel-load]="startup_rastel --start" [rastel-work]="startup_rastel"
  [rastel+qt-load]="startup_rastel_ui --start" [rastel+qt-work]="startup_rastel_ui")
declare -A total
for p in "${progs[@]}"; do
  $bin/${cmd[$p]} > /dev/null  # warm the page cache
  total[$p]=0
done
# Rounds of 10 starts of each program, so that load on the machine hits all alike.
for ((r = 0; r < runs / 10; ++r)); do
  for p in "${progs[@]}"; do
    s=$(date +%s%N)
    for ((i = 0; i < 10; ++i)); do $bin/${cmd[$p]} > /dev/null; done
    e=$(date +%s%N)
    total[$p]=$(( total[$p] + e - s ))
  done
done
n=$(( runs / 10 * 10 ))
empty=${total[empty]}
plain=${total[plain]}
for p in "${progs[@]}"; do
  awk -v t="${total[$p]}" -v n="$n" -v e="$empty" -v q="$plain" -v p="$p" \
    'BEGIN{printf "%-18s %.3f ms per start, %.2fx empty, %.2fx plain\n", p, t/n/1e6, t/e, t/q}'
done
