#!/bin/sh
# daskview-shot --utf8 and --html against --text on a 100 MB ANSI file of
# 24-bit colours (a colour change every cell, so that the whole file is
# laid out within the row limit): the time and the peak memory of each, as
# /usr/bin/time reports them.
#   bench/text_page_figures.sh BIN_DIR
set -eu
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/BIG.ANS" <<'PY'
import random, sys
random.seed(34)
row = bytearray()
rows = []
for _ in range(64):
    row = bytearray()
    for col in range(80):
        r, g, b = (random.randrange(256) for _ in range(3))
        row += b"\x1b[38;2;%d;%d;%dm\xdb" % (r, g, b)
    rows.append(bytes(row) + b"\r\n")
with open(sys.argv[1], "wb") as out:
    written = 0
    while written < 100 * 1024 * 1024:
        for r in rows:
            out.write(r)
            written += len(r)
PY
size=$(stat -c %s "$work/BIG.ANS")
echo "daskview-shot on a $((size / 1024 / 1024)) MB ANSI file of 24-bit colours:"
run() {
  label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
  read -r seconds kilobytes <"$work/time"
  printf '  %-28s %6.2f s  %7d KB peak\n' "$label" "$seconds" "$kilobytes"
}
run "--text (a PNG)" "$bin/daskview-shot" --text "$work/BIG.ANS" "$work/big.png"
run "--utf8 --colors truecolor" "$bin/daskview-shot" --utf8 --colors truecolor "$work/BIG.ANS" "$work/big.txt"
run "--utf8 --colors 256" "$bin/daskview-shot" --utf8 --colors 256 "$work/BIG.ANS" "$work/big256.txt"
run "--html" "$bin/daskview-shot" --html "$work/BIG.ANS" "$work/big.html"
run "SB piped" sh -c "'$bin/SB' '$work/BIG.ANS' | cat >/dev/null"
