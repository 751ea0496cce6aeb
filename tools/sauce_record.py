"""The SAUCE record that ends an art file, as the generators of sample art
write it: the end-of-file byte (Ctrl+Z, where DOS's TYPE stopped), the
comment block when there are comment lines, then the 128-byte record.

Text fields are CP437, cut to their width and padded with spaces; a field
given as bytes goes in as it is (a sample may hold a line feed in its
title, to show that the browser makes it visible)."""

import struct

RECORD_BYTES = 128
COMMENT_LINE_BYTES = 64


def _field(text, width):
    raw = text.encode("cp437") if isinstance(text, str) else text
    return raw[:width].ljust(width, b" ")


def _font_field(font):
    raw = font.encode("cp437") if isinstance(font, str) else font
    return raw[:22].ljust(22, b"\0")


def sauce_tail(title, author, group="", *, date="19960114", size=0, data_type=1, file_type=1,
               tinfo=(0, 0, 0, 0), flags=0, comments=(), font=""):
    """The bytes that follow the art: Ctrl+Z, COMNT and its lines, SAUCE00.
    data_type 1 and file_type 1 are character art in ANSI; tinfo is the four
    numbers of the type's own (width and rows for ANSI); font is the type's
    name (TInfoS), for character art the font it was drawn in, NUL-padded."""
    tail = b"\x1a"
    if comments:
        tail += b"COMNT" + b"".join(_field(line, COMMENT_LINE_BYTES) for line in comments)
    record = (b"SAUCE00" + _field(title, 35) + _field(author, 20) + _field(group, 20)
              + date.encode("ascii") + struct.pack("<I", size) + bytes([data_type, file_type])
              + struct.pack("<HHHH", *tinfo) + bytes([len(comments), flags]) + _font_field(font))
    assert len(record) == RECORD_BYTES
    return tail + record
