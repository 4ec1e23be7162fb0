# shellcheck shell=bash
# Sourced by the camera scripts: libgphoto2's "Directory Browse" camera on
# $dir/camera holding 200 copies of an 8 MB 12-megapixel JPEG without an
# EXIF thumbnail, made once (convert-im6.q16) in $CAMERA_BENCH_DIR (default
# /tmp/kalvero-camerapane) and read once so that the files are warm.
# SMALL=1: 2,000 copies of a 640 x 480 JPEG (about 120 kB) instead, in
# /tmp/kalvero-camerasmall by default.
if [ -n "${SMALL:-}" ]; then
  dir=${CAMERA_BENCH_DIR:-/tmp/kalvero-camerasmall} count=2000 size=640x480
else
  dir=${CAMERA_BENCH_DIR:-/tmp/kalvero-camerapane} count=200 size=4000x3000
fi
folder=$dir/camera/DCIM/100
mkdir -p "$folder" "$dir/tools"
if [ ! -f "$folder/P$((999 + count)).JPG" ]; then
  convert-im6.q16 -size "$size" xc:gray +noise Random -quality 88 "$folder/P1000.JPG"
  for i in $(seq 1001 $((999 + count))); do cp "$folder/P1000.JPG" "$folder/P$i.JPG"; done
fi
[ -n "${NOWARM:-}" ] || cat "$folder"/*.JPG > /dev/null
