#!/usr/bin/env bash
# FindFilesRecursive over 20,000 files against find + sort -f on the same
# tree (made by the benchmark); prints the ratio of the best times.
set -euo pipefail
bin=${1:-build/bench/bin}
tree=${TMPDIR:-/tmp}/kalvero-bench-tree
out=$("$bin/FindFiles_bench" --benchmark_format=csv --benchmark_repetitions=5 2>/dev/null)
ours=$(echo "$out" | awk -F, '/BM_FindFilesRecursive"?,/{print $3}' | sort -g | head -1)
best=
for i in 1 2 3 4 5; do
  s=$(date +%s%N)
  find "$tree" -type f \( -iname '*.js' -o -iname '*.vbs' \) | LC_ALL=C sort -f > /dev/null
  e=$(date +%s%N)
  t=$(awk "BEGIN{printf \"%.3f\", ($e - $s) / 1000000}")
  if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
done
echo "FindFilesRecursive ${ours} ms, find | sort -f ${best} ms: ratio $(awk "BEGIN{printf \"%.2f\", $ours/$best}")"
