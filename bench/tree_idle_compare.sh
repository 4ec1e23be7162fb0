#!/usr/bin/env bash
# Idle CPU beside gThumb and Geeqie while the shared temporary folder, an
# ancestor of the folder shown (so expanded in each folder tree), changes
# without pause: each program shows a folder of 1,000 pictures on one X
# server under openbox, another process makes and removes a file there
# every PERIOD_MS (default 5) ms, and utime+stime from /proc/PID/stat over
# SECS seconds gives the share of a core. Then Kalvero's system calls per second (strace -c)
# and its stats of /etc/localtime. gThumb and Geeqie are only measured
# (apt-get install gthumb geeqie).
# OLD_BIN, when set, names the program folder of another build, measured
# beside as "before".
#   tools/run-with-wm.sh bash bench/tree_idle_compare.sh   (after a release build)
set -euo pipefail
BIN=${BIN:-build/release/bin}
SECS=${SECS:-60}
PERIOD_MS=${PERIOD_MS:-5}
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
for i in $(seq 0 999); do cp "$WORK/src$((i % 20)).jpg" "$WORK/pictures/p$(printf %04d "$i").jpg"; done
printf '[Computer]\nStartupDir=%s\n' "$WORK/pictures" > "$WORK/settings/Kalvero.conf"
mkdir -p "$WORK/settings-old" "$WORK/data-old"
cp "$WORK/settings/Kalvero.conf" "$WORK/settings-old/"

python3 -c '
import os, sys, time
d = sys.argv[1]
i = 0
while True:
    p = os.path.join(d, "treeidle-churn-%d-%d" % (os.getpid(), i % 4))
    open(p, "w").close()
    os.remove(p)
    i += 1
    time.sleep(float(sys.argv[2]) / 1000)' "$CHURN" "$PERIOD_MS" &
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

# Started, thumbnails made, windows settled.
sleep "${SETTLE:-40}"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
declare -A before
for name in $names; do p=${!name}; before[$p]=$(ticks "$p"); done
sleep "$SECS"
echo "== idle over ${SECS} s, $CHURN changing every $PERIOD_MS ms, 1,000 pictures shown ($(nproc) cores)"
for name in $names; do
  p=${!name}
  used=$(( $(ticks "$p") - ${before[$p]} ))
  echo "$name: $(echo "scale=2; $used * 100 / ($hz * $SECS)" | bc) % of a core ($used ticks)"
done
timeout -s INT 20 strace -qq -c -f -p "$kalvero" -o "$WORK/calls" || true
total=$(awk '$NF == "total" { print $4 }' "$WORK/calls")
echo "kalvero: $(echo "scale=1; ${total:-0} / 20" | bc) system calls a second (strace -c over 20 s)"
sed -n '1,12p' "$WORK/calls"
timeout -s INT 10 strace -qq -f -p "$kalvero" -e trace=stat,newfstatat,statx,access,faccessat2 -o "$WORK/stats" || true
echo "kalvero: $(grep -c /etc/localtime "$WORK/stats" || true) stats of /etc/localtime in 10 s;" \
  "$(grep -c "$CHURN/treeidle-churn" "$WORK/stats" || true) stats or accesses of the changing entries"
