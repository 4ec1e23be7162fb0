#!/usr/bin/env bash
# Fails when the tests' temporary folder (or the home folder they ran with)
# is not empty after the run: every test removes what it made, in this
# process and in the ones it starts.
#   tools/check-temp-leftovers.sh <folder> [what it is, "temporary folder"]
set -euo pipefail
folder=${1:?the tests\' temporary folder}
what=${2:-temporary folder}
left=$(find "$folder" -mindepth 1 -maxdepth 2 | sort)
if [ -n "$left" ]; then
  echo "left in the $what $folder after the tests:"
  echo "$left" | sed 's/^/    /' | head -50
  exit 1
fi
echo "$what $folder: nothing left"
