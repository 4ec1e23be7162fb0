#!/usr/bin/env bash
# The camera pane (Options "Camera" 2) of the real program over libgphoto2's
# "Directory Browse" camera on a folder of 200 copies of an 8 MB 12-megapixel
# JPEG without an EXIF thumbnail, as a user meets it: how long the main
# window goes without answering _NET_WM_PING (sent every 10 ms by xping)
# - open_ms: while File/Connect with camera opens the pane and its
#   previews fill in;
# - scroll_ms: while the mouse wheel turns over its pictures (one notch
#   every 0.4 s) and Page Down, End, Page Up and Home move the list;
# - fill_ms: in a run of its own, the pane opened and its first previews
#   shown, how long after End the rows then in view take to show their
#   previews (the list's part of the screen, taken every 0.1 s, changes
#   for the last time; it then stays for STILL seconds, default 6).
#   TURNS=n turns the wheel n notches over the list (one every 0.1 s)
#   before End; FILL=n measures fill_ms alone, n runs per program.
# Each KALVERO binary given runs with fresh settings and data folders.
# LOAD=1 runs `stress-ng --cpu 30` beside. CARD=1 shows the memory-card
# pane instead (Options "Camera" 0) over the same folder, bound in a mount
# namespace of the program's own onto a folder whose disk reads as
# removable there.
#   tools/run-with-wm.sh bench/camerapane_compare.sh build/release/bin/kalvero [OTHER_KALVERO ...]
# The fixture: bench/camera_fixture.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/camera_fixture.sh
. "$here/camera_fixture.sh"
xping=$dir/tools/xping
[ -x "$xping" ] || gcc -O2 -o "$xping" "$here/xping.c" -lX11

longest() { sed -n 's/.*longest \([0-9.]*\) s.*/\1/p' "$1" | awk '{printf "%d", $1 * 1000}'; }
stress=
trap '[ -z "$stress" ] || kill "$stress" 2>/dev/null || true' EXIT
if [ -n "${LOAD:-}" ]; then
  stress-ng --cpu 30 >/dev/null 2>&1 &
  stress=$!
  sleep 5
fi
card() {  # program: runs it with the camera folder as a removable card
  local disk
  disk=$(awk '$5 == "/" {print $(NF - 1)}' /proc/self/mountinfo | sed 's|^/dev/||; s|[0-9]*$||' | head -1)
  echo 1 > "$dir/removable"
  mkdir -p "$dir/card"
  exec unshare -m sh -c 'mount --bind "$1/camera" "$1/card" && mount --bind "$1/removable" "/sys/block/$2/removable" &&
    exec "$3"' sh "$dir" "$disk" "$1"
}
start() {  # program run: starts it on the camera, sets pid and win
  mkdir -p "$2/settings" "$2/data" "$2/home"
  if [ -n "${CARD:-}" ]; then
    printf '[Options]\nCamera=0\n' > "$2/settings/Kalvero.conf"
    (KALVERO_SETTINGS_DIR=$2/settings KALVERO_DATA_DIR=$2/data HOME=$2/home card "$1") > "$2/program.log" 2>&1 &
  else
    printf '[Options]\nCamera=2\nCameraPort=disk:%s\n' "$dir/camera" > "$2/settings/Kalvero.conf"
    KALVERO_SETTINGS_DIR=$2/settings KALVERO_DATA_DIR=$2/data HOME=$2/home "$1" > "$2/program.log" 2>&1 &
  fi
  pid=$!
  win=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  sleep 3  # the program settles
  xdotool windowactivate --sync "$win" 2>/dev/null || true
}
# The list's part of the screen as it is now (a digest).
shot() { import -window root -crop "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
fill() {
  local run=$2 geometry t0 last now sum prev=""
  start "$1" "$run"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The list: the lower left of the window, where the pane docks.
  geometry=$((WIDTH / 2 - 40))x$((HEIGHT * 3 / 10 - 20))+$((X + 8))+$((Y + HEIGHT * 7 / 10))
  local before still=0 sum
  before=$(shot "$geometry") prev=$before t0=$(date +%s)
  xdotool key --window "$win" alt+f; sleep 0.3; xdotool key --window "$win" h
  # On a busy machine the pane may take seconds to open: the click and End
  # wait until its list stands there (changed, then still for a second), or
  # they go to the window's other panes.
  while [ $still -lt 10 ] && [ $(( $(date +%s) - t0 )) -lt 60 ]; do
    sleep 0.1
    sum=$(shot "$geometry")
    if [ "$sum" != "$prev" ]; then prev=$sum still=0; elif [ "$sum" != "$before" ]; then still=$((still + 1)); fi
  done
  xdotool mousemove $((X + 120)) $((Y + HEIGHT * 3 / 4)) click 1
  sleep 2  # the first previews come
  for _ in $(seq 1 "${TURNS:-0}"); do xdotool click 5; sleep 0.1; done
  xdotool key End
  t0=$(date +%s%N) last=$t0
  while now=$(date +%s%N); [ $(( (now - last) / 1000000 )) -lt $(( ${STILL:-6} * 1000 )) ]; do
    sum=$(shot "$geometry")
    if [ "$sum" != "$prev" ]; then prev=$sum last=$now; fi
    [ $(( (now - t0) / 1000000000 )) -gt 120 ] && break
    sleep 0.1
  done
  import -window root "$run/filled.png" 2>/dev/null || true
  fill_ms=$(( (last - t0) / 1000000 ))
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

if [ -n "${FILL:-}" ]; then
  for i in $(seq 1 "$FILL"); do
    for program in "$@"; do
      run=$(mktemp -d)
      fill "$program" "$run"
      echo "$program run $i fill_ms $fill_ms (turns ${TURNS:-0}, load $(cut -d' ' -f1 /proc/loadavg); screen $run/filled.png)"
    done
  done
  exit 0
fi
for program in "$@"; do
  run=$(mktemp -d)
  start "$program" "$run"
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
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  fill "$program" "$run/fill"
  echo "$program open_ms $(longest "$run/open.txt") scroll_ms $(longest "$run/scroll.txt") fill_ms $fill_ms" \
    "(load $(cut -d' ' -f1 /proc/loadavg); screens in $run)"
done
