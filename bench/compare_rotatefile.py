#!/usr/bin/env python3
"""Times RotateJpegLossless of a 24-megapixel 4:2:0 JPEG with EXIF against
jpegtran -copy all -rotate 90 plus our EXIF refresh timed alone, and
GetImageFileInfo per camera JPEG against exiv2 -pt over the same files in one
process; prints milliseconds and ratios.
Usage: compare_rotatefile.py BUILD_DIR [CORPUS_DIR]"""
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import benchmark_medians, corpus_dir, make_big_jpeg

RUNS = 5


def wall_ms(argv):
    t = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - t) * 1000


def main():
    build = sys.argv[1]
    corpus = os.path.abspath(corpus_dir(sys.argv))
    binary = os.path.join(build, "bin", "rotatefile_bench")
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big.jpg")
        make_big_jpeg(corpus, big)
        env = dict(os.environ, KALVERO_BENCH_JPEG=big, KALVERO_CORPUS=corpus)
        ours = benchmark_medians(binary, env, RUNS)
        dst = os.path.join(tmp, "t.jpg")
        jpegtran = statistics.median(
            wall_ms(["jpegtran", "-copy", "all", "-rotate", "90", "-outfile", dst, big]) for _ in range(RUNS))
        rotate, refresh = ours["BM_RotateJpegLossless"], ours["BM_ExifRefresh"]
        print("RotateJpegLossless 24 MP: %.1f ms; jpegtran %.1f ms + EXIF refresh %.1f ms = %.1f ms: ratio %.3f"
              % (rotate, jpegtran, refresh, jpegtran + refresh, rotate / (jpegtran + refresh)))

        files = sorted(glob.glob(os.path.join(corpus, "jpeg/camera/exif-samples/*.jpg")) +
                       glob.glob(os.path.join(corpus, "jpeg/camera/exiv2/*.jpg")))
        exiv2 = statistics.median(wall_ms(["exiv2", "-pt"] + files) for _ in range(RUNS))
        info = ours["BM_GetImageFileInfoCorpus"]
        n = len(files)
        print("GetImageFileInfo %d files: %.3f ms/file; exiv2 -pt %.3f ms/file: ratio %.3f"
              % (n, info / n, exiv2 / n, info / exiv2))


if __name__ == "__main__":
    main()
