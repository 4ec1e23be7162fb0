#!/usr/bin/python3
"""The FTP upload beside curl: starts tests/support/ftp_server.py on
127.0.0.1, makes a file of SIZE MB (default 32) and times editing_ftp_bench
(CFtpClient, 1024-byte reads) and `curl -T` of the same file in one run.
Usage: compare_ftp.py BUILD_DIR [SIZE_MB]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import benchmark_medians

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1]
size_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 32

with tempfile.TemporaryDirectory() as tmp:
    root = os.path.join(tmp, "root")
    os.mkdir(root)
    data = os.path.join(tmp, "upload.bin")
    with open(data, "wb") as f:
        f.write(os.urandom(size_mb << 20))
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "../tests/support/ftp_server.py"), root, "600"],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    port = int(server.stdout.readline())
    try:
        env = dict(os.environ, KALVERO_FTP_SERVER="127.0.0.1:%d" % port, KALVERO_FTP_FILE=data)
        ours = benchmark_medians(os.path.join(build, "bin/editing_ftp_bench"), env, 5)
        for mode, flags in (("passive", []), ("active", ["--ftp-port", "-"])):
            runs = []
            for _ in range(5):
                start = time.perf_counter()
                subprocess.run(["curl", "-s", "-T", data, "-u", "u:p"] + flags +
                               ["ftp://127.0.0.1:%d/curl.bin" % port], check=True)
                runs.append((time.perf_counter() - start) * 1000)
            theirs = statistics.median(runs)
            mine = ours["Upload/" + mode]
            print("%-8s %d MB: CFtpClient %.1f ms, curl -T %.1f ms, ratio %.2f" % (mode, size_mb, mine, theirs,
                                                                                 mine / theirs))
    finally:
        server.stdin.close()
        server.wait(5)
