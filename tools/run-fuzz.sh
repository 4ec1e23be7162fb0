#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz (or those named after SECONDS) for
# SECONDS seconds (default 30), up to
# JOBS at a time, each seeded from the image corpus (KALVERO_CORPUS, default
# ../shared/corpus) and its own growing corpus in build/fuzz/corpus/<target>.
# Inputs that crash, leak or hang land in build/fuzz/crashes/. Exits non-zero
# when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
JOBS=${JOBS:-$(nproc)}
CORPUS=${KALVERO_CORPUS:-../shared/corpus}
OUT=build/fuzz
BIN=$OUT/bin
[ -d "$CORPUS" ] || { echo "run-fuzz: no corpus at $CORPUS" >&2; exit 1; }
mkdir -p "$OUT/corpus" "$OUT/crashes" "$OUT/logs" "$OUT/seeds/mte" "$OUT/seeds/mkx"

# Seed mask figure files: one of every figure kind, CR LF and LF.
printf 'INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:258,CNT:2\r\n10.000000,20.000000\r\n110.000000,70.000000\r\n' \
  > "$OUT/seeds/mkx/rect.mkx"
printf 'INV:1\nBLUR:3\nELEMS:4\nTYP:3,CNT:4\n0,0\n60,40\n70,20\n70,20\nTYP:4,CNT:3\n0,0\n50,0\n255,0\nTYP:261,CNT:4\n3,7\n40,7\n5,8\n9,8\nTYP:257,CNT:3\n1.5,2\n30,4\n10,40\n' \
  > "$OUT/seeds/mkx/mixed.mkx"

