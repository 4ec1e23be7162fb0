#!/bin/sh
# The start as a user sees it: process start to the window on the screen and
# to the picture's colour at the middle of the screen, for Kalvero
# (kalvero /edit:FILE) beside Geeqie on the same 24-megapixel magenta JPEG,
# each with fresh user folders and then a second start on the same folders,
# RUNS times (median of each in the last lines). Needs geeqie, xvfb-run,
# xdotool and ImageMagick; runs shared/tools/firstpaint.sh in one Xvfb.
# Run after `make release` (BIN is the folder holding kalvero).
set -eu
BIN=${BIN:-build/release/bin}
RUNS=${RUNS:-3}
PROBE=${PROBE:-../shared/tools/firstpaint.sh}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PHOTO=${PHOTO:-$WORK/mag24.jpg}
[ -f "$PHOTO" ] || convert-im6.q16 -size 6000x4000 plasma:fractal -fill '#e020e0' -colorize 80% -quality 92 "$PHOTO"
KALVERO=$(cd "$BIN" && pwd)/kalvero
PROBE=$(cd "$(dirname "$PROBE")" && pwd)/$(basename "$PROBE")
cat > "$WORK/run.sh" <<EOF
#!/bin/sh
# One program, fresh folders then a second start: "name start window MS picture MS".
one() {
  name=\$1; shift
  home=\$(mktemp -d "$WORK/home.XXXX")
  for start in fresh second; do
    printf '%s %s ' "\$name" "\$start"
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="\$home" CROP="\${CROP:-}" "$PROBE" "\$@"
    sleep 0.5
  done
}
i=0
while [ \$i -lt $RUNS ]; do
  one kalvero "$KALVERO" "/edit:$PHOTO"
  # Geeqie's first window is 720 x 540 at the top left: probed in its picture.
  CROP=100x100+430+198 one geeqie geeqie "$PHOTO"
  i=\$((i + 1))
done
EOF
chmod +x "$WORK/run.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$WORK/run.sh" | tee "$WORK/out"
echo "== medians (ms)"
for name in kalvero geeqie; do
  for start in fresh second; do
    w=$(awk -v n=$name -v s=$start '$1 == n && $2 == s {print $4}' "$WORK/out" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    p=$(awk -v n=$name -v s=$start '$1 == n && $2 == s {print $6}' "$WORK/out" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "$name $start: window $w picture $p"
  done
done
