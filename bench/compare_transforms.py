#!/usr/bin/env python3
"""Times Rastel's lossless JPEG transforms against jpegtran on the same
24-megapixel 4:2:0 JPEG in one run and prints the ratios (ours / jpegtran)
and the peak memory of one transform in each program.
Usage: compare_transforms.py BUILD_DIR [CORPUS_DIR]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import benchmark_medians, corpus_dir, make_big_jpeg

RUNS = 5
OPTIONS = {1: ["-flip", "horizontal"], 2: ["-flip", "vertical"], 3: ["-transpose"], 4: ["-transverse"],
           5: ["-rotate", "90"], 6: ["-rotate", "180"], 7: ["-rotate", "270"]}


def run_measured(argv, env=None):
    """Wall time (ms) and peak resident memory (MB) of one run. The memory
    comes from /usr/bin/time: a child forked from Python would count
    Python's own pages too."""
    t = time.perf_counter()
    p = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, env=env, text=True)
    ms = (time.perf_counter() - t) * 1000
    if p.returncode != 0:
        raise RuntimeError("failed: %s" % argv)
    return ms, int(p.stderr.strip().splitlines()[-1]) / 1024.0


def main():
    build = sys.argv[1]
    corpus = corpus_dir(sys.argv)
    binary = os.path.join(build, "bin", "transform_bench")
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big.jpg")
        make_big_jpeg(corpus, big)
        env = dict(os.environ, KALVERO_BENCH_JPEG=big)
        ours = benchmark_medians(binary, env, RUNS)
        print("%-6s %12s %12s %12s %8s %8s" % ("code", "ours file", "ours blob", "jpegtran", "ratio", "blob r."))
        dst = os.path.join(tmp, "t.jpg")
        for code, opt in OPTIONS.items():
            theirs = statistics.median(
                run_measured(["jpegtran", "-copy", "all"] + opt + ["-outfile", dst, big])[0] for _ in range(RUNS))
            f, m = ours["BM_Transform/%d" % code], ours["BM_TransformMem/%d" % code]
            print("%-6d %12.1f %12.1f %12.1f %8.3f %8.3f" % (code, f, m, theirs, f / theirs, m / theirs))
        theirs = statistics.median(
            run_measured(["jpegtran", "-copy", "all", "-crop", "3000x2000+992+992", "-outfile", dst, big])[0]
            for _ in range(RUNS))
        print("%-6s %12.1f %12s %12.1f %8.3f" % ("crop", ours["BM_Crop"], "-", theirs, ours["BM_Crop"] / theirs))
        print()
        print("peak memory of one transform (MB; 'idle' = the same program doing nothing):")
        _, idle = run_measured(["jpegtran", "-version"])  # prints its version, nothing else
        for code in (1, 5, 6):
            _, mine = run_measured([binary, "--benchmark_filter=^BM_Transform/%d/" % code,
                                    "--benchmark_min_time=0.000001"], env=env)
            _, base = run_measured([binary, "--benchmark_filter=none"], env=env)
            _, theirs = run_measured(["jpegtran", "-copy", "all"] + OPTIONS[code] + ["-outfile", dst, big])
            print("code %d: ours %.1f (idle %.1f, work %.1f), jpegtran %.1f (idle %.1f, work %.1f)"
                  % (code, mine, base, mine - base, theirs, idle, theirs - idle))


if __name__ == "__main__":
    main()
