#!/usr/bin/env python3
"""One 24-megapixel photograph printed on A4 at 300 dpi to PDF, against
convert-im6.q16 resizing it to 2480x3508 and writing a 300-dpi PDF; and the
peak memory of one print beside that of a print of a tiny picture.
Usage: compare_print_job.py BUILD_DIR [CORPUS_DIR]"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import benchmark_medians, corpus_dir, make_big_jpeg

RUNS = 5


def peak_kib(cmd, env):
    """Peak resident memory (KiB) of one run of cmd in a child of its own."""
    wrapper = [sys.executable, "-c",
               "import resource,subprocess,sys;subprocess.run(sys.argv[1:],check=True);"
               "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"] + cmd
    return int(subprocess.run(wrapper, env=env, check=True, capture_output=True, text=True).stdout.split()[-1])


def main():
    build = sys.argv[1]
    work = tempfile.mkdtemp(prefix="print_job_")
    try:
        photo = os.path.join(work, "photo.jpg")
        make_big_jpeg(corpus_dir(sys.argv), photo)
        tiny = os.path.join(work, "tiny.jpg")
        subprocess.run(["convert-im6.q16", photo, "-resize", "64x64", tiny], check=True)
        binary = os.path.join(build, "bin", "print_job_bench")
        env = dict(os.environ, PRINT_JOB_PHOTO=photo, QT_QPA_PLATFORM="offscreen")
        ours = benchmark_medians(binary, env, RUNS)["PrintA4"]
        times = []
        out = os.path.join(work, "im.pdf")
        for _ in range(RUNS):
            start = time.perf_counter()
            # The system policy refuses the PDF coder; PDFA writes the same page as PDF/A.
            subprocess.run(["convert-im6.q16", photo, "-resize", "2480x3508", "-density", "300", "PDFA:" + out], check=True)
            times.append((time.perf_counter() - start) * 1000)
        im = statistics.median(times)
        print("24 MP on A4 at 300 dpi to PDF: ours %.0f ms, convert-im6.q16 %.0f ms, ratio %.2f" % (ours, im, ours / im))
        once = [binary, "--benchmark_filter=none"]
        big = peak_kib(once, dict(env, PRINT_JOB_ONCE="1", PRINT_JOB_OUT=os.path.join(work, "a.pdf")))
        small = peak_kib(once, dict(env, PRINT_JOB_ONCE="1", PRINT_JOB_PHOTO=tiny, PRINT_JOB_OUT=os.path.join(work, "b.pdf")))
        decoded = 6000 * 4000 * 3 / 1024
        print("peak memory: %.1f MiB above a tiny print; decoded picture %.1f MiB, limit %.1f MiB"
              % ((big - small) / 1024, decoded / 1024, decoded / 1024 + 16))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
