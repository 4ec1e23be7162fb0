#!/bin/sh
# The view's turn, flip and mixing beside vips and djpeg on 24 megapixels.
# Usage: compare_view_transforms.sh <build dir with bin/editing_transforms_bench>
set -e
BUILD=${1:-build/bench}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
vips gaussnoise "$DIR/n.v" 6000 4000
vips bandjoin "$DIR/n.v $DIR/n.v $DIR/n.v" "$DIR/src.v"
vips cast "$DIR/src.v" "$DIR/src8.v" uchar
for i in 0 1 2 3 4 5 6 7 8 9; do vips copy "$DIR/src8.v" "$DIR/mix$i.jpg[Q=90]"; done
best() { # best of three wall-clock seconds of a command
  b=""
  for k in 1 2 3; do
    s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc); if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}
echo "vips rot d90 (vips file in and out): $(best vips rot "$DIR/src8.v" "$DIR/r.v" d90) s"
echo "vips flip horizontal:            $(best vips flip "$DIR/src8.v" "$DIR/f.v" horizontal) s"
echo "djpeg of ten files:              $(best sh -c "for i in 0 1 2 3 4 5 6 7 8 9; do djpeg $DIR/mix\$i.jpg > /dev/null; done") s"
KALVERO_MIX_FILES="$DIR" "$BUILD/bin/editing_transforms_bench"
