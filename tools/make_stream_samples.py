#!/usr/bin/env python3
"""Writes the small TundraDraw, PCBoard, Avatar/0 and ASCII files that the
stream formats' tests decode (tests/formats/), into the folder given:

    tools/make_stream_samples.py FOLDER

Each file shows one behaviour; the tests name it and say what its cells
must be. The files in lower case carry no SAUCE record, as a decoder gets
the bytes without one; those in upper case are whole files as a pack holds
them, some with a record, some named for another format, for the test that
reads them as SB will (told, stripped, decoded). The same files can be fed
to other viewers to compare their pictures with SB's."""

import os
import struct
import sys

sys.dont_write_bytecode = True  # the tests run these from the source tree: no __pycache__ there
from sauce_record import sauce_tail as record_tail

TUNDRA_HEADER = bytes([24]) + b"TUNDRA24"

# Avatar/0's control bytes.
AVT_CLEAR = b"\x0c"
AVT_REPEAT = b"\x19"
AVT = b"\x16"


def avt_colours(attribute):
    return AVT + b"\x01" + bytes([attribute])


def avt_move_to(row, col):
    return AVT + b"\x08" + bytes([row, col])


def tnd_position(row, col):
    return b"\x01" + struct.pack(">II", row, col)


def tnd_colour(red, green, blue):
    return bytes([0, red, green, blue])


def tnd_foreground(glyph, rgb):
    return b"\x02" + glyph + tnd_colour(*rgb)


def tnd_background(glyph, rgb):
    return b"\x04" + glyph + tnd_colour(*rgb)


def tnd_both(glyph, front, back):
    return b"\x06" + glyph + tnd_colour(*front) + tnd_colour(*back)


def sauce_tail(data_type, file_type, flags=0, width=80):
    """A record of the given types, 80 columns wide unless told."""
    return record_tail("Stream sample", "Dask View", data_type=data_type, file_type=file_type, flags=flags,
                       tinfo=(width, 0, 0, 0))


EIGHTY = b"A" * 80
ICE_ON = b"\x1b[?33h"


def ascii_samples():
    # Every byte that is not a line's control, in order, as glyphs: the
    # bell (7) among them, the bullet the PC's font has for it.
    controls = {8, 9, 10, 13, 26}
    return {
        "ascii_text.asc": b"Dask\r\n\tView\n\x01\x1b\xdb\x08Z",
        "ascii_every_glyph.asc": bytes(b for b in range(256) if b not in controls),
        "ascii_eighty_then_crlf.asc": EIGHTY + b"\r\nB",
        "ascii_eighty_then_lf.asc": EIGHTY + b"\nB",
        "ascii_eighty_one.asc": EIGHTY + b"B",
        "ascii_tab_at_the_end.asc": b" " * 78 + b"\tX\tY",
        "ascii_ice_escape.asc": ICE_ON + b"X",
        "ascii_end_of_text.asc": b"AB\x1aCD",
        "ascii_trailing_line_ends.asc": b"AB\r\n\r\n\r\n",
        "ascii_empty.asc": b"",
        # Y on the last row laid out, Z one row beyond it.
        "ascii_row_limit.asc": b"\n" * 99999 + b"Y\nZ",
    }


def pcboard_samples():
    samples = {
        "pcboard_colours.pcb": b"@X1FHi@X0aX@xC7!",
        "pcboard_position.pcb": b"AB@POS:10@C@POS:0@D@POS:200@E",
        "pcboard_clear.pcb": b"@X1FABC\r\nDEF@X20@CLS@G",
        "pcboard_bell.pcb": b"@X1FA\x07B",
        "pcboard_not_codes.pcb": b"a@b @Xz @XG1 @CLX @POS:@ @POS:1x",
        "pcboard_lone_at_at_the_end.pcb": b"AB@",
        "pcboard_eighty_then_crlf.pcb": b"@X1E" + EIGHTY + b"\r\nB",
        "pcboard_ice_escape.pcb": ICE_ON + b"@X80X",
        "pcboard_end_of_text.pcb": b"AB\x1a@X1FCD",
    }
    for name, cut in [("colour_at_x", b"@X"), ("colour_at_digit", b"@X1"), ("clear_at_c", b"@C"),
                      ("clear_at_s", b"@CLS"), ("position_at_p", b"@P"), ("position_at_colon", b"@POS:"),
                      ("position_at_digits", b"@POS:12")]:
        samples["pcboard_cut_" + name + ".pcb"] = b"AB" + cut
    return samples


