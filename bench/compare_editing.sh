#!/usr/bin/env bash
# The editing core beside its peers on a 6000 x 4000 picture, in one run:
# whole-image undo steps against memcpy (same program), the saturation
# matrix against `vips recomb` and the lens correction against ImageMagick's
# barrel distortion, on one core and on all; the peak memory of forty whole
# steps under the default budget. Peer times are the best of three runs
# minus the best of three plain copies of the same files (decode and save).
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
ours() {  # real time in ms of one benchmark
  echo "$csv" | awk -F, -v n="\"$1\"" '$1 == n {printf "%.1f", $3}'
}

# Two runs: the CSV writer wants one set of counters per run.
csv=$("$bin/editing_core_bench" --benchmark_filter='Memcpy|PushWhole|UndoWhole|UndoPatch' --benchmark_format=csv 2>/dev/null
  "$bin/editing_core_bench" --benchmark_filter='Saturation|LensCorrect' --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null)
echo "memcpy of the pixels:      $(ours BM_Memcpy/real_time) ms (into fresh memory $(ours BM_MemcpyFresh/real_time) ms)"
echo "whole push, 1 core / all:  $(ours BM_PushWhole/1/real_time) / $(ours BM_PushWhole/0/real_time) ms"
echo "whole undo:                $(ours BM_UndoWhole/1/real_time) ms"
echo "patch undo, 1 core / all:  $(ours BM_UndoPatch/1/real_time) / $(ours BM_UndoPatch/0/real_time) ms"

convert-im6.q16 -size 6000x4000 plasma:fractal -depth 8 "$work/in.ppm"
vips copy "$work/in.ppm" "$work/in.v"
printf '3 3\n1.3 -0.15 -0.15\n-0.15 1.3 -0.15\n-0.15 -0.15 1.3\n' > "$work/m.mat"
for threads in 1 0; do
  if [ "$threads" = 1 ]; then export VIPS_CONCURRENCY=1 lim="-limit thread 1"; else unset VIPS_CONCURRENCY; lim=""; fi
  vcopy=$(best vips copy "$work/in.v" "$work/o.v")
  vrec=$(best vips recomb "$work/in.v" "$work/o.v" "$work/m.mat")
  icopy=$(best convert-im6.q16 $lim "$work/in.ppm" "$work/o.ppm")
  ibar=$(best convert-im6.q16 $lim -limit memory 4GiB -limit map 4GiB "$work/in.ppm" -distort Barrel "0 0.00254 0 1" "$work/o.ppm")
  sat=$(ours BM_Saturation/$threads/real_time)
  lens=$(ours BM_LensCorrect/$threads/real_time)
  label=$([ "$threads" = 1 ] && echo "1 core" || echo "all cores")
  echo "$label: Saturation $sat ms, vips recomb $((vrec - vcopy)) ms: ratio $(awk "BEGIN{printf \"%.2f\", $sat/($vrec-$vcopy)}")"
  echo "$label: lens Correct $lens ms, convert -distort Barrel $((ibar - icopy)) ms: ratio $(awk "BEGIN{printf \"%.2f\", $lens/($ibar-$icopy)}")"
done
unset VIPS_CONCURRENCY
/usr/bin/time -f "forty whole steps: peak %M KB" "$bin/editing_core_bench" --benchmark_filter=Steps40 2>&1 | tail -2
