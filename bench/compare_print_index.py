#!/usr/bin/env python3
"""100 12-megapixel JPEGs as an index print of 5 columns on A4 at 300 dpi
to PDF and as a serial print through a 4-slot template, per page, against
montage-im6.q16 -tile 5x -geometry 922x922+19+19 -density 300 and
convert-im6.q16 making the four-up sheets (PDFA: the system policy refuses
the PDF coder; the policy's memory limit makes montage do one page of 25
with scaled decoding, counted for every page).
Usage: compare_print_index.py BUILD_DIR [CORPUS_DIR] [COUNT]"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

from bench_common import benchmark_medians, corpus_dir


def main():
    build = sys.argv[1]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    work = tempfile.mkdtemp(prefix="print_index_")
    try:
        photo = os.path.join(corpus_dir(sys.argv), "jpeg/camera/exif-samples/jolla.jpg")
        first = os.path.join(work, "p000.jpg")
        subprocess.run(["convert-im6.q16", photo, "-resize", "4000x3000!", "-quality", "90", first], check=True)
        files = [first]
        for i in range(1, count):
            f = os.path.join(work, "p%03d.jpg" % i)
            shutil.copy(first, f)
            files.append(f)
        env = dict(os.environ, PRINT_INDEX_DIR=work, QT_QPA_PLATFORM="offscreen")
        ours = benchmark_medians(os.path.join(build, "bin", "print_index_bench"), env, 1)
        # The layout's rows a page on A4 without margins at 300 dpi (2480 x 3508).
        cell = 2480 // 5
        gap = max(cell // 25, 1)
        image = cell - gap
        t = image * 115 // 100 - image
        rows = max((3508 + gap - 2 * t) // (image + t + gap), 1)
        index_pages = math.ceil(math.ceil(count / 5) / rows)
        serial_pages = math.ceil(count / 4)
        start = time.perf_counter()
        # Under the system's resource policy montage can't hold 100 pictures
        # at once: it makes one page of 25 (5 x 5, as ours) with scaled decoding.
        print("ours: index print %.0f ms for %d pages, serial print %.0f ms for %d pages"
              % (ours["IndexPrint"], index_pages, ours["SerialPrint"], serial_pages), flush=True)
        subprocess.run(["montage-im6.q16", "-define", "jpeg:size=922x922"] + files[:25] + ["-tile", "5x", "-geometry", "922x922+19+19", "-density", "300",
                        "PDFA:" + os.path.join(work, "montage.pdf")], check=True)
        montage = (time.perf_counter() - start) * 1000 * index_pages
        start = time.perf_counter()
        for p in range(serial_pages):
            group = files[4 * p:4 * p + 4]
            subprocess.run(["convert-im6.q16"] + group + ["-resize", "1181x1653", "-density", "300",
                            "PDFA:" + os.path.join(work, "sheet%d.pdf" % p)], check=True)
        sheets = (time.perf_counter() - start) * 1000
        print("index print, %d x 12 MP, %d pages: ours %.0f ms/page, montage-im6.q16 %.0f ms/page, ratio %.2f"
              % (count, index_pages, ours["IndexPrint"] / index_pages, montage / index_pages,
                 ours["IndexPrint"] / montage))
        print("serial print, 4 slots, %d pages: ours %.0f ms/page, convert-im6.q16 %.0f ms/page, ratio %.2f"
              % (serial_pages, ours["SerialPrint"] / serial_pages, sheets / serial_pages, ours["SerialPrint"] / sheets))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
