"""One BIN file a font name, every glyph of the font shown: the 256 codes
16 to a row, light grey on black, its SAUCE record naming the font. The
file's name is the font's, blanks and '+' written as '_' and 'P'
("IBM VGA 866" is IBM_VGA_866.BIN). daskview-shot and other viewers (ansilove
-S) are run over the same files to compare the fonts glyph for glyph.

    python3 tools/make_font_samples.py FOLDER [NAME...]

Without names, every name the decoders accept for character art is made."""

import os
import sys

from sauce_record import sauce_tail

COLUMNS = 16

# The names the drawing programs wrote: each height, and the IBM ones in
# every code page they may end in.
IBM_FAMILIES = ["IBM VGA", "IBM VGA50", "IBM VGA25G", "IBM EGA", "IBM EGA43"]
CODE_PAGES = ["437", "720", "737", "775", "819", "850", "852", "855", "857", "858", "860", "861", "862", "863",
              "864", "865", "866", "869", "872", "KAM", "MAZ", "MIK"]
OTHERS = ["Amiga Topaz 1", "Amiga Topaz 1+", "Amiga Topaz 2", "Amiga Topaz 2+", "Amiga P0T-NOoDLE",
          "Amiga MicroKnight", "Amiga MicroKnight+", "Amiga mOsOul", "C64 PETSCII unshifted",
          "C64 PETSCII shifted", "Atari ATASCII"]


def every_name():
    names = list(IBM_FAMILIES)
    for family in IBM_FAMILIES:
        names += [family + " " + page for page in CODE_PAGES]
    return names + OTHERS


def file_name(font):
    return font.replace(" ", "_").replace("+", "P") + ".BIN"


def sample(font):
    cells = b"".join(bytes([code, 0x07]) for code in range(256))
    # A BIN's width is twice its file type; TInfo1 and 2 say it too.
    return cells + sauce_tail("Every glyph", "Dask View", data_type=5, file_type=COLUMNS // 2,
                              tinfo=(COLUMNS, 256 // COLUMNS, 0, 0), font=font)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for font in argv[2:] or every_name():
        with open(os.path.join(folder, file_name(font)), "wb") as out:
            out.write(sample(font))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
