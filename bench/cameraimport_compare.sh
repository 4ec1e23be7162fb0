#!/usr/bin/env bash
# The camera import of the real program as a user meets it, against
# `gphoto2 --get-all-files` of the same camera (bench/camera_fixture.sh:
# 200 pictures of 8 MB), round by round, the order alternating:
# - ours: File / Connect with camera, the erase question answered No, all
#   pictures chosen; from the chooser's OK (Return) until the summary box's
#   frame is mapped, and the CPU of the whole process meanwhile (per thread
#   name in brackets, "window" the widgets' thread; sampled every 50 ms);
# - gphoto2: the command's run into a fresh folder, and its CPU.
# Each round starts the program with fresh settings and data folders.
#   tools/run-with-wm.sh bench/cameraimport_compare.sh build/release/bin/kalvero [ROUNDS]
# OTHER=kalvero runs a second program in each round after the first.
# SMALL=1: the camera of 2,000 small pictures (bench/camera_fixture.sh).
# LOAD=1 runs `stress-ng --cpu 30` beside. COLD=1 drops the camera's files
# from the page cache before each copy (ours: at the chooser's OK), so that
# both read them from the disk as in a first round (else the one that runs
# second reads what the first left cached).
# Each copy starts GAP seconds (default 8) after the previous copy was
# removed: memory freed a while ago costs more to take again than memory
# just freed (a virtual machine gives idle free pages back to its host), and
# the program's copy comes seconds after the removal, the command's at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 rounds=${2:-6}
# shellcheck source=bench/camera_fixture.sh
. "$here/camera_fixture.sh"
maplog=$dir/tools/maplog
[ -x "$maplog" ] || gcc -O2 -o "$maplog" "$here/maplog.c" -lX11
work=$(mktemp -d)
stress=
cleanup() {
  [ -n "$stress" ] && kill "$stress" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "${LOAD:-}" ]; then
  stress-ng --cpu 30 >/dev/null 2>&1 &
  stress=$!
  sleep 5
fi

ms() { echo $(( ($2 - $1) / 1000000 )); }
same() {  # how many of the camera's pictures folder $1 holds equal by cmp
  local f n=0
  for f in "$folder"/*.JPG; do cmp -s "$f" "$1/${f##*/}" && n=$((n + 1)); done
  echo "$n"
}
gap=${GAP:-8}
freed=$(date +%s%N)
settle() {
  local left=$(( freed + gap * 1000000000 - $(date +%s%N) ))
  [ "$left" -le 0 ] || sleep "$(awk -v n="$left" 'BEGIN {printf "%.3f", n / 1e9}')"
}
cold() {
  [ -n "${COLD:-}" ] || return 0
  python3 -c 'import os, sys
for f in sys.argv[1:]:
    fd = os.open(f, os.O_RDONLY); os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED); os.close(fd)' "$folder"/*.JPG
}

