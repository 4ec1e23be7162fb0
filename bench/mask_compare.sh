#!/bin/sh
# The selection mask's reference figures on 24 megapixels (6000 x 4000):
# libvips blending a result with the image through an 8-bit mask
# (ifthenelse --blend), and ImageMagick's flood fill of a uniform image,
# each with the cost of making its input alone beside it. Compare with
# MaskEdit_bench (BM_ApplyMask, BM_MaskRender, BM_FillAreaUniform).
set -e
dir=$(mktemp -d "${TMPDIR:-/dev/shm}/maskbench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
vips gaussnoise n.v 6000 4000 --mean 128 --sigma 40
vips cast n.v n8.v uchar
vips bandjoin "n8.v n8.v n8.v" before.v
vips invert before.v result.v
vips cast n.v mask.v uchar
for i in 1 2 3; do
  /usr/bin/time -f "%e s  vips ifthenelse --blend" vips ifthenelse mask.v result.v before.v out.v --blend
  /usr/bin/time -f "%e s  vips copy (input and output alone)" vips copy result.v out2.v
done
for i in 1 2 3; do
  /usr/bin/time -f "%e s  convert floodfill" convert-im6.q16 -size 6000x4000 'xc:rgb(90,120,200)' \
    -fill red -draw 'color 0,0 floodfill' null:
  /usr/bin/time -f "%e s  convert (uniform image alone)" convert-im6.q16 -size 6000x4000 'xc:rgb(90,120,200)' null:
done
