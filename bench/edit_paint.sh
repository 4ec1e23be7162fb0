#!/usr/bin/env bash
# The start with "/edit:<24-megapixel JPEG>" to the first painted picture
# (fresh settings and data folders each run, under xvfb-run), then a tool's
# OK to the view's first paint. Usage: bench/edit_paint.sh <build dir> <jpeg> [runs]
set -euo pipefail
dir=$1
jpeg=$2
runs=${3:-5}
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  for i in $(seq "$2"); do
    work=$(mktemp -d)
    KALVERO_SETTINGS_DIR=$work/s KALVERO_DATA_DIR=$work/d XDG_DATA_HOME=$work/x KV_EDIT="$1" \
      KV_T0=$(date +%s%N) "$0" 2>/dev/null
    rm -rf "$work"
  done' "$dir/bin/startup_kalvero" "$jpeg" "$runs"
"$dir/bin/toolok_kalvero" 2>/dev/null
