#!/usr/bin/env bash
# Runs a command on a fresh X server (xvfb-run, 1920x1080 or the size
# KALVERO_SCREEN names, e.g. 1600x900) under the openbox
# window manager, the way a desktop runs the program: window frames,
# stacking and focus exist there and not on the tests' offscreen platform.
# The command sees KALVERO_TEST_WM=openbox. The server takes the first free
# display from :99 up (xvfb-run -a), past those other servers hold. The
# window manager and the command get a home and XDG folders of their own in
# a temporary folder, removed at the end (openbox writes its log into
# ~/.cache).
#   tools/run-with-wm.sh COMMAND [ARGS...]
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 ${KALVERO_SCREEN:-1920x1080}x24" "$0" --inside "$@"
fi
shift
home=$(mktemp -d "${TMPDIR:-/tmp}/kalvero-wm-XXXXXX")
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$home"' EXIT
# The window manager is up once it has announced itself on the root window.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
KALVERO_TEST_WM=openbox "$@"
