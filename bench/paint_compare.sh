#!/usr/bin/env bash
# Runs the drawing benchmark and prints the polygon filler against QPainter
# filling the same even-odd polygons on a 4000 x 3000 BGR image (CPU time).
set -euo pipefail
bin=${1:-build/bench/bin}
out=$("$bin/Paint_bench" --benchmark_format=csv 2>/dev/null)
ms() { echo "$out" | awk -F, -v n="\"$1\"" '$1 == n {print $4}'; }
for n in 5 101; do
  ours=$(ms "BM_FillPoly24/$n")
  qt=$(ms "BM_FillPolyQPainter/$n")
  echo "star of $n points: CPaint24 ${ours} ms, QPainter ${qt} ms: ratio $(awk "BEGIN{printf \"%.2f\", $ours/$qt}")"
done
