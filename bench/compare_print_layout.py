#!/usr/bin/env python3
"""Loading a layout of twelve 24-megapixel JPEG elements against vipsthumbnail
making the same twelve thumbnails in one run.
Usage: compare_print_layout.py BUILD_DIR [CORPUS_DIR]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import benchmark_medians, corpus_dir, make_big_jpeg

RUNS = 7


def main():
    build = sys.argv[1]
    work = tempfile.mkdtemp(prefix="print_layout_")
    try:
        os.makedirs(os.path.join(work, "side"))
        first = os.path.join(work, "big0.jpg")
        make_big_jpeg(corpus_dir(sys.argv), first)
        for i in range(1, 12):
            shutil.copy(first, os.path.join(work, "big%d.jpg" % i))
        env = dict(os.environ, PRINT_BENCH_DIR=work)
        binary = os.path.join(build, "bin", "print_layout_bench")
        ours = benchmark_medians(binary, env, RUNS)["LoadTwelve"]
        # Thumbnail size as the layout makes it (reported by the benchmark).
        out = subprocess.run([binary, "--benchmark_format=console"], env=env, check=True,
                             capture_output=True, text=True).stdout
        w = int(float(out.split("thumb_w=")[1].split()[0]))
        h = int(float(out.split("thumb_h=")[1].split()[0]))
        files = [os.path.join(work, "big%d.jpg" % i) for i in range(12)]
        outdir = os.path.join(work, "vips")
        os.makedirs(outdir)
        times = []
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run(["vipsthumbnail", "-s", "%dx%d" % (w, h), "-o", outdir + "/%s.v"] + files, check=True)
            times.append((time.perf_counter() - start) * 1000)
        vips = statistics.median(times)
        print("layout load, 12 x 24 MP -> %dx%d: ours %.1f ms, vipsthumbnail %.1f ms, ratio %.2f"
              % (w, h, ours, vips, ours / vips))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
