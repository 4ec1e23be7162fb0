#!/bin/sh
# The full perspective warp of 24 megapixels beside ImageMagick's
# -distort Perspective (bilinear, one thread; ours pinned to one CPU) on the
# same keystone.
# Usage: bench/compare_projective.sh BUILD_DIR
set -e
build=${1:-build/release}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
QT_QPA_PLATFORM=offscreen taskset -c 0 "$build/bin/tone_Projective_bench" --benchmark_filter=Warp24MP --benchmark_min_time=3x 2>/dev/null | grep Warp24MP
convert-im6.q16 -size 6000x4000 gradient:red-blue "$tmp/in.ppm"
start=$(date +%s.%N)
MAGICK_THREAD_LIMIT=1 convert-im6.q16 "$tmp/in.ppm" -virtual-pixel white -filter point -interpolate bilinear \
  -distort Perspective "0.5,0.5 750.5,0.5  6000.5,0.5 5250.5,0.5  6000.5,4000.5 6000.5,4000.5  0.5,4000.5 0.5,4000.5" \
  "$tmp/out.ppm"
end=$(date +%s.%N)
echo "ImageMagick (1 thread, incl. PPM read/write): $(echo "($end - $start) * 1000" | bc) ms"
