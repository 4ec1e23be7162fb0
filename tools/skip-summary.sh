#!/usr/bin/env bash
# One line about the tests a run skipped, from the log the test programs
# write (KALVERO_SKIP_LOG): how many, and why.
log="$1"
[ -s "$log" ] || { echo "make test: no test skipped"; exit 0; }
sort -u "$log" | awk -F '\t' '
  {
    n++
    if (split($2, part, ": ") < 2) { kind = "other"; what = $2 }
    else { kind = part[1]; what = substr($2, length(kind) + 3) }
    count[kind]++
    if (kind == "tool missing" || kind == "not possible here") {
      if (!((kind, what) in seen)) { seen[kind, what] = 1; items[kind] = items[kind] (items[kind] == "" ? "" : ", ") what }
    }
  }
  END {
    line = "make test: " n " test" (n == 1 ? "" : "s") " skipped:"
    sep = " "
    if ("corpus not found" in count) {
      line = line sep count["corpus not found"] " corpus not found (../shared/corpus or KALVERO_CORPUS)"; sep = "; "
    }
    for (k in count) {
      if (k == "corpus not found") continue
      line = line sep count[k] " " k (k in items ? " (" items[k] ")" : ""); sep = "; "
    }
    print line " (KALVERO_STRICT=1 fails a missing corpus, tool or feature)"
  }'
