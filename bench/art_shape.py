#!/usr/bin/env python3
"""What the benchmarks' art is made of, as the XGA view's drawing loop meets
it: the share of its bytes in escape sequences, how often one comes, and
the runs of glyphs between two controls (a sequence, or NUL, BS to CR but
VT, DEL; a run of none where two meet), whose ends are where the loop's
guesses go wrong. Of the generated art and of the corpus's real art, 10 MB
of each as bench_art writes them; then the corpus's largest files and
their shares of its bytes.

    bench/art_shape.py BIN_DIR ART_CORPUS
"""
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

# ESC [ with its parameters and final byte, an ESC and the byte after it, or
# a control that ends a run of glyphs.
CONTROL = re.compile(rb"\x1b\[[\x20-\x3f]*[\x40-\x7e]?|\x1b.?|[\x00\x08-\x0a\x0c\x0d\x7f]", re.S)


def shape(art):
    in_sequences = sequences = 0
    runs = []
    glyphs_from = 0
    for control in CONTROL.finditer(art):
        runs.append(control.start() - glyphs_from)  # none, where two controls meet
        glyphs_from = control.end()
        if art[control.start()] == 0x1B:
            sequences += 1
            in_sequences += control.end() - control.start()
    return in_sequences, sequences, runs


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: art_shape.py BIN_DIR ART_CORPUS")
    bin_dir, corpus = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        for kind in ("typical", "real"):
            file = pathlib.Path(work) / f"{kind}.ans"
            subprocess.run([bin_dir / "bench_art", kind, "10000000", file], check=True)
            art = file.read_bytes()
            in_sequences, sequences, runs = shape(art)
            print(f"{kind} art, {len(art)} bytes: {100 * in_sequences / len(art):.0f}% of them in "
                  f"{sequences} escape sequences, one every {len(art) / sequences:.1f} bytes; "
                  f"a run of glyphs {statistics.median(runs):g} long in the median, "
                  f"{statistics.mean(runs):.1f} in the mean")
    sizes = {f.name: f.stat().st_size for f in corpus.glob("*.ans")}
    total = sum(sizes.values())
    largest = sorted(sizes, key=sizes.get, reverse=True)[:3]
    print(f"the corpus's {len(sizes)} .ans files, {total} bytes; the largest: "
          + ", ".join(f"{name} {100 * sizes[name] / total:.0f}%" for name in largest))


main()
