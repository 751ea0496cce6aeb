#!/usr/bin/env bash
# Instructions a byte of SB's layout under callgrind, as daskview-shot
# --text lays a file out (the same layout as SB's READ): the generated art
# of 10 MB, the corpus's real art joined to 10 MB, and every .ans file of
# the corpus on its own, counted from the layout's start to its end.
#
#   bench/layout_instructions.sh BIN_DIR ART_CORPUS
set -euo pipefail
bin=${1:?usage: layout_instructions.sh BIN_DIR ART_CORPUS}
corpus=${2:?usage: layout_instructions.sh BIN_DIR ART_CORPUS}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions callgrind counts inside sb::lay_out_file for one file.
layout_instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='sb::lay_out_file*' \
    "$bin/daskview-shot" --text "$1" "$work/out.png" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

per_byte() { python3 -c "print(f'{$1 / $2:.1f}')"; }

"$bin/bench_art" typical 10000000 "$work/TYPICAL.ANS"
"$bin/bench_art" real 10000000 "$work/REAL.ANS"
for file in TYPICAL REAL; do
  count=$(layout_instructions "$work/$file.ANS")
  bytes=$(stat -c %s "$work/$file.ANS")
  echo "SB's layout of $file.ANS ($bytes bytes): $(per_byte "$count" "$bytes") instructions a byte"
done

total=0 bytes=0 files=0
for file in "$corpus"/*.ans; do
  total=$((total + $(layout_instructions "$file")))
  bytes=$((bytes + $(stat -c %s "$file")))
  files=$((files + 1))
done
echo "SB's layout of the corpus's $files files, each on its own ($bytes bytes): $(per_byte "$total" "$bytes") instructions a byte"
