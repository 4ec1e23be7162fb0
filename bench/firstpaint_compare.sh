#!/bin/sh
# The start as a user sees it: process start to the window on the screen and
# to the picture's colour at the middle of the screen, for Kalvero
# (kalvero /edit:FILE) beside Geeqie on the same 24-megapixel magenta JPEG,
# each with fresh user folders and then a second start on the same folders,
# RUNS times (median of each in the last lines). Two probes in one Xvfb:
# shared/tools/firstpaint.sh (xdotool and a full-screen `import` a poll, the
# way the issue measures) and firstpaint_probe.c (a 20 x 20 grab every
# millisecond, which shows the times between that probe's polls). Needs
# geeqie, xvfb-run, xdotool, ImageMagick and a C compiler with libX11.
# Run after `make release` (BIN is the folder holding kalvero).
set -eu
BIN=${BIN:-build/release/bin}
RUNS=${RUNS:-3}
PROBE=${PROBE:-../shared/tools/firstpaint.sh}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PHOTO=${PHOTO:-$WORK/mag24.jpg}
[ -f "$PHOTO" ] || convert-im6.q16 -size 6000x4000 plasma:fractal -fill '#e020e0' -colorize 80% -quality 92 "$PHOTO"
cc -O2 -o "$WORK/fine" "$HERE/firstpaint_probe.c" -lX11
KALVERO=$(cd "$BIN" && pwd)/kalvero
PROBE=$(cd "$(dirname "$PROBE")" && pwd)/$(basename "$PROBE")
cat > "$WORK/run.sh" <<EOF2
#!/bin/sh
# One program, fresh folders then a second start: "probe name start window MS picture MS".
one() {
  probe=\$1; name=\$2; shift 2
  home=\$(mktemp -d "$WORK/home.XXXX")
  for start in fresh second; do
    printf '%s %s %s ' "\$probe" "\$name" "\$start"
    if [ "\$probe" = shared ]; then
      env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="\$home" CROP="\${CROP:-}" "$PROBE" "\$@"
    else
      env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="\$home" "$WORK/fine" "\$@"
    fi
    sleep 0.5
  done
}
i=0
while [ \$i -lt $RUNS ]; do
  for probe in shared fine; do
    one \$probe kalvero "$KALVERO" "/edit:$PHOTO"
    # Geeqie's first window is 720 x 540 at the top left: probed in its picture.
    CROP=100x100+430+198 PX=480 PY=248 one \$probe geeqie geeqie "$PHOTO"
  done
  i=\$((i + 1))
done
EOF2
chmod +x "$WORK/run.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$WORK/run.sh" | tee "$WORK/out"
echo "== medians (ms)"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for probe in shared fine; do
  for name in kalvero geeqie; do
    for start in fresh second; do
      w=$(awk -v p=$probe -v n=$name -v s=$start '$1 == p && $2 == n && $3 == s {print $5}' "$WORK/out" | median)
      p=$(awk -v p=$probe -v n=$name -v s=$start '$1 == p && $2 == n && $3 == s {print $7}' "$WORK/out" | median)
      echo "$probe probe, $name $start: window $w picture $p"
    done
  done
done
