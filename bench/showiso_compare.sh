#!/usr/bin/env bash
# The slide-show ISO image of 300 photographs (about 2 GB) against
# xorriso -as mkisofs -J -R on the same tree; prints the times, ratios and
# peak memory (GNU time). Ours syncs the image before it replaces the
# target, so the peer is timed both alone and followed by `sync` of its
# image.
#   bench/showiso_compare.sh [build/bench/bin]
set -euo pipefail
bin=$(realpath "${1:-build/bench/bin}")
work=${TMPDIR:-/tmp}/kalvero-showiso
tree=$work/tree
mkdir -p "$work/program"
if [ ! -f "$tree/.made" ]; then
  rm -rf "$tree"
  for i in $(seq 0 299); do
    d=$tree/photos/$((2000 + i / 50))
    mkdir -p "$d"
    head -c $((6800000 + i * 1000)) /dev/urandom > "$d/IMG_$i.jpg"
  done
  touch "$tree/.made"
fi
rm -f "$tree/.made.iso"
head -c 100000 /dev/urandom > "$work/program/kvshow"
chmod +x "$work/program/kvshow"
# Warm the page cache for both runs alike.
cat "$tree"/photos/*/* > /dev/null

run() {  # label, command...: best wall time of three in seconds and peak KiB
  local best= peak=
  for _ in 1 2 3; do
    rm -f "$work"/*.iso
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > /dev/null 2>&1
    read -r t m < "$work/time.txt"
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; peak=$m; fi
  done
  echo "$best $peak"
}

read -r ours ourmem < <(run "$bin/browse_ShowIso_bench" --tree="$tree/photos" --iso="$work/show.iso" \
  --program="$work/program")
read -r peer peermem < <(run xorriso -as mkisofs -J -R -o "$work/peer.iso" "$tree/photos")
read -r synced _ < <(run sh -c 'xorriso -as mkisofs -J -R -o "$1/peer.iso" "$2" && sync "$1/peer.iso"' sh "$work" \
  "$tree/photos")
size=$(du -sh "$tree/photos" | cut -f1)
ratio() { awk "BEGIN{printf \"%.2f\", $1/$2}"; }
echo "ISO of 300 photos ($size): ours ${ours} s (peak $((ourmem / 1024)) MiB)"
echo "  xorriso -as mkisofs ${peer} s (peak $((peermem / 1024)) MiB): ratio $(ratio "$ours" "$peer")"
echo "  xorriso -as mkisofs + sync ${synced} s: ratio $(ratio "$ours" "$synced")"
