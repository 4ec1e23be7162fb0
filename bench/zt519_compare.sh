#!/usr/bin/env bash
# ApplyZt519 beside `convert-im6.q16 -auto-level` on a 6000 x 4000 picture,
# on one core and on all. Peer times are the best of three runs minus the
# best of three plain copies of the same file (decode and save).
set -euo pipefail
bin=${1:-build/bench/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best() {  # best wall time in ms of three runs of the command
  local b=
  for i in 1 2 3; do
    local s e t
    s=$(date +%s%N); "$@" > /dev/null 2>&1; e=$(date +%s%N)
    t=$(( (e - s) / 1000000 ))
    if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
  done
  echo "$b"
}

csv=$("$bin/editing_zt519_bench" --benchmark_filter=Zt519 --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null)
ours() { echo "$csv" | awk -F, -v n="\"$1\"" '$1 == n {printf "%.1f", $3}'; }
convert-im6.q16 -size 6000x4000 plasma:fractal -depth 8 "$work/in.ppm"
for threads in 1 0; do
  if [ "$threads" = 1 ]; then lim="-limit thread 1"; label="1 core"; else lim=""; label="all cores"; fi
  copy=$(best convert-im6.q16 $lim "$work/in.ppm" "$work/o.ppm")
  auto=$(best convert-im6.q16 $lim "$work/in.ppm" -auto-level "$work/o.ppm")
  z=$(ours BM_Zt519/$threads/real_time)
  echo "$label: ApplyZt519 $z ms, convert -auto-level $((auto - copy)) ms: ratio $(awk "BEGIN{printf \"%.2f\", $z/($auto-$copy)}")"
done
