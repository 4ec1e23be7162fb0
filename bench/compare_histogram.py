#!/usr/bin/python3
"""Histogram counting on 24 megapixels: tone_Histogram_bench's SetImage
beside numpy.bincount of the four histograms (the fixed-point luminance
included) on an array of the same size, in one run.

usage: compare_histogram.py BENCH_BINARY"""
import json, subprocess, sys, time
import numpy as np

def numpy_seconds():
    rng = np.random.default_rng(1)
    a = rng.integers(0, 256, size=(4000 * 6000, 3), dtype=np.uint8)
    best = 1e9
    for _ in range(3):
        t = time.perf_counter()
        b, g, r = a[:, 0], a[:, 1], a[:, 2]
        lum = (2516582 * r.astype(np.uint32) + 4949279 * g.astype(np.uint32) + 922747 * b.astype(np.uint32)) >> 23
        for h in (lum, r, g, b):
            np.bincount(h, minlength=256)
        best = min(best, time.perf_counter() - t)
    return best

def main():
    out = subprocess.run([sys.argv[1], "--benchmark_filter=SetImage", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    ours = json.loads(out)["benchmarks"][0]["real_time"] / 1000.0
    theirs = numpy_seconds()
    px = 6000 * 4000 * 3
    print(f"SetImage 24 MP: {ours*1000:.1f} ms ({px/ours/1e9:.2f} GB/s); numpy.bincount: {theirs*1000:.1f} ms "
          f"({px/theirs/1e9:.2f} GB/s); ratio numpy/ours {theirs/ours:.2f}")

if __name__ == "__main__":
    main()
