#!/usr/bin/env bash
# The XGA view's drawing under callgrind's model of the processor's
# branches: the instructions, and the branches guessed wrong (conditional
# and indirect), inside the view of one `daskview-shot FILE OUT.png` (the
# miniature), on 10 MB of the corpus's real art and of the generated art.
#
#   bench/view_instructions.sh BIN_DIR
set -euo pipefail
bin=${1:?usage: view_instructions.sh BIN_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for kind in real typical; do
  "$bin/bench_art" "$kind" 10000000 "$work/ART.ANS"
  # Events: Ir Bc Bcm Bi Bim.
  read -r ir _ bcm _ bim < <(valgrind --tool=callgrind --branch-sim=yes --callgrind-out-file=/dev/null \
    --toggle-collect='vga::show_vga*' "$bin/daskview-shot" "$work/ART.ANS" "$work/out.png" 2>&1 |
    sed -n 's/.*Collected : //p')
  python3 -c "print(f'the XGA view of $kind art ($(stat -c %s "$work/ART.ANS") bytes): {$ir / 1e6:.0f} million instructions, '
                    f'{($bcm + $bim) / 1e6:.2f} million branches guessed wrong')"
done