# Seed collections for the mini-image reader: records of
# key length (LE32), key and NUL, JPEG length (LE32), JPEG bytes.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
n=0
while IFS= read -r jpg; do
  key="IMG$n.JPG_(2024:01:01 12:00:00)"
  { le32 $((${#key} + 1)); printf '%s\0' "$key"; le32 "$(stat -c %s "$jpg")"; cat "$jpg"; } \
    > "$OUT/seeds/mte/seed$n.mte"
  n=$((n + 1))
done < <(find "$CORPUS/jpeg" -type f -iname '*.jp*g' -size -24k | sort | head -n 8)

# Seed filter plug-in files: a DLL with two PiPL resources, a PiPL alone and
# an ELF program carrying a ".pipl" section.
mkdir -p "$OUT/seeds/pipl"
if [ -x "$BIN/pipl_seeds" ]; then
  "$BIN/pipl_seeds" "$OUT/seeds/pipl" && cp "$BIN/pipl_seeds" "$OUT/seeds/pipl/elf.8bf"
fi

# Seed program files, each written by the program's own writer.
if [ -x "$BIN/program_seeds" ]; then
  rm -rf "$OUT/seeds/program" && "$BIN/program_seeds" "$OUT/seeds/program"
fi

# Seed script packages: scripts with catalogue headers, a folder, a link.
mkdir -p "$OUT/seeds/zip"
python3 - "$OUT/seeds/zip" <<'PY'
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out + "/pack.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("a.js", "// KXSubmenu=Tools\n// KXName=Run\nKX_GetImageWidth();\n")
    z.writestr("sub/", "")
    z.writestr("sub/b.vbs", "' KXSubmenu=\n' KXName=Top\n")
    link = zipfile.ZipInfo("sub/link.js")
    link.external_attr = (0o120777 << 16)
    link.create_system = 3
    z.writestr(link, "../../outside.js")
with zipfile.ZipFile(out + "/stored.zip", "w", zipfile.ZIP_STORED) as z:
    z.writestr("c.js", "// KXName=Plain\n")
PY

# Seed VBScript texts: the tests' script files and the scripts of the
# interpreter's test tables (the first string of each row); the decoder's
# seeds are the same scripts encoded.
rm -rf "$OUT/seeds/vbs" "$OUT/seeds/vbe" && mkdir -p "$OUT/seeds/vbs"
find tests -name '*.vbs' -exec cp {} "$OUT/seeds/vbs/" \;
python3 - "$OUT/seeds/vbs" tests/editor/automation/vbscript/*_test.cpp <<'PY'
import ast, re, sys
out = sys.argv[1]
row = re.compile(r'^\s*\{("(?:[^"\\]|\\.)*"(?:\s*"(?:[^"\\]|\\.)*")*)\s*,', re.M)
n = 0
for path in sys.argv[2:]:
    for m in row.finditer(open(path, encoding="utf-8").read()):
        parts = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1))
        try:
            text = "".join(ast.literal_eval('b"' + p + '"').decode("latin-1") for p in parts)
        except (ValueError, SyntaxError):
            continue
        open("%s/row%04d.vbs" % (out, n), "wb").write(text.encode("latin-1"))
        n += 1
PY
if [ -x "$BIN/vbs_seeds" ]; then
  "$BIN/vbs_seeds" "$OUT/seeds/vbe" "$OUT"/seeds/vbs/*.vbs
fi

seeds() {
  case "$1" in
    bmp_fuzz) echo "$CORPUS/bmp" ;;
    png_fuzz) echo "$CORPUS/png" ;;
    tiff_fuzz) echo "$CORPUS/tiff" ;;
    jp2_fuzz) echo "$CORPUS/jp2" ;;
    jpeg_fuzz | jpegblob_fuzz | jpegxform_fuzz | markers_fuzz | exif_fuzz) echo "$CORPUS/jpeg" ;;
    getsize_fuzz) echo "$CORPUS/bmp $CORPUS/jpeg $CORPUS/png $CORPUS/tiff $CORPUS/jp2" ;;
    mini_fuzz) echo "$OUT/seeds/mte" ;;
    mkx_fuzz) echo "$OUT/seeds/mkx" ;;
    huffpack_fuzz) echo "$CORPUS/bmp" ;;
    pipl_fuzz) echo "$OUT/seeds/pipl" ;;
    strings_fuzz) echo "editor/resources" ;;
    scriptzip_fuzz) echo "$OUT/seeds/zip" ;;
    vbslexer_fuzz | vbsparser_fuzz | vbsrun_fuzz) echo "$OUT/seeds/vbs" ;;
    vbsdecode_fuzz) echo "$OUT/seeds/vbe $OUT/seeds/vbs" ;;
    *) if [ -d "$OUT/seeds/program/$1" ]; then echo "$OUT/seeds/program/$1"; else echo "$CORPUS"; fi ;;
  esac
}

# Inputs that once failed, kept in fuzz/regress/<target>, run first.
regress() { [ -d "fuzz/regress/$1" ] && echo "fuzz/regress/$1"; true; }

# Packages are unpacked to disk: keep their expansion small.
max_len() { case "$1" in scriptzip_fuzz) echo 65536 ;; vbs*_fuzz) echo 16384 ;; *) echo 1048576 ;; esac; }

run_one() {
  local t=$1 log=$OUT/logs/$1.log
  mkdir -p "$OUT/corpus/$t"
  # shellcheck disable=SC2046
  if "$BIN/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
      -print_final_stats=1 -artifact_prefix="$OUT/crashes/$t-" \
      "$OUT/corpus/$t" $(regress "$t") $(seeds "$t") > "$log" 2>&1; then
    echo "fuzz: $t ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $t FAILED (log $log)"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 5
    return 1
  fi
}
export -f run_one seeds regress max_len
export OUT BIN CORPUS SECONDS_EACH

# Targets named after the seconds run alone; else every target.
if [ $# -gt 1 ]; then
  shift
  targets="$*"
else
  targets=$(find "$BIN" -maxdepth 1 -type f -name '*_fuzz' -printf '%f\n' | sort)
fi
[ -n "$targets" ] || { echo "run-fuzz: no targets in $BIN (make fuzz)" >&2; exit 1; }
printf '%s\n' $targets | xargs -P "$JOBS" -I{} bash -c 'run_one {}'
