#!/usr/bin/env bash
# The AVI tools' exports beside their peers on the same pictures, in one run:
# the 340-frame panorama of a 1000 x 600 picture against
#   ffmpeg -loop 1 -i pano.png -vf crop=W:600:'2*n':0 -frames:v N -pix_fmt bgr24 -c:v rawvideo
# (window 318: both uncompressed; 320: ours in Microsoft Video 1, also set
# beside ffmpeg -c:v msvideo1)
# and the 1000 x 1000 tiles of a 24-megapixel JPEG against
#   convert-im6.q16 photo.jpg -crop 1000x1000 tile%03d.jpg
# (best of three wall times; ratios ours / peer).
#   bench/avi_compare.sh [build/bench/bin]
set -euo pipefail
bin=$(realpath "${1:-build/bench/bin}")
work=${TMPDIR:-/tmp}/kalvero-avi
mkdir -p "$work/out" "$work/peer"
[ -f "$work/pano.png" ] || convert-im6.q16 -seed 1 -size 1000x600 plasma:fractal -depth 8 "$work/pano.png"
[ -f "$work/photo.jpg" ] || convert-im6.q16 -seed 1 -size 6000x4000 plasma:fractal -quality 92 "$work/photo.jpg"

best() {  # command...: best wall time of three in seconds
  local b=
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    e=$(date +%s.%N)
    b=$(awk -v s="$s" -v e="$e" -v b="$b" 'BEGIN{t=e-s; if (b=="" || t<b) b=t; printf "%.3f", b}')
  done
  echo "$b"
}
ms() {  # benchmark filter: best real time of three runs in seconds
  "$bin/browse_AviExport_bench" --pano="$work/pano.png" --photo="$work/photo.jpg" --out="$work/out" \
    --benchmark_filter="$1" --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /BM_/ && $1 !~ /_(mean|median|stddev|cv)"?$/ {v=$3/1000; if (b=="" || v<b) b=v} END{printf "%.3f", b}'
}
ratio() { awk "BEGIN{printf \"%.2f\", $1/$2}"; }

for w in 318 320; do
  n=$(( (1000 - w) / 2 ))
  ours=$(ms "BM_PanoramaAvi/$w\$")
  peer=$(best ffmpeg -v error -y -loop 1 -i "$work/pano.png" -vf "crop=$w:600:'2*n':0" -frames:v "$n" -pix_fmt bgr24 -c:v rawvideo \
    "$work/peer/pano.avi")
  echo "panorama window $w ($n frames): ours ${ours} s, ffmpeg rawvideo ${peer} s, ratio $(ratio "$ours" "$peer")"
done
# The compressed panorama beside FFmpeg's own Microsoft Video 1 run (every frame a key frame).
peer=$(best ffmpeg -v error -y -loop 1 -i "$work/pano.png" -vf "crop=320:600:'2*n':0" -frames:v 340 -pix_fmt rgb555le \
  -c:v msvideo1 -g 1 -keyint_min 0 "$work/peer/pano_msvc.avi")
echo "panorama window 320 (340 frames): ours ${ours} s, ffmpeg msvideo1 ${peer} s, ratio $(ratio "$ours" "$peer")"
peer=$(best convert-im6.q16 "$work/photo.jpg" -crop 1000x1000 -quality 92 "$work/peer/tile%03d.jpg")
for load in 0 1; do
  ours=$(ms "BM_TilesHtml/load:$load\$")
  what=$([ "$load" = 1 ] && echo "load + tiles" || echo "tiles of the open image")
  echo "24-MP tiles 1000 x 1000, $what: ours ${ours} s, convert -crop ${peer} s, ratio $(ratio "$ours" "$peer")"
done
