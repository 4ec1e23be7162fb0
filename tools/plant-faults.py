#!/usr/bin/env python3
"""Plants one-line faults one at a time and tells which ones the tests catch.

    tools/plant-faults.py FAULTS.tsv [--build build/test] [--jobs 4] [--timeout 600] [--only N,M]

Each line of the table (tab-separated; '#' starts a comment line):

    file <TAB> original text <TAB> replacement <TAB> test target [<TAB> gtest filter]

The original text must occur exactly once in the file. For each fault the
file is changed, the test target alone is built and its tests run (with the
filter, or all of them); the file is put back before the next fault, also
when the run is interrupted. In the texts, \\t and \\n stand for a tab and a
newline. A fault whose tests fail (or hang past the timeout) is caught; one
that does not build is reported apart and counts as neither.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def unescape(text):
    return text.replace("\\t", "\t").replace("\\n", "\n")


def read_table(path):
    faults = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) not in (4, 5):
                sys.exit(f"{path}:{number}: expected 4 or 5 tab-separated columns, got {len(cols)}")
            faults.append({
                "line": number,
                "file": cols[0],
                "original": unescape(cols[1]),
                "replacement": unescape(cols[2]),
                "target": cols[3],
                "filter": cols[4] if len(cols) == 5 else "",
            })
    return faults


def run(cmd, timeout, env=None):
    """(return code, output tail); None as the code on a timeout."""
    proc = subprocess.Popen(cmd, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                            start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode(errors="replace")[-3000:]
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        return None, out.decode(errors="replace")[-3000:]


def plant(fault, args):
    path = os.path.join(ROOT, fault["file"])
    with open(path, encoding="utf-8") as f:
        text = f.read()
    count = text.count(fault["original"])
    if count != 1:
        return "bad table", f"the original text occurs {count} times in {fault['file']}"
    try:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(fault["original"], fault["replacement"]))
        code, out = run(["cmake", "--build", args.build, "-j", str(args.jobs), "--target", fault["target"]],
                        args.timeout)
        if code != 0:
            return "not built", out
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        cmd = [os.path.join(args.build, "bin", fault["target"])]
        if fault["filter"]:
            cmd.append("--gtest_filter=" + fault["filter"])
        code, out = run(cmd, args.timeout, env)
        if code is None:
            return "caught (timeout)", out
        return ("caught" if code != 0 else "NOT CAUGHT"), out
    finally:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)  # a new time, so the next build takes it again


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("table")
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=int, default=600)
    parser.add_argument("--only", default="", help="line numbers of the table, comma-separated")
    parser.add_argument("--verbose", action="store_true", help="print the tail of each run's output")
    args = parser.parse_args()
    args.build = os.path.join(ROOT, args.build)
    faults = read_table(args.table)
    if args.only:
        wanted = {int(n) for n in args.only.split(",")}
        faults = [f for f in faults if f["line"] in wanted]
    # An interrupt still restores the planted file (the finally above).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    tally = {}
    touched = set()
    for fault in faults:
        started = time.monotonic()
        verdict, out = plant(fault, args)
        touched.add(fault["target"])
        tally[verdict.split(" ")[0]] = tally.get(verdict.split(" ")[0], 0) + 1
        where = f"{fault['file']}: {fault['original'].strip()[:60]!r} -> {fault['replacement'].strip()[:60]!r}"
        print(f"{verdict:17} line {fault['line']:3} {where} ({time.monotonic() - started:.0f} s)", flush=True)
        if args.verbose or verdict in ("not built", "bad table"):
            print("    " + out.strip().replace("\n", "\n    ")[-1500:], flush=True)
    # The last build left the targets with a planted fault: build them back.
    for target in sorted(touched):
        run(["cmake", "--build", args.build, "-j", str(args.jobs), "--target", target], args.timeout)
    caught = tally.get("caught", 0)
    missed = tally.get("NOT", 0)
    print(f"caught {caught} of {caught + missed}" +
          "".join(f", {v} {k}" for k, v in sorted(tally.items()) if k not in ("caught", "NOT")))
    return 0 if missed == 0 and tally.get("bad", 0) == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
