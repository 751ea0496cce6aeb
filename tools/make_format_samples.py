#!/usr/bin/env python3
"""Writes small art files of the screen-memory formats (BIN, XBin, ArtWorx,
iCE Draw), one function per format, into the folder given:

    tools/make_format_samples.py FOLDER
    tools/make_format_samples.py --fuzz-seeds    # into fuzz/corpus/

The files hold known patterns, the same ones tests/formats/format_bytes.h
builds: cell i has glyph (i * 37 + 11) % 256 and attribute (i * 53 + 7) % 256,
line l of glyph g of a font is (g * 7 + l * 29 + 3) % 256, colour k of a
16-colour palette is (4k, 63 - 4k, 11k % 64) in 6-bit values, and entry e of
ArtWorx's 64 is (e, 63 - e, 5e % 64). formats_samples_test runs this script
and decodes what it writes, so the files and the decoders are checked
against each other; other viewers (ansilove) can be run over the same files
to compare. With --fuzz-seeds it writes the same files as the seeds of the
fuzz targets of these formats, in fuzz/corpus/<target>/.
"""

import os
import struct
import sys

sys.dont_write_bytecode = True  # the tests run these from the source tree: no __pycache__ there
from sauce_record import sauce_tail as record_tail


def pattern_pairs(count, first=0):
    out = bytearray()
    for i in range(first, first + count):
        out += bytes([(i * 37 + 11) % 256, (i * 53 + 7) % 256])
    return bytes(out)


def pattern_font(glyphs, height):
    return bytes((g * 7 + l * 29 + 3) % 256 for g in range(glyphs) for l in range(height))


def pattern_palette():
    return bytes(v for k in range(16) for v in (k * 4, 63 - k * 4, (k * 11) % 64))


def ega_palette():
    return bytes(v for e in range(64) for v in (e, 63 - e, (e * 5) % 64))


def sauce_tail(data_type, file_type, flags=0, comments=()):
    """A record of the given types, with no size nor type information: the
    decoders take the picture's size from the file or its name."""
    return record_tail("Format sample", "Dask View", data_type=data_type, file_type=file_type, flags=flags,
                       comments=comments)


def bin_samples():
    """160 columns without a record; 40 with one (file type 20), iCE colours
    and a comment line. Cell 35 of the second has glyph 26."""
    yield "BIN_160.BIN", pattern_pairs(2 * 160 + 10)
    yield "BIN_40.BIN", pattern_pairs(3 * 40) + sauce_tail(5, 20, flags=1, comments=["a comment"])


def xbin_compress(cells, width):
    """XBin's runs, row by row as its editors wrote them: a repeated pair,
    a repeated character or attribute, else pairs as they stand."""
    out = bytearray()
    for start in range(0, len(cells), width):
        row = cells[start:start + width]
        i = 0
        literal = []

        def flush():
            while literal:
                chunk = literal[:64]
                del literal[:64]
                out.append(len(chunk) - 1)
                for c, a in chunk:
                    out.extend((c, a))

        while i < len(row):
            c, a = row[i]

            def run(same):
                n = 1
                while i + n < len(row) and n < 64 and same(row[i + n]):
                    n += 1
                return n

            both = run(lambda p: p == (c, a))
            chars = run(lambda p: p[0] == c)
            attrs = run(lambda p: p[1] == a)
            if both >= 2:
                flush()
                out.extend((0xC0 | (both - 1), c, a))
                i += both
            elif chars >= 3:
                flush()
                out.extend((0x40 | (chars - 1), c))
                out.extend(p[1] for p in row[i:i + chars])
                i += chars
            elif attrs >= 3:
                flush()
                out.extend((0x80 | (attrs - 1), a))
                out.extend(p[0] for p in row[i:i + attrs])
                i += attrs
            else:
                literal.append((c, a))
                i += 1
        flush()
    return bytes(out)


def runs_cell(i):
    """The cells of the compressed sample: stretches of one pair, of one
    character, of one attribute, and of neither."""
    stretch, at = divmod(i, 6)
    kind = stretch % 4
    if kind == 0:
        return (0xDB, 0x1E)
    if kind == 1:
        return (0xB1, (at * 16 + 7) % 256)
    if kind == 2:
        return (ord("a") + at, 0x4F)
    return ((i * 37 + 11) % 256, (i * 53 + 7) % 256)


def xbin_header(width, height, font_height, flags):
    return b"XBIN\x1a" + struct.pack("<HHBB", width, height, font_height, flags)


def xbin_samples():
    """Raw cells with a palette, an 8-line font and iCE colours; compressed
    cells with a 512-glyph 16-line font."""
    yield "XBIN_RAW.XB", xbin_header(7, 3, 8, 0x01 | 0x02 | 0x08) + pattern_palette() + pattern_font(256, 8) \
        + pattern_pairs(21)
    width, height = 20, 3
    cells = [runs_cell(i) for i in range(width * height)]
    yield "XBIN_RLE.XB", xbin_header(width, height, 16, 0x02 | 0x04 | 0x10) + pattern_font(512, 16) \
        + xbin_compress(cells, width)


def artworx_samples():
    """Two rows of 80, the second 30 cells long."""
    yield "ARTWORX.ADF", b"\x01" + ega_palette() + pattern_font(256, 16) + pattern_pairs(110)


def icedraw_cells(cells):
    """iCE Draw's runs: four or more of one pair as the word 1, the length
    and the pair."""
    out = bytearray()
    i = 0
    while i < len(cells):
        n = 1
        while i + n < len(cells) and n < 255 and cells[i + n] == cells[i]:
            n += 1
        if n >= 4:
            out.extend((1, 0, n, 0) + cells[i])
            i += n
        else:
            out.extend(cells[i])
            i += 1
    return bytes(out)


def icedraw_samples():
    """40 columns, three rows; a stretch of 10 full blocks in the middle."""
    cells = [(0xDB, 0x4E) if 30 <= i < 40 else ((i * 37 + 11) % 256, (i * 53 + 7) % 256) for i in range(120)]
    assert all(c != (1, 0) for c in cells)
    header = b"\x041.4" + struct.pack("<HHHH", 0, 0, 39, 2)
    yield "ICEDRAW.IDF", header + icedraw_cells(cells) + pattern_font(256, 16) + pattern_palette()


SAMPLES = (bin_samples, xbin_samples, artworx_samples, icedraw_samples)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def write_fuzz_seeds():
    """Each sample as its decoder's target reads it: bin_fuzz takes the
    record's file type, its flags and whether there is one first;
    art_formats_fuzz a byte that picks the name (12 is one it does not know)."""
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
    targets = {bin_samples: "bin_fuzz", xbin_samples: "xbin_fuzz", artworx_samples: "artworx_fuzz",
               icedraw_samples: "icedraw_fuzz"}
    for samples in SAMPLES:
        for name, data in samples():
            seed = bytes([20, 1, 1]) + data if samples is bin_samples else data
            write(os.path.join(corpus, targets[samples]), name.lower(), seed)
            write(os.path.join(corpus, "art_formats_fuzz"), name.lower(), bytes([12]) + data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_format_samples.py FOLDER | --fuzz-seeds")
    if sys.argv[1] == "--fuzz-seeds":
        write_fuzz_seeds()
        return
    for samples in SAMPLES:
        for name, data in samples():
            write(sys.argv[1], name, data)


if __name__ == "__main__":
    main()
