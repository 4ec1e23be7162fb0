#!/usr/bin/env bash
# The camera pane (Options "Camera" 2) of the real program over libgphoto2's
# "Directory Browse" camera on a folder of 200 copies of an 8 MB 12-megapixel
# JPEG without an EXIF thumbnail, as a user meets it: how long the main
# window goes without answering _NET_WM_PING (sent every 10 ms by xping)
# - open_ms: while File/Connect with camera opens the pane and its
#   previews fill in;
# - scroll_ms: while the mouse wheel turns over its pictures (one notch
#   every 0.4 s) and Page Down, End, Page Up and Home move the list.
# Each KALVERO binary given runs with fresh settings and data folders.
#   tools/run-with-wm.sh bench/camerapane_compare.sh build/release/bin/kalvero [OTHER_KALVERO ...]
# The fixture: bench/camera_fixture.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/camera_fixture.sh
. "$here/camera_fixture.sh"
xping=$dir/tools/xping
[ -x "$xping" ] || gcc -O2 -o "$xping" "$here/xping.c" -lX11

longest() { sed -n 's/.*longest \([0-9.]*\) s.*/\1/p' "$1" | awk '{printf "%d", $1 * 1000}'; }

for program in "$@"; do
  run=$(mktemp -d)
  mkdir -p "$run/settings" "$run/data" "$run/home"
  printf '[Options]\nCamera=2\nCameraPort=disk:%s\n' "$dir/camera" > "$run/settings/Kalvero.conf"
  KALVERO_SETTINGS_DIR=$run/settings KALVERO_DATA_DIR=$run/data HOME=$run/home "$program" > "$run/program.log" 2>&1 &
  pid=$!
  win=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  sleep 3  # the program settles
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  "$xping" "$win" 8 > "$run/open.txt" &
  probe=$!
  sleep 0.3
  xdotool key --window "$win" alt+f
  sleep 0.3
  xdotool key --window "$win" h
  wait "$probe"
  # The pane docks on the left: its list lies below the tree.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  list_x=$((X + 120)) list_y=$((Y + HEIGHT * 3 / 4))
  xdotool mousemove "$list_x" "$list_y"
  import -window root "$run/opened.png" 2>/dev/null || true
  "$xping" "$win" 9 > "$run/scroll.txt" &
  probe=$!
  for _ in $(seq 1 10); do xdotool click 5; sleep 0.4; done
  xdotool click 1
  for k in Next End Prior Home; do xdotool key "$k"; sleep 0.4; done
  wait "$probe"
  import -window root "$run/scrolled.png" 2>/dev/null || true
  echo "$program open_ms $(longest "$run/open.txt") scroll_ms $(longest "$run/scroll.txt") (screens in $run)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
