#!/usr/bin/env bash
# Runs the filter benchmark and the nearest operations of vips and ImageMagick
# on a 6000 x 4000 picture in one run and prints the times and ratios. The
# tools' times are the best of three command runs minus their plain
# load-and-save time; ours come from ops_filter_bench on all cores.
# The operations correspond, they are not identical: a 3x3 integer kernel
# (conv / -convolve), a box blur of radius 5 against a Gaussian of sigma 2.5
# (gaussblur / -blur 0x2.5), unsharp masking (sharpen / -unsharp 0x1+1.5) and
# compass edges against Sobel (sobel / -edge 1).
set -euo pipefail
bin=${1:-build/bench/bin}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
convert-im6.q16 -size 6000x4000 plasma:fractal -attenuate 0.3 +noise Gaussian -depth 8 "$dir/in.ppm"
vips copy "$dir/in.ppm" "$dir/in.v"
printf '3 3 15 0\n0 -10 0\n-10 55 -10\n0 -10 0\n' > "$dir/sharp.mat"

best_ms() {  # best of three runs of the command, in milliseconds
  local best=999999 s e t
  for _ in 1 2 3; do
    s=$(date +%s%N); "$@" > /dev/null 2>&1; e=$(date +%s%N)
    t=$(( (e - s) / 1000000 )); [ "$t" -lt "$best" ] && best=$t
  done
  echo "$best"
}

vbase=$(best_ms vips copy "$dir/in.v" "$dir/o.v")
ibase=$(best_ms convert-im6.q16 "$dir/in.ppm" "$dir/o.ppm")

ours=$("$bin/ops_filter_bench" --benchmark_filter='BM_(Filter|Blur5|UnsharpMask|EdgeSobel)/0/' \
       --benchmark_format=csv 2>/dev/null)
ms_of() { echo "$ours" | awk -F, -v n="\"BM_$1/0/real_time\"" '$1==n{printf "%.0f", $3}'; }

row() {  # name, our benchmark, vips command..., --, ImageMagick options...
  local name=$1 bench=$2; shift 2
  local vargs=() iargs=()
  while [ "$1" != "--" ]; do vargs+=("$1"); shift; done; shift
  iargs=("$@")
  local o v i
  o=$(ms_of "$bench")
  v=$(( $(best_ms vips "${vargs[@]}") - vbase )); [ "$v" -lt 1 ] && v=1
  i=$(( $(best_ms convert-im6.q16 "$dir/in.ppm" "${iargs[@]}" "$dir/o.ppm") - ibase )); [ "$i" -lt 1 ] && i=1
  printf '%-12s ours %6s ms  vips %6s ms (%5.2fx)  ImageMagick %6s ms (%5.2fx)\n' "$name" "$o" "$v" \
    "$(awk "BEGIN{print $o/$v}")" "$i" "$(awk "BEGIN{print $o/$i}")"
}

echo "load+save baselines: vips ${vbase} ms, ImageMagick ${ibase} ms (subtracted); ratio = ours / theirs"
row "3x3 kernel" Filter conv "$dir/in.v" "$dir/o.v" "$dir/sharp.mat" --precision integer -- \
  -define convolve:scale=! -convolve 0,-10,0,-10,55,-10,0,-10,0
row "blur" Blur5 gaussblur "$dir/in.v" "$dir/o.v" 2.5 -- -blur 0x2.5
row "unsharp" UnsharpMask sharpen "$dir/in.v" "$dir/o.v" -- -unsharp 0x1+1.5
row "edges" EdgeSobel sobel "$dir/in.v" "$dir/o.v" -- -edge 1
