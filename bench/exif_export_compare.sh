#!/usr/bin/env bash
# EXIF export of 1,000 selected JPEGs: the view's command (editing_ExifExport_bench)
# beside exiftool writing the same blocks in one process; prints ms and the ratio.
set -euo pipefail
bin=${1:-build/bench/bin}
dir=${KALVERO_BENCH_EXIF_DIR:-${TMPDIR:-/tmp}/kalvero-bench-exif-export}
export KALVERO_BENCH_EXIF_DIR=$dir
ours=$("$bin/editing_ExifExport_bench" --benchmark_format=csv 2>/dev/null | awk -F, '$1=="\"BM_ExportExif1000\""{print $3}')
rm -f "$dir"/*_exif.bin
s=$(date +%s%N)
exiftool -q -b -exif -w %d%f_exif.bin "$dir"/p*.jpg > /dev/null
e=$(date +%s%N)
theirs=$(( (e - s) / 1000000 ))
awk -v o="$ours" -v t="$theirs" 'BEGIN{printf "EXIF export, 1000 files: ours %.1f ms, exiftool %d ms: ratio %.2f\n", o, t, o/(t>0?t:1)}'
