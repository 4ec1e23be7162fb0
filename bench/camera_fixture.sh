# shellcheck shell=bash
# Sourced by the camera scripts: libgphoto2's "Directory Browse" camera on
# $dir/camera holding 200 copies of an 8 MB 12-megapixel JPEG without an
# EXIF thumbnail, made once (convert-im6.q16) in $CAMERA_BENCH_DIR (default
# /tmp/kalvero-camerapane) and read once so that the files are warm.
dir=${CAMERA_BENCH_DIR:-/tmp/kalvero-camerapane}
folder=$dir/camera/DCIM/100
mkdir -p "$folder" "$dir/tools"
if [ ! -f "$folder/P1199.JPG" ]; then
  convert-im6.q16 -size 4000x3000 xc:gray +noise Random -quality 88 "$folder/P1000.JPG"
  for i in $(seq 1001 1199); do cp "$folder/P1000.JPG" "$folder/P$i.JPG"; done
fi
[ -n "${NOWARM:-}" ] || cat "$folder"/*.JPG > /dev/null
