#!/usr/bin/env bash
# The file list's name listing of 10,000 files against ls -1 | sort -f, and
# its date sort of 2,000 camera JPEGs against exiv2 reading DateTimeOriginal
# of the same files in one process. Prints the best of five of each.
# Usage: bench/folderlist_compare.sh [bench bin folder] [camera JPEG]
set -euo pipefail
bin=${1:-build/bench/bin}
export KALVERO_BENCH_JPEG=${2:-}
tmp=${TMPDIR:-/tmp}
out=$("$bin/FolderList_bench" --benchmark_format=csv --benchmark_repetitions=5 2>/dev/null)
best_of() { echo "$out" | awk -F, -v n="$1" '$1 ~ n"\"?$" || $1 ~ "^\""n"/repeats" {print $3}' | sort -g | head -1; }
name=$(best_of BM_ListByName)
date=$(best_of BM_DateSortCamera)
time_best() {
  local best= s e t
  for i in 1 2 3 4 5; do
    s=$(date +%s%N); bash -c "$1" > /dev/null 2>&1 || true; e=$(date +%s%N)
    t=$(awk "BEGIN{printf \"%.3f\", ($e - $s) / 1000000}")
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
  done
  echo "$best"
}
ls_ms=$(time_best "cd '$tmp/kalvero-bench-folder' && ls -1 | sort -f")
exiv_ms=$(time_best "cd '$tmp/kalvero-bench-camera' && exiv2 -g Exif.Photo.DateTimeOriginal -Pv *.jpg")
echo "name listing: ${name} ms, ls -1 | sort -f ${ls_ms} ms: ratio $(awk "BEGIN{printf \"%.2f\", $name/$ls_ms}")"
echo "date sort of 2000: ${date} ms, exiv2 ${exiv_ms} ms: ratio $(awk "BEGIN{printf \"%.2f\", $date/$exiv_ms}")"
