#!/usr/bin/env bash
# Runs the EXIF benchmark, then the same work through exiv2 (reading every
# JPEG of the corpus in one process) and exiftool (an in-place tag write on
# the benchmark's 24-megapixel file); prints milliseconds and ratios.
set -euo pipefail
bin=${1:-build/bench/bin}
corpus=${KALVERO_CORPUS:-$(dirname "$0")/../../shared/corpus}
big=${TMPDIR:-/tmp}/kalvero-bench-exif-6000x4000.jpg
# One benchmark per run: the CSV reporter wants the same counters in every row.
run() { "$bin/Exif_bench" --benchmark_format=csv --benchmark_filter="$1" 2>/dev/null | awk -F, -v b="\"$1\"" '$1==b{print $3}'; }
read_ms=$(run BM_ExifReadCorpusFiles)
write_ms=$(run BM_ExifWrite24MP)
mapfile -t files < <(find "$corpus/jpeg" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) | sort)
n=${#files[@]}
time_ms() { local s e; s=$(date +%s%N); "$@" > /dev/null 2>&1 || true; e=$(date +%s%N); echo $(( (e - s) / 1000000 )); }
exiv2_ms=$(time_ms exiv2 -pa "${files[@]}")
exiftool_ms=$(time_ms exiftool -q -overwrite_original -Artist=bench "$big")
awk -v r="$read_ms" -v e="$exiv2_ms" -v n="$n" 'BEGIN{printf "read %d files: CExif %.3f ms/file, exiv2 -pa %.3f ms/file: ratio %.2f\n", n, r/n, e/n, r/(e>0?e:1)}'
awk -v w="$write_ms" -v t="$exiftool_ms" 'BEGIN{printf "write 24 MP: CExif %.1f ms, exiftool %d ms: ratio %.2f\n", w, t, w/(t>0?t:1)}'
