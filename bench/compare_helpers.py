#!/usr/bin/env python3
"""Runs the image-helper benchmarks and the nearest vips work on the same
24-megapixel size on all cores, and prints megapixels per second and ratios
(ours / vips; above 1 = faster). The time of a plain vips copy is subtracted
from each vips figure, as in compare_ops.py.

usage: compare_helpers.py BENCH_BIN_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_ops import W, H, MPIX, timed, peer_env  # noqa: E402

# our benchmark -> vips command ({in} picture, {mask} one-band mask, {out})
PEERS = {
    "ShiftRGB": ["linear", "{in}", "{out}", "1 1 1", "40 -20 7", "--uchar"],
    "MakeGray8": ["colourspace", "{in}", "{out}", "b-w"],
    "InvertDib": ["invert", "{in}", "{out}"],
    "ApplyMask8": ["multiply", "{in}", "{mask}", "{out}"],
    "SaturateHueRange": None,
    "AdjustLocalContrast": None,
}


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.join(sys.argv[1], "shell_helpers_bench")
    res = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=0.3"], check=True,
                         capture_output=True, text=True)
    ours, thumb = {}, None
    for b in json.loads(res.stdout)["benchmarks"]:
        name = b["name"].split("/")[0].replace("BM_", "")
        if name == "MakeListThumbnail":
            thumb = b["real_time"]
        elif b["name"].endswith("/0/real_time"):
            ours[name] = b["MPix/s"]
    have_vips = shutil.which("vips")
    tmp = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    f = {k: os.path.join(tmp, v) for k, v in {"in": "in.v", "mask": "mask.v", "out": "out.v", "n": "n.v"}.items()}
    try:
        env = peer_env(0)
        base = None
        if have_vips:
            subprocess.run(["vips", "gaussnoise", f["n"], str(W), str(H), "--mean", "128", "--sigma", "40"],
                           check=True)
            subprocess.run(["vips", "bandjoin", " ".join([f["n"]] * 3), os.path.join(tmp, "j.v")], check=True)
            subprocess.run(["vips", "cast", os.path.join(tmp, "j.v"), f["in"], "uchar"], check=True)
            subprocess.run(["vips", "extract_band", f["in"], f["mask"], "0"], check=True)
            base = timed(["vips", "copy", f["in"], f["out"]], env)
        print(f"{'operation':20} {'ours MP/s':>10} {'vips MP/s':>10} {'ours/vips':>10}")
        for name, cmd in PEERS.items():
            mine = ours.get(name)
            if mine is None:
                continue
            vp = None
            if cmd and have_vips:
                t = timed(["vips"] + [a.format(**f) for a in cmd], env) - base
                vp = MPIX / max(t, 1e-3)
            vtxt = f"{vp:10.1f}" if vp else f"{'-':>10}"
            rtxt = f"{mine / vp:10.2f}" if vp else f"{'-':>10}"
            print(f"{name:20} {mine:10.1f} {vtxt} {rtxt}")
        if thumb is not None:
            print(f"{'MakeListThumbnail':20} {thumb:10.1f} us per tile")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
