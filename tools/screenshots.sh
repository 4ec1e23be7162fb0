#!/usr/bin/env bash
# Screenshots of kalvero under xvfb-run (1600x900) on fresh settings, in
# English and German: the main window, the toolbar context menu, the
# customisation dialog and the about box (opened through Extras > Help; the
# positions are those of that screen size).
# Usage: tools/screenshots.sh <kalvero> <out folder>
set -euo pipefail
program=$1
out=$(realpath -m "$2")
mkdir -p "$out"
for lang in en de; do
  work=$(mktemp -d)
  mkdir -p "$work/settings" "$work/data"
  [ "$lang" = de ] && printf '[Options]\nLanguage=7\n' >"$work/settings/Kalvero.conf"
  KALVERO_SETTINGS_DIR="$work/settings" KALVERO_DATA_DIR="$work/data" \
    xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
      "$0" & pid=$!
      sleep 4
      import -window root "$1/main-$2.png"
      xdotool mousemove 100 67 click 3; sleep 0.7
      import -window root "$1/toolbarmenu-$2.png"
      xdotool key Escape; sleep 0.3
      xdotool mousemove 325 8 click 1; sleep 0.5
      xdotool mousemove 344 315 click 1; sleep 0.5
      xdotool mousemove 593 381 click 1; sleep 1
      import -window root "$1/about-$2.png"
      xdotool key Escape; sleep 0.3
      xdotool mousemove 325 8 click 1; sleep 0.5
      xdotool mousemove 344 315 click 1; sleep 0.5
      xdotool mousemove 583 359 click 1; sleep 1
      import -window root "$1/customize-$2.png"
      xdotool key Escape; sleep 0.3
      kill $pid; wait $pid || true' "$program" "$out" "$lang" 2>&1 | grep -v propagateSizeHints || true
  rm -rf "$work"
done
