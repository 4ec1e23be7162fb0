#!/usr/bin/env python3
"""Runs the pixel-operation benchmarks and the nearest equivalent work in
ImageMagick (convert-im6.q16) and vips on the same 24-megapixel size, on one
core and on all cores, and prints megapixels per second and ratios.

Peers read a raw or vips-native file from /dev/shm and write nothing (null:)
or a vips-native file; the time of a plain load (and copy) is measured the
same way and subtracted, so the figures are for the operation itself.

usage: compare_ops.py BENCH_BIN_DIR [filter-regex]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

W, H = 6000, 4000
MPIX = W * H / 1e6

# our benchmark name -> (ImageMagick arguments or None, vips command or None)
# {in} / {out} / {lut} are file names; a vips command of several steps is a
# list of commands whose times add up.
PEERS = {
    "Gamma": (["-gamma", "2.2"], [["gamma", "{in}", "{out}", "--exponent", "2.2"]]),
    "Mult": (["-function", "polynomial", "0.5,0.5,0"], [["maplut", "{in}", "{out}", "{lut}"]]),
    "NegMult": (["-function", "polynomial", "-0.5,1.5,0"], [["maplut", "{in}", "{out}", "{lut}"]]),
    "Dark_Light": (["-sigmoidal-contrast", "3,50%"], [["maplut", "{in}", "{out}", "{lut}"]]),
    # A leading blank keeps vips from reading a negative number as an option.
    "LinContrast": (["-level", "10%,90%"], [["linear", "{in}", "{out}", "1.7", " -89.6", "--uchar"]]),
    "AdjustRGB": (["-color-matrix", "0.8 0 0 0 1 0 0 0 1.25"],
                  [["linear", "{in}", "{out}", "0.8 1 1.25", "0 0 0", "--uchar"]]),
    "Negate": (["-negate"], [["invert", "{in}", "{out}"]]),
    "Saturation": (["-modulate", "100,150"], [["sRGB2HSV", "{in}", "{tmp}"], ["HSV2sRGB", "{tmp}", "{out}"]]),
    "ContrastUp": (["-equalize"], [["hist_equal", "{in}", "{out}"]]),
    "GetRGBRange": (["-format", "%[min]%[max]", "info:"], [["stats", "{in}", "{out}"]]),
    "GetRGBMedium": (["-format", "%[mean]", "info:"], [["avg", "{in}"]]),
    "Convert8Gray": (["-colorspace", "Gray"], [["colourspace", "{in}", "{out}", "b-w"]]),
    "Convert8": (["+dither", "-colors", "256"], None),
    "Convert8Dither": (["-dither", "FloydSteinberg", "-colors", "256"], None),
    "HSV_UnsharpMask": (["-unsharp", "0x1"], [["sharpen", "{in}", "{out}"]]),
    "HSV_AutoContrast": (["-contrast-stretch", "0.1%x0.1%"], [["scale", "{in}", "{out}"]]),
    "HMirror": (["-flop"], [["flip", "{in}", "{out}", "horizontal"]]),
    "VMirror": (["-flip"], [["flip", "{in}", "{out}", "vertical"]]),
    "Rotate90": (["-rotate", "90"], [["rot", "{in}", "{out}", "d90"]]),
    "Rotate180": (["-rotate", "180"], [["rot", "{in}", "{out}", "d180"]]),
    "Rotate270": (["-rotate", "270"], [["rot", "{in}", "{out}", "d270"]]),
    "Rotate30": (["-rotate", "30"],
                 [["affine", "{in}", "{out}", "0.866025 -0.5 0.5 0.866025", "--interpolate", "nearest"]]),
    "RotateSmooth30": (["-rotate", "30"], [["affine", "{in}", "{out}", "0.866025 -0.5 0.5 0.866025"]]),
    "Projective": (["-virtual-pixel", "black", "-distort", "Perspective", "0,0 0,0 6000,0 5800,200 6000,4000 5800,3800 0,4000 0,4000"],
                   [["affine", "{in}", "{out}", "0.98 0 0.02 1"]]),
    "MixDib": (["{in2}", "-compose", "blend", "-define", "compose:args=40", "-composite"],
               [["add", "{in}", "{in}", "{out}"]]),
    "Shrink_quarter": (["-scale", "1500x1000"], [["shrink", "{in}", "{out}", "4", "4"]]),
    "HQShrink_quarter": (["-resize", "1500x1000"], [["resize", "{in}", "{out}", "0.25"]]),
    "FastScale_quarter": (["-sample", "1500x1000"], [["subsample", "{in}", "{out}", "4", "4"]]),
    "Shrink_thumb": (["-scale", "160x120"], [["shrink", "{in}", "{out}", "37.5", "33.33"]]),
    "HQShrink_thumb": (["-resize", "160x120"], [["resize", "{in}", "{out}", "0.02667"]]),
    "Blow_double": (["-scale", "200%"], [["resize", "{half}", "{out}", "2", "--kernel", "nearest"]]),
    "HQBlow_double": (["-filter", "Triangle", "-resize", "200%"],
                      [["resize", "{half}", "{out}", "2", "--kernel", "linear"]]),
}

# Same-size work that ImageMagick repeats in one run so that its time stands
# out from the load time.
REPEAT = {"Gamma", "Mult", "NegMult", "Dark_Light", "LinContrast", "AdjustRGB", "Negate", "Saturation",
          "ContrastUp", "HMirror", "VMirror", "Rotate90", "Rotate180", "Rotate270"}
IM_REPEAT = 4


def timed(cmd, env, runs=2):
    best = None
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        dt = time.perf_counter() - t
        best = dt if best is None else min(best, dt)
    return best


def peer_env(threads):
    env = dict(os.environ)
    if threads == 1:
        env["MAGICK_THREAD_LIMIT"] = "1"
        env["VIPS_CONCURRENCY"] = "1"
        env["OMP_NUM_THREADS"] = "1"
    else:
        for k in ("MAGICK_THREAD_LIMIT", "VIPS_CONCURRENCY", "OMP_NUM_THREADS"):
            env.pop(k, None)
    return env


def our_figures(bindir, flt):
    out = {}
    for prog in ("ops_tone_bench", "ops_geometry_bench"):
        path = os.path.join(bindir, prog)
        if not os.path.exists(path):
            continue
        res = subprocess.run([path, "--benchmark_format=json", "--benchmark_min_time=0.2",
                              "--benchmark_filter=" + flt], check=True, capture_output=True, text=True)
        for b in json.loads(res.stdout)["benchmarks"]:
            m = re.match(r"BM_(\w+)/(\d+)", b["name"])
            if m:
                out[(m.group(1), int(m.group(2)))] = b["MPix/s"]
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bindir = sys.argv[1]
    flt = sys.argv[2] if len(sys.argv) > 2 else "."
    have_im, have_vips = shutil.which("convert-im6.q16"), shutil.which("vips")
    tmp = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    f = {k: os.path.join(tmp, v) for k, v in
         {"in": "in.v", "in2": "in2.rgb", "raw": "in.rgb", "out": "out.v", "tmp": "tmp.v",
          "lut": "lut.v", "half": "half.v", "jpg": "big.jpg"}.items()}
    try:
        env = peer_env(0)
        if have_vips:
            # A photograph-like test picture: gradients plus noise.
            subprocess.run(["vips", "gaussnoise", f["tmp"], str(W), str(H), "--mean", "128", "--sigma", "40"],
                           check=True)
            subprocess.run(["vips", "xyz", os.path.join(tmp, "xy.v"), str(W), str(H)], check=True)
            subprocess.run(["vips", "bandjoin", f["tmp"] + " " + os.path.join(tmp, "xy.v"),
                            os.path.join(tmp, "j.v")], check=True)
            subprocess.run(["vips", "linear", os.path.join(tmp, "j.v"), os.path.join(tmp, "l.v"),
                            "1 0.04 0.06", "0 10 0", "--uchar"], check=True)
            subprocess.run(["vips", "copy", os.path.join(tmp, "l.v"), f["in"]], check=True)
            subprocess.run(["vips", "rawsave", f["in"], f["raw"]], check=True)
            shutil.copy(f["raw"], f["in2"])
            subprocess.run(["vips", "identity", f["lut"]], check=True)
            subprocess.run(["vips", "resize", f["in"], f["half"], "0.5"], check=True)
            subprocess.run(["vips", "jpegsave", f["in"], f["jpg"], "--Q", "90"], check=True)
        os.environ["KALVERO_BENCH_JPEG"] = f["jpg"]
        ours = our_figures(bindir, flt)
        raw_in = ["-size", f"{W}x{H}", "-depth", "8", "rgb:" + f["raw"]]
        base = {}
        for threads in (1, 0):
            e = peer_env(threads)
            if have_im and have_vips:
                base[("im", threads)] = timed(["convert-im6.q16", *raw_in, "null:"], e)
            if have_vips:
                base[("vips", threads)] = timed(["vips", "copy", f["in"], f["out"]], e)
        print(f"{'operation':20} {'thr':>3} {'ours MP/s':>10} {'IM MP/s':>9} {'vips MP/s':>9} "
              f"{'ours/IM':>8} {'ours/vips':>9}")
        for name, (im_args, vips_cmds) in PEERS.items():
            for threads in (1, 0):
                mine = ours.get((name, threads))
                if mine is None:
                    continue
                e = peer_env(threads)
                im = vp = None
                if im_args and have_im and ("im", threads) in base:
                    args = [a.replace("{in2}", "rgb:" + f["in2"]) for a in im_args]
                    if "{in2}" in im_args:
                        args = ["-size", f"{W}x{H}", "-depth", "8"] + args
                    reps = IM_REPEAT if name in REPEAT else 1
                    cmd = ["convert-im6.q16", *raw_in, *(args * reps)]
                    if args[-1] != "info:":
                        cmd.append("null:")
                    try:
                        t = (timed(cmd, e) - base[("im", threads)]) / reps
                        im = MPIX / max(t, 1e-3)
                    except subprocess.CalledProcessError:
                        im = None
                if vips_cmds and have_vips:
                    try:
                        t = 0.0
                        for c in vips_cmds:
                            t += timed(["vips"] + [a.format(**f) for a in c], e)
                        t -= base[("vips", threads)] * len(vips_cmds)
                        vp = MPIX / max(t, 1e-3)
                    except subprocess.CalledProcessError:
                        vp = None
                fmt = lambda v: f"{v:9.1f}" if v else f"{'-':>9}"
                ratio = lambda a, b: f"{a / b:8.2f}" if b else f"{'-':>8}"
                print(f"{name:20} {'all' if threads == 0 else '1':>3} {mine:10.1f} {fmt(im)} {fmt(vp)} "
                      f"{ratio(mine, im)} {ratio(mine, vp):>9}")
        # Thumbnail making: a whole fitted load of a 24-megapixel JPEG into
        # 160 x 120 per image, nothing subtracted.
        if have_vips and ("LoadSize_thumb", 0) in ours:
            for threads in (1, 0):
                e = peer_env(threads)
                mine = ours[("LoadSize_thumb", threads)]
                vt = timed(["vipsthumbnail", f["jpg"], "-s", "160x120", "-o", os.path.join(tmp, "t.jpg")], e, 3)
                it = timed(["convert-im6.q16", "-define", "jpeg:size=320x240", f["jpg"], "-thumbnail", "160x120",
                            "null:"], e, 3) if have_im else None
                ms = lambda v: f"{v * 1000:7.1f} ms" if v else "-"
                print(f"{'thumbnail 160x120':20} {'all' if threads == 0 else '1':>3} ours {MPIX / mine * 1000:7.1f} ms"
                      f"  convert {ms(it)}  vipsthumbnail {ms(vt)}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
