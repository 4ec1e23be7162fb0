#!/bin/sh
# First visit of a folder of 24-megapixel JPEGs: Kalvero's thumbnail worker
# against vipsthumbnail -s 160x160 on the same files, without and with EXIF
# thumbnails; then the cost of a hit. Run after `make bench`.
set -eu
BIN=${BIN:-build/bench/bin}
N=${N:-60}
SRC=${SRC:-../shared/corpus/jpeg/camera/exif-samples/jolla.jpg}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/plain" "$WORK/exif" "$WORK/vips"
convert-im6.q16 "$SRC" -strip -resize '6000x4000!' -quality 92 "$WORK/big.jpg"
convert-im6.q16 "$WORK/big.jpg" -resize 160x120 "$WORK/t.jpg"
i=0
while [ $i -lt "$N" ]; do
  cp "$WORK/big.jpg" "$WORK/plain/p$i.jpg"
  cp "$WORK/big.jpg" "$WORK/exif/p$i.jpg"
  i=$((i + 1))
done
exiftool -q -overwrite_original "-ThumbnailImage<=$WORK/t.jpg" "$WORK/exif/"*.jpg
cat "$WORK"/plain/*.jpg "$WORK"/exif/*.jpg > /dev/null  # warm the page cache

echo "== $N images 6000x4000, no EXIF thumbnail"
KALVERO_THUMB_DIR="$WORK/plain" "$BIN/ThumbCache_bench" --benchmark_filter=FirstVisit 2>/dev/null | grep -E "FirstVisit" | head -3
start=$(date +%s.%N)
vipsthumbnail -s 160x160 -o "$WORK/vips/%s.jpg" "$WORK"/plain/*.jpg
end=$(date +%s.%N)
echo "vipsthumbnail -s 160x160, one process: $(echo "($end - $start) * 1000 / $N" | bc -l | cut -c1-6) ms per image"
start=$(date +%s.%N)
ls "$WORK"/plain/*.jpg | xargs -P "$(nproc)" -n 1 vipsthumbnail -s 160x160 -o "$WORK/vips/%s.jpg"
end=$(date +%s.%N)
echo "vipsthumbnail -s 160x160, one process per core: $(echo "($end - $start) * 1000 / $N" | bc -l | cut -c1-6) ms per image"

echo "== $N images 6000x4000 with EXIF thumbnails"
KALVERO_THUMB_DIR="$WORK/exif" "$BIN/ThumbCache_bench" --benchmark_filter=FirstVisit 2>/dev/null | grep -E "FirstVisit" | head -3

echo "== hits"
"$BIN/ThumbCache_bench" --benchmark_filter=HitWithKey 2>/dev/null | grep HitWithKey
