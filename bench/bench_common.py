"""Shared pieces of the comparison scripts: the test photo and the medians of
a Google Benchmark program."""
import json
import os
import subprocess


def corpus_dir(argv):
    return argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(__file__), "../../shared/corpus")


def make_big_jpeg(corpus, path):
    """A 24-megapixel 4:2:0 JPEG at quality 92 made from a corpus photo."""
    photo = os.path.join(corpus, "jpeg/camera/exif-samples/jolla.jpg")
    subprocess.run(["convert-im6.q16", photo, "-resize", "6000x4000!", "-sampling-factor", "2x2",
                    "-quality", "92", path], check=True)
    return photo


TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def benchmark_medians(binary, env, runs, pattern=None):
    """Median real time (ms) of every benchmark of a program (or those matching
    pattern), by name without /real_time."""
    cmd = [binary, "--benchmark_format=json", "--benchmark_repetitions=%d" % runs,
           "--benchmark_report_aggregates_only=true"]
    if pattern:
        cmd.append("--benchmark_filter=" + pattern)
    out = subprocess.run(cmd, env=env, check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            result[b["run_name"].replace("/real_time", "")] = b["real_time"] * TO_MS.get(b.get("time_unit", "ms"), 1.0)
    return result
