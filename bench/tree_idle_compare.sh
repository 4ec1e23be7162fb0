#!/usr/bin/env bash
# Idle CPU beside gThumb and Geeqie while folders around the one shown
# change without pause: each program shows a folder of N (default 1,000)
# pictures on one X server under openbox while another process changes,
# by MODE:
# - ancestor (default): the shared temporary folder, an ancestor of the
#   folder shown (so expanded in each folder tree), gets a file made and
#   removed every PERIOD_MS (default 5) ms;
# - parent: the shown folder's parent (expanded in the tree) gains a file
#   and a folder and loses them again, five times a second (PERIOD_MS 100,
#   a gain or a loss at each);
# - parentfile: the shown folder's parent gains and loses a file only,
#   every PERIOD_MS (default 5) ms;
# - shown: pictures arrive in the shown folder, as from a download or a
#   tethered camera: a JPEG made or removed every PERIOD_MS (default 5) ms,
#   named after the others (the folder's end).
# utime+stime from /proc/PID/stat over SECS seconds, from SETTLE seconds
# after the start, gives each program's share of a core (one run, the
# machine's load said beside). Then Kalvero's system calls per second
# (strace -c), its stats of /etc/localtime, and its rewrites of its settings
# file over 10 s (renames onto Kalvero.conf, fdatasync calls).
# gThumb and Geeqie are only measured (apt-get install gthumb geeqie).
# OLD_BIN, when set, names the program folder of another build, measured
# beside as "before".
#   tools/run-with-wm.sh bash bench/tree_idle_compare.sh   (after a release build)
#   MODE=shown tools/run-with-wm.sh bash bench/tree_idle_compare.sh
#   MODE=shown N=200 PERIOD_MS=50 SECS=10 ... (the settings file while pictures arrive)
set -euo pipefail
BIN=${BIN:-build/release/bin}
MODE=${MODE:-ancestor}
N=${N:-1000}
case "$MODE" in
  ancestor) : "${PERIOD_MS:=5}" "${SECS:=60}" "${SETTLE:=40}" ;;
  parent) : "${PERIOD_MS:=100}" "${SECS:=30}" "${SETTLE:=20}" ;;
  parentfile) : "${PERIOD_MS:=5}" "${SECS:=30}" "${SETTLE:=20}" ;;
  shown) : "${PERIOD_MS:=5}" "${SECS:=60}" "${SETTLE:=40}" ;;
  *) echo "MODE is ancestor, parent, parentfile or shown" >&2; exit 2 ;;
esac
CHURN=${CHURN:-${TMPDIR:-/tmp}}
WORK=$(mktemp -d "$CHURN/treeidle.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
  rm -f "$CHURN"/treeidle-churn-*
}
trap cleanup EXIT
mkdir -p "$WORK/pictures" "$WORK/settings" "$WORK/data" "$WORK/home"
for i in $(seq 0 19); do
  convert-im6.q16 -size 1024x768 "plasma:fractal" -seed "$i" -quality 85 "$WORK/src$i.jpg" 2>/dev/null ||
    convert-im6.q16 -size 1024x768 "xc:rgb($((i * 12)),90,160)" "$WORK/src$i.jpg"
done
for i in $(seq 0 $((N - 1))); do cp "$WORK/src$((i % 20)).jpg" "$WORK/pictures/p$(printf %04d "$i").jpg"; done
printf '[Computer]\nStartupDir=%s\n' "$WORK/pictures" > "$WORK/settings/Kalvero.conf"
mkdir -p "$WORK/settings-old" "$WORK/data-old"
cp "$WORK/settings/Kalvero.conf" "$WORK/settings-old/"

case "$MODE" in
  ancestor) where=$CHURN what="a file made and removed every $PERIOD_MS ms" ;;
  parent) where=$WORK what="a file and a folder gained or lost every $PERIOD_MS ms" ;;
  parentfile) where=$WORK what="a file gained or lost every $PERIOD_MS ms" ;;
  shown) where=$WORK/pictures what="a JPEG made or removed every $PERIOD_MS ms" ;;
