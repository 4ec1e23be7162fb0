#!/usr/bin/env python3
"""Times Rastel's JPEG and PNG codecs against djpeg/cjpeg and ImageMagick on
the same files in one run and prints the ratios (ours / theirs; below 1 is
faster). Usage: compare_codecs.py BUILD_DIR [CORPUS_DIR]

BUILD_DIR is a Release build with -DKALVERO_BENCH=ON. The test pictures (a
24-megapixel 4:2:0 JPEG made from a corpus photo, and a PNG of the photo)
are made in a temporary folder."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import benchmark_medians, corpus_dir, make_big_jpeg

RUNS = 7


def peer_ms(argv):
    """Median wall time of a command in milliseconds (output discarded)."""
    times = []
    for _ in range(RUNS):
        t = time.perf_counter()
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - t) * 1000)
    return statistics.median(times)


def main():
    build = sys.argv[1]
    corpus = corpus_dir(sys.argv)
    im = "convert-im6.q16"
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big.jpg")
        ppm = os.path.join(tmp, "big.ppm")
        png = os.path.join(tmp, "mid.png")
        mid_ppm = os.path.join(tmp, "mid.ppm")
        photo = make_big_jpeg(corpus, big)
        subprocess.run(["djpeg", "-outfile", ppm, big], check=True)
        subprocess.run([im, photo, png], check=True)
        subprocess.run([im, photo, mid_ppm], check=True)
        env = dict(os.environ, KALVERO_BENCH_JPEG=big, KALVERO_BENCH_PNG=png)
        ours = benchmark_medians(os.path.join(build, "bin", "codec_bench"), env, RUNS)
        rows = [
            ("JPEG decode 24 MP", "BM_JpegDecodeFull",
             [("djpeg", ["djpeg", "-outfile", "/dev/null", big]), ("ImageMagick", [im, big, "null:"])]),
            ("JPEG decode 1/2", "BM_JpegDecodeHalf",
             [("djpeg -scale 1/2", ["djpeg", "-scale", "1/2", "-outfile", "/dev/null", big]),
              ("ImageMagick jpeg:size", [im, "-define", "jpeg:size=3000x2000", big, "null:"])]),
            ("JPEG decode 1/8", "BM_JpegDecodeEighth",
             [("djpeg -scale 1/8", ["djpeg", "-scale", "1/8", "-outfile", "/dev/null", big]),
              ("ImageMagick jpeg:size", [im, "-define", "jpeg:size=750x500", big, "null:"])]),
            ("JPEG encode q90 24 MP", "BM_JpegEncodeQ90",
             [("cjpeg (from PPM)", ["cjpeg", "-quality", "90", "-outfile", "/dev/null", ppm]),
              ("ImageMagick (from PPM)", [im, ppm, "-quality", "90", "-sampling-factor", "2x2", "jpg:/dev/null"])]),
            ("PNG decode 8 MP", "BM_PngDecode", [("ImageMagick", [im, png, "null:"])]),
            ("PNG encode 8 MP", "BM_PngEncode", [("ImageMagick (from PPM)", [im, mid_ppm, "png:/dev/null"])]),
        ]
        print("%-24s %10s  %-24s %10s %7s" % ("work", "ours ms", "peer", "peer ms", "ratio"))
        for title, key, peers in rows:
            mine = ours.get(key)
            for name, argv in peers:
                theirs = peer_ms(argv)
                print("%-24s %10.1f  %-24s %10.1f %7.3f" % (title, mine, name, theirs, mine / theirs))


if __name__ == "__main__":
    main()
