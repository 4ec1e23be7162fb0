#!/usr/bin/env bash
# Runs every test program once as a whole: one process for all its tests, in
# their order, without a filter, so that a test that depends on what an
# earlier one left behind (the environment, a locale, a file, a setting)
# fails here. The programs run side by side; each one's output is kept in
# <build>/whole/<program>.log.
#   tools/run-whole-programs.sh [build folder] [programs at once]
set -uo pipefail
build=$(cd "${1:-build/test}" && pwd)
jobs=${2:-$(nproc)}
logs="$build/whole"
rm -rf "$logs"
mkdir -p "$logs"

run_one() {
  local build=$1 logs=$2 program=$3 started rc
  started=$(date +%s)
  # The working folder and platform ctest gives the same programs.
  (cd "$build/tests" && QT_QPA_PLATFORM=offscreen timeout 1800 "$build/bin/$program") >"$logs/$program.log" 2>&1
  rc=$?
  echo "$rc $(($(date +%s) - started))" >"$logs/$program.rc"
}
export -f run_one

find "$build/bin" -maxdepth 1 -type f -name '*_tests' -printf '%f\n' | sort |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$build" "$logs" {}

failed=0
for rcfile in "$logs"/*.rc; do
  program=$(basename "$rcfile" .rc)
  read -r rc seconds <"$rcfile"
  if [ "$rc" -eq 0 ]; then
    echo "whole run: $program passed (${seconds} s)"
  else
    failed=1
    echo "whole run: $program FAILED with $rc (${seconds} s); log: $logs/$program.log"
    grep -E '^\[  FAILED  \] [A-Za-z_0-9/]+\.|^\[  ENV     \]' "$logs/$program.log" | sort -u | sed 's/^/    /'
  fi
done
exit $failed