def avatar_samples():
    samples = {
        "avatar_colours.avt": avt_colours(0x1F) + b"AB" + AVT + b"\x02C" + avt_colours(0x9E) + b"D",
        "avatar_repeat.avt": AVT_REPEAT + b"\xdb\x05" + AVT_REPEAT + b"\x0a\x02" + AVT_REPEAT + b"X\x00Y",
        "avatar_moves.avt": (b"ABC" + AVT + b"\x05" + AVT + b"\x05X" + AVT + b"\x03" + AVT + b"\x04Y"
                             + AVT + b"\x06Z" + avt_move_to(3, 5) + b"W" + avt_move_to(0, 0) + b"V"
                             + avt_move_to(1, 200) + b"U"),
        "avatar_clear_to_end.avt": (avt_colours(0x1F) + b"ABCDEF\r" + AVT + b"\x06" + AVT + b"\x06"
                                    + avt_colours(0x40) + AVT + b"\x07"),
        "avatar_clear.avt": avt_colours(0x1F) + b"AB\r\nCD" + AVT_CLEAR + b"E",
        # A bell of its own is a glyph; after ^V it is the clear to the row's end.
        "avatar_bell.avt": avt_colours(0x1E) + b"A\x07B",
        "avatar_unknown_command.avt": b"A" + AVT + b"\x09B",
        "avatar_eighty_then_crlf.avt": EIGHTY + b"\r\nB",
        "avatar_eighty_then_colours.avt": EIGHTY + avt_colours(0x1F) + b"B",
        "avatar_eighty_then_left.avt": EIGHTY + AVT + b"\x05B",
        "avatar_ice_escape.avt": ICE_ON + b"X",
        # 26 as an operand is a colour or a count; only in the text does it end it.
        "avatar_end_of_text.avt": avt_colours(0x1A) + b"A" + AVT_REPEAT + b"\x1a\x02B\x1aC",
    }
    for name, cut in [("command", AVT), ("colours", AVT + b"\x01"), ("move_row", AVT + b"\x08"),
                      ("move_col", AVT + b"\x08\x05"), ("repeat", AVT_REPEAT), ("repeat_count", AVT_REPEAT + b"X")]:
        samples["avatar_cut_" + name + ".avt"] = b"AB" + cut
    return samples


def tundra_samples():
    samples = {
        "tundra_codes.tnd": (TUNDRA_HEADER + tnd_both(b"A", (0x11, 0x22, 0x33), (0x44, 0x55, 0x66)) + b"B"
                             + tnd_foreground(b"C", (0xFF, 0, 0)) + tnd_background(b"D", (0, 0, 0xFF))
                             + tnd_position(2, 5) + b"E" + tnd_foreground(b"\x01", (1, 2, 3)) + b"\r\n"),
        "tundra_plain.tnd": TUNDRA_HEADER + b"Hi",
        "tundra_eighty_one.tnd": TUNDRA_HEADER + EIGHTY + b"B",
        "tundra_column_too_far.tnd": TUNDRA_HEADER + tnd_position(1, 500) + b"X",
        "tundra_row_too_far.tnd": TUNDRA_HEADER + b"A" + tnd_position(200000, 0) + b"X",
        "tundra_header_only.tnd": TUNDRA_HEADER,
        "tundra_wrong_version.tnd": bytes([25]) + b"TUNDRA24AB",
        "tundra_wrong_name.tnd": bytes([24]) + b"TUNDRA25AB",
        "tundra_no_version.tnd": b"TUNDRA24AB",
    }
    for length in (1, 5, 8):
        samples["tundra_cut_header_%d.tnd" % length] = TUNDRA_HEADER[:length]
    for name, cut in [("position", b"\x01\x00\x00\x00"), ("foreground", b"\x02B\x00\x11"),
                      ("background", b"\x04"), ("both", tnd_both(b"B", (1, 2, 3), (4, 5, 6))[:-1])]:
        samples["tundra_cut_" + name + ".tnd"] = TUNDRA_HEADER + b"A" + cut
    return samples


def whole_files():
    """Whole files: the format from the identifier, the record, the name or
    the bytes, in that order; the record never shown."""
    tundra = TUNDRA_HEADER + tnd_both(b"A", (0x11, 0x22, 0x33), (0x44, 0x55, 0x66))
    return {
        "SHOW.PCB": b"@X1FHi" + sauce_tail(1, 4, flags=1),
        "MENU.AVT": avt_colours(0x1E) + b"Hi" + sauce_tail(1, 5),
        "PICTURE.TND": tundra + sauce_tail(1, 8),
        "RELEASE.NFO": b"Hi\r\n" + sauce_tail(1, 0),
        # A record of ASCII gives the text its width, as one of ANSi does:
        # a full row then CR LF is one row at any width.
        "WIDE.ASC": b"A" * 103 + b"\r\n" + b"B" * 104 + sauce_tail(1, 0, width=103),
        "NARROW.ASC": b"C" * 45 + sauce_tail(1, 0, width=40),
        # TInfo1 of 80 and a blank after it (0x2050): 8,272 columns asked.
        "VERY_WIDE.ASC": b"Hi\r\n" + sauce_tail(1, 0, width=0x2050),
        "FILE_ID.DIZ": b"Hi\r\n",
        "TUNDRA.ANS": tundra,
        "AVATAR.PCB": avt_colours(0x1E) + b"Hi" + sauce_tail(1, 5),
        "COLOURS": b"@X1FHi",
        "CODES": avt_colours(0x1E) + b"Hi",
        "NOTES": b"Hi\r\n",
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_stream_samples.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for samples in (ascii_samples(), pcboard_samples(), avatar_samples(), tundra_samples(), whole_files()):
        for name, data in samples.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
