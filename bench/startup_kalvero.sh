#!/usr/bin/env bash
# Process start to the main window's first paint under xvfb-run, on a fresh
# settings and data folder each run. Usage: bench/startup_kalvero.sh <build dir> [runs]
set -euo pipefail
bin=$1/bin/startup_kalvero
runs=${2:-5}
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  for i in $(seq "$1"); do
    work=$(mktemp -d)
    KALVERO_SETTINGS_DIR=$work/s KALVERO_DATA_DIR=$work/d KV_T0=$(date +%s%N) "$0" 2>/dev/null
    rm -rf "$work"
  done' "$bin" "$runs"
