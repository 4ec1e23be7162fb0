#!/usr/bin/env bash
# Runs the BMP benchmark and the same bytes through cat and cp; prints ratios.
set -euo pipefail
bin=${1:-build/bench/bin}
f=${TMPDIR:-/tmp}/kalvero-bench-6000x4000.bmp
out=$("$bin/DibBmp_bench" --benchmark_format=csv 2>/dev/null)
load=$(echo "$out" | awk -F, '/BM_LoadBmp/{print $3}')
save=$(echo "$out" | awk -F, '/BM_SaveBmp/{print $3}')
time_ms() { local s e; s=$(date +%s%N); "$@"; e=$(date +%s%N); echo $(( (e - s) / 1000000 )); }
cat "$f" > /dev/null
catms=$(time_ms sh -c "cat '$f' > /dev/null")
cpms=$(time_ms cp "$f" "$f.cp")
rm -f "$f.cp"
echo "load ${load} ms, cat ${catms} ms: ratio $(awk "BEGIN{printf \"%.2f\", $load/($catms>0?$catms:1)}")"
echo "save ${save} ms, cp ${cpms} ms: ratio $(awk "BEGIN{printf \"%.2f\", $save/($cpms>0?$cpms:1)}")"