esac
python3 -c '
import os, shutil, sys, time
mode, d, period, first, src = sys.argv[1], sys.argv[2], float(sys.argv[3]) / 1000, int(sys.argv[4]), sys.argv[5]
i = 0
while True:
    if mode == "ancestor":
        p = os.path.join(d, "treeidle-churn-%d-%d" % (os.getpid(), i % 4))
        open(p, "w").close()
        os.remove(p)
    elif mode in ("parent", "parentfile"):
        f, g = os.path.join(d, "churn-file"), os.path.join(d, "churn-folder")
        if i % 2 == 0:
            open(f, "w").close()
            if mode == "parent":
                os.mkdir(g)
        else:
            os.remove(f)
            if mode == "parent":
                os.rmdir(g)
    else:
        p = os.path.join(d, "p%04d.jpg" % (first + i // 2 % 4))
        if i % 2 == 0:
            shutil.copyfile(src, p)
        else:
            os.remove(p)
    i += 1
    time.sleep(period)' "$MODE" "$where" "$PERIOD_MS" "$N" "$WORK/src0.jpg" &
pids+=($!)

KALVERO_SETTINGS_DIR="$WORK/settings" KALVERO_DATA_DIR="$WORK/data" "$BIN/kalvero" >/dev/null 2>&1 &
kalvero=$!
pids+=($kalvero)
names="kalvero gthumb geeqie"
if [ -n "${OLD_BIN:-}" ]; then
  KALVERO_SETTINGS_DIR="$WORK/settings-old" KALVERO_DATA_DIR="$WORK/data-old" "$OLD_BIN/kalvero" >/dev/null 2>&1 &
  before_build=$!
  pids+=($before_build)
  names="kalvero before_build gthumb geeqie"
fi
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache" \
  gthumb "$WORK/pictures" >/dev/null 2>&1 &
gthumb=$!
pids+=($gthumb)
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache" \
  geeqie "$WORK/pictures" >/dev/null 2>&1 &
geeqie=$!
pids+=($geeqie)

# Started, thumbnails made, windows settled (counted from Kalvero's window).
xdotool search --sync --onlyvisible --pid "$kalvero" >/dev/null 2>&1 || true
sleep "$SETTLE"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
declare -A before
load0=$(cut -d' ' -f1 /proc/loadavg)
for name in $names; do p=${!name}; before[$p]=$(ticks "$p"); done
sleep "$SECS"
echo "== idle over ${SECS} s from ${SETTLE} s after the window came, $where: $what, $N pictures shown" \
  "($(nproc) cores, load $load0 to $(cut -d' ' -f1 /proc/loadavg))"
for name in $names; do
  p=${!name}
  used=$(( $(ticks "$p") - ${before[$p]} ))
  echo "$name: $(echo "scale=2; $used * 100 / ($hz * $SECS)" | bc) % of a core," \
    "$(echo "scale=1; $used * 1000 / ($hz * $SECS)" | bc) per mille ($used ticks)"
done
timeout -s INT 20 strace -qq -c -f -p "$kalvero" -o "$WORK/calls" || true
total=$(awk '$NF == "total" { print $4 }' "$WORK/calls")
echo "kalvero: $(echo "scale=1; ${total:-0} / 20" | bc) system calls a second (strace -c over 20 s)"
sed -n '1,12p' "$WORK/calls"
timeout -s INT 10 strace -qq -f -p "$kalvero" -e trace=stat,newfstatat,statx,access,faccessat2 -o "$WORK/stats" || true
echo "kalvero: $(grep -c /etc/localtime "$WORK/stats" || true) stats of /etc/localtime in 10 s;" \
  "$(grep -c "$CHURN/treeidle-churn" "$WORK/stats" || true) stats or accesses of the changing entries"
timeout -s INT 10 strace -qq -f -p "$kalvero" -e trace=rename,renameat,renameat2,fdatasync -o "$WORK/writes" || true
echo "kalvero: $(grep -E 'rename' "$WORK/writes" | grep -c 'Kalvero.conf"' || true) renames onto Kalvero.conf," \
  "$(grep -c fdatasync "$WORK/writes" || true) fdatasync calls in 10 s"
