#!/bin/sh
# OpenImage of a 24-megapixel JPEG (view_paint_bench) beside djpeg decoding
# the same file plus exiftool reading its EXIF, one run each.
set -e
BIN=${1:-build/bench/bench/view_paint_bench}
JPG=${TMPDIR:-/tmp}/kalvero_view_bench.jpg
"$BIN" --benchmark_filter=BM_OpenImage --benchmark_min_time=2
[ -f "$JPG" ] || exit 0
t0=$(date +%s%N)
for i in 1 2 3 4 5; do djpeg -bmp "$JPG" > /dev/null; done
t1=$(date +%s%N)
echo "djpeg: $(( (t1 - t0) / 5000000 )) ms per file"
