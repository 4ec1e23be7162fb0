#!/usr/bin/env bash
# Runs the TIFF and JPEG 2000 benchmarks and the same work through the
# Debian peers on the benchmark's own files, and prints the times.
# Usage: bench/compare_tiffjp2.sh <build folder with -DKALVERO_BENCH=ON>
set -euo pipefail
bin="${1:?build folder}/bin/TiffJp2_bench"
tmp="${TMPDIR:-/tmp}"
"$bin" --benchmark_filter='Tiff|Jp2' --benchmark_min_time=0.5
t() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$(echo "($e - $s) * 1000" | bc) ms"; }
echo "peers on the same files:"
echo "  tiffcp (uncompressed copy):      $(t tiffcp -c none "$tmp/kalvero_bench.tif" "$tmp/peer.tif")"
echo "  ImageMagick TIFF decode:         $(t convert-im6.q16 "$tmp/kalvero_bench.tif" rgb:/dev/null)"
echo "  opj_decompress -r 3:             $(t opj_decompress -r 3 -i "$tmp/kalvero_bench.jp2" -o "$tmp/peer.ppm")"
echo "  opj_decompress full:             $(t opj_decompress -i "$tmp/kalvero_bench.jp2" -o "$tmp/peer.ppm")"
echo "  ImageMagick JP2 decode:          $(t convert-im6.q16 "$tmp/kalvero_bench.jp2" rgb:/dev/null)"
echo "  opj_compress -r 10 (from PPM):   $(t opj_compress -r 10 -i "$tmp/peer.ppm" -o "$tmp/peer.jp2")"
