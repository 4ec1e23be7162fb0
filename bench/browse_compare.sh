#!/bin/sh
# The full-screen view's first show and the multi-view beside their peers:
# djpeg -scale 1/2 of the same 24-megapixel JPEG and vipsthumbnail -s
# 640x360 over the same nine files, in one run.
#   bench/browse_compare.sh [BENCH_BINARY]
set -e
bench=${1:-build/bench/bin/browse_Panes_bench}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
convert-im6.q16 -size 6000x4000 plasma:fractal -seed 5 -quality 90 "$dir/big0.jpg"
for i in 1 2 3 4 5 6 7 8; do cp "$dir/big0.jpg" "$dir/big$i.jpg"; done
ms() { python3 -c 'import sys,time,subprocess;t=time.time();subprocess.run(sys.argv[1:],check=True,stdout=subprocess.DEVNULL);print(round((time.time()-t)*1000,1))' "$@"; }
djpeg_ms=$(ms djpeg -scale 1/2 -outfile /dev/null "$dir/big0.jpg")
mkdir -p "$dir/thumbs"
vips_ms=$(ms vipsthumbnail -s 640x360 -o "$dir/thumbs/%s.jpg" "$dir"/big?.jpg)
QT_QPA_PLATFORM=offscreen "$bench" --big="$dir" --benchmark_filter='FullScreen|MultiView' --benchmark_format=csv 2>/dev/null |
  awk -F, -v d="$djpeg_ms" -v v="$vips_ms" '
    /BM_FullScreenFirstShow/ { printf "first show %.1f ms, djpeg -scale 1/2 %s ms, ratio %.2f\n", $3, d, $3 / d }
    /BM_FullScreenStep/      { printf "step to a preloaded neighbour %.1f ms (a 60 Hz frame is 16.7 ms)\n", $3 }
    /BM_MultiViewNine/       { printf "multi-view of nine %.1f ms, vipsthumbnail %s ms, ratio %.2f\n", $3, v, $3 / v }'