gphoto() {
  local peer=$work/peer
  rm -rf "$peer"; mkdir -p "$peer"; sync
  settle
  cold
  local s0 s1
  local v0
  v0=$(vm)
  s0=$(date +%s%N)
  (cd "$peer" && /usr/bin/time -f "%U %S %R %F" -o "$work/gp.time" gphoto2 -q --port "disk:$dir/camera" \
    --camera 'Directory Browse' --get-all-files --force-overwrite >/dev/null 2>&1)
  s1=$(date +%s%N)
  gp_ms=$(ms "$s0" "$s1") gp_cpu=$(awk '{printf "%d", ($1 + $2) * 1000}' "$work/gp.time")
  gp_costs="$(awk '{printf "user %d sys %d ms, faults %d minor %d major", $1 * 1000, $2 * 1000, $3, $4}' "$work/gp.time"); $(reclaimed "$v0" "$(vm)")"
  gp_files=$(same "$peer")
  rm -rf "$peer"
  freed=$(date +%s%N)
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The machine's page reclaim so far: pages scanned by allocating threads,
# by kswapd, and the allocations that stalled for it.
vm() { awk '/^pgscan_direct |^pgscan_kswapd |^allocstall_(normal|movable) /{s[$1] += $2}
  END {print s["pgscan_direct"] + 0, s["pgscan_kswapd"] + 0, s["allocstall_normal"] + s["allocstall_movable"]}' /proc/vmstat; }
reclaimed() {  # before after: the reclaim between
  echo "$1 $2" | awk '{printf "reclaim: %d pages scanned by writers, %d by kswapd, %d stalls", $4 - $1, $5 - $2, $6 - $3}'
}
# user and system ticks, minor and major faults of the process
costs() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12, $13, $8, $10}'; }
threads() {  # tid name ticks, one line per thread
  cat /proc/"$1"/task/*/stat 2>/dev/null | awk '{ i = index($0, " ("); j = match($0, /\) [A-Z] /); name = substr($0, i + 2, j - i - 2); gsub(/ /, "_", name)
         split(substr($0, j + 2), f, " "); print $1, name, f[12] + f[13] }'
}

ours() {
  local run=$work/run
  rm -rf "$run"; mkdir -p "$run/settings" "$run/data" "$run/home"
  printf '[Options]\nCamera=1\nCameraPort=disk:%s\n' "$dir/camera" > "$run/settings/Kalvero.conf"
  KALVERO_SETTINGS_DIR=$run/settings KALVERO_DATA_DIR=$run/data HOME=$run/home "$program" > "$run/program.log" 2>&1 &
  local pid=$! win w q found
  win=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  sleep 3  # the program settles
  box() { for x in $(xdotool search --onlyvisible --name '^Kalvero$' 2>/dev/null); do [ "$x" != "$win" ] && echo "$x"; done | head -1; }
  xdotool windowactivate --sync "$win"; xdotool key --window "$win" alt+f; sleep 0.3; xdotool key h
  w=$(xdotool search --sync --onlyvisible --name 'Choose the camera' | head -1)
  xdotool windowactivate --sync "$w"; xdotool key Return
  until q=$(box); [ -n "$q" ]; do sleep 0.05; done
  xdotool windowactivate --sync "$q"; xdotool key n  # no erasing
  w=$(xdotool search --sync --onlyvisible --name 'Pictures on' | head -1)
  xdotool windowactivate --sync "$w"; sleep 2
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + 100)) $((Y + 100)) click 1; xdotool key ctrl+a
  sync; sleep 1
  "$maplog" > "$work/maps.txt" &
  local mapper=$!
  until grep -q ready "$work/maps.txt" 2>/dev/null; do sleep 0.01; done
  threads "$pid" > "$work/th0.txt"
  (while kill -0 "$pid" 2>/dev/null; do threads "$pid"; sleep 0.05; done > "$work/thlog.txt") &
  local sampler=$!
  local t0 c0 c1
  settle
  cold
  local v0
  v0=$(vm)
  t0=$(date +%s%N) c0=$(ticks "$pid") k0=$(costs "$pid")
  xdotool key Return
  until found=$(box); [ -n "$found" ]; do sleep 0.2; done
  c1=$(ticks "$pid") k1=$(costs "$pid")
  ours_costs="$(echo "$k0 $k1" | awk '{printf "user %d sys %d ms, faults %d minor %d major", ($5 - $1) * 10, ($6 - $2) * 10, $7 - $3, $8 - $4}'); $(reclaimed "$v0" "$(vm)")"
  kill "$mapper" "$sampler" 2>/dev/null || true; wait "$mapper" "$sampler" 2>/dev/null || true
  # The box's frame: its ancestor below the root.
  local root frame=$found parent
  root=$(xwininfo -root | awk '/Window id/{print $4}')
  while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id/{print $4}'); [ "$((parent))" != "$((root))" ]; do
    frame=$parent
  done
  ours_ms=$(ms "$t0" "$(awk -v f=$((frame)) '$2 == f {print $1}' "$work/maps.txt" | tail -1)")
  ours_cpu=$(( (c1 - c0) * 10 ))
  ours_threads=$(awk -v main="$pid" 'FNR == NR {first[$1] = $3; next} NF == 3 {last[$1] = $3; name[$1] = $1 == main ? "window" : $2}
    END {for (t in last) if (last[t] > first[t]) sum[name[t]] += last[t] - first[t]
         for (n in sum) printf "%s%s=%d", sep, n, sum[n] * 10, sep = " "}' "$work/th0.txt" "$work/thlog.txt")
  ours_files=$(same "$(find "$run/home" -name P1000.JPG -printf '%h\n' | head -1)")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$run"
  freed=$(date +%s%N)
}

report() {  # program: the round's line for it beside gphoto2
  echo "round $round $1 ($order, load $(cut -d' ' -f1 /proc/loadavg)): ours $ours_ms ms cpu $ours_cpu ms" \
    "($ours_costs) [$ours_threads] equal files $ours_files; gphoto2 $gp_ms ms cpu $gp_cpu ms ($gp_costs)" \
    "equal files $gp_files;" \
    "ratio $(awk -v a="$ours_ms" -v b="$gp_ms" 'BEGIN {printf "%.2f", a / b}')" \
    "cpu ratio $(awk -v a="$ours_cpu" -v b="$gp_cpu" 'BEGIN {printf "%.2f", a / b}')"
}
# OTHER=kalvero: a second program, run after the first in every round.
for round in $(seq 1 "$rounds"); do
  lines=()
  if [ $((round % 2)) = 0 ]; then gphoto; order="gphoto2 first"; fi
  for p in "$1" ${OTHER:-}; do
    program=$p
    ours
    [ $((round % 2)) = 0 ] || [ "$p" != "$1" ] || { gphoto; order="ours first"; }
    lines+=("$(report "$p")")
  done
  printf '%s\n' "${lines[@]}"
done
