#!/usr/bin/env python3
"""Times the progressive viewer's fitted JPEG loading against djpeg's scaled
decoding of the same 24-megapixel file and prints the ratios (ours / djpeg;
below 1 is faster). Usage: compare_fastview.py BUILD_DIR [CORPUS_DIR]

BUILD_DIR is a Release build with -DKALVERO_BENCH=ON."""
import os
import sys
import tempfile

from bench_common import benchmark_medians, corpus_dir, make_big_jpeg
from compare_codecs import RUNS, peer_ms


def main():
    build = sys.argv[1]
    corpus = corpus_dir(sys.argv)
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big.jpg")
        make_big_jpeg(corpus, big)
        env = dict(os.environ, KALVERO_BENCH_JPEG=big)
        ours = benchmark_medians(os.path.join(build, "bin", "FastView_bench"), env, RUNS)
        rows = [
            ("24 MP into 1920 x 1080", "BM_FastViewHalf", "1/2"),
            ("24 MP into 400 x 300", "BM_FastViewEighth", "1/8"),
        ]
        for title, name, scale in rows:
            peer = peer_ms(["djpeg", "-scale", scale, "-outfile", "/dev/null", big])
            print("%-24s CFastView %8.1f ms   djpeg -scale %s %8.1f ms   ratio %.2f" %
                  (title, ours[name], scale, peer, ours[name] / peer))


if __name__ == "__main__":
    main()
