#!/bin/sh
# A folder of 1,000 camera pictures (12 megapixels, made with ImageMagick
# from the corpus's camera JPEGs, without EXIF thumbnails): the file-list
# pane's first paint with an empty cache and after a restart, idle CPU with
# 50 unreadable files visible, and every thumbnail of the folder made by
# Kalvero's worker beside vipsthumbnail --size 160 on all cores, in one run.
# Run after `make bench`.
set -eu
BIN=${BIN:-build/bench/bin}
N=${N:-1000}
CORPUS=${CORPUS:-../shared/corpus/jpeg/camera/exif-samples}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/src" "$WORK/folder" "$WORK/vips"
k=0
for f in "$CORPUS"/*.jpg; do
  convert-im6.q16 "$f" -strip -resize '4000x3000!' -quality 90 "$WORK/src/s$k.jpg" 2>/dev/null || continue
  k=$((k + 1))
  [ $k -ge 20 ] && break
done
i=0
while [ $i -lt "$N" ]; do
  cp "$WORK/src/s$((i % k)).jpg" "$WORK/folder/p$(printf %04d $i).jpg"
  i=$((i + 1))
done
cat "$WORK"/folder/*.jpg > /dev/null  # warm the page cache
echo "== $N pictures 4000x3000 from $k corpus camera JPEGs, $(nproc) cores"
QT_QPA_PLATFORM=offscreen "$BIN/browse_ThumbPane_bench" --folder="$WORK/folder" 2>/dev/null | grep -E "^BM_"
out=$(KALVERO_THUMB_DIR="$WORK/folder" "$BIN/ThumbCache_bench" --benchmark_filter=FirstVisit 2>/dev/null |
  grep -E "^BM_FirstVisit.*repeats:3 " | sed -n 's/.*per_image_ms=\([0-9.]*\).*/\1/p' | sort -n | head -1)
# vipsthumbnail with its own thread pool, and with one thread a process (as
# Kalvero's helpers, one per core); both with their CPU time.
for conc in "" 1; do
  rm -rf "$WORK/vips" && mkdir -p "$WORK/vips"
  /usr/bin/time -f "%e %U %S" -o "$WORK/time" sh -c \
    "ls '$WORK'/folder/*.jpg | VIPS_CONCURRENCY=$conc xargs -P $(nproc) -n 20 vipsthumbnail --size 160 -o '$WORK/vips/%s.jpg'"
  read -r wall user sys < "$WORK/time"
  vips=$(echo "$wall * 1000 / $N" | bc -l)
  echo "whole folder: Kalvero's worker $out ms per picture; vipsthumbnail --size 160 on all cores${conc:+ (VIPS_CONCURRENCY=$conc)} $(echo "$vips" | cut -c1-6) ms per picture ($(echo "($user + $sys) * 1000 / $N" | bc -l | cut -c1-5) ms CPU), ratio $(echo "$out / $vips" | bc -l | cut -c1-5)"
done
