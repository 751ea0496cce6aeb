"""Writes ZIP files byte by byte, as PKZIP on MS-DOS wrote them: DOS times
and attributes, CP437 names unless a member says UTF-8, and the methods of
PKZIP 1 that no library here writes (Shrink and Reduce, as streams of
literals) beside stored and deflated members, and ZipCrypto's encryption.
scripts/make_test_packs.py makes the test packs with it.
"""

import struct
import zlib

# Every member was last changed on the same day of 1995, in DOS's local time.
STAMP = (1995, 6, 1, 12, 0, 0)
DOS_TIME = (STAMP[3] << 11) | (STAMP[4] << 5) | (STAMP[5] // 2)
DOS_DATE = ((STAMP[0] - 1980) << 9) | (STAMP[1] << 5) | STAMP[2]
UNIX_STAMP = 802008000  # 1995-06-01 12:00:00 UTC, for the 7z and LHA files

MIB = 1024 * 1024
UTF8_NAME_FLAG = 0x800  # general purpose bit 11: the name is UTF-8
ENCRYPTED_FLAG = 0x001
STORED, SHRUNK, REDUCED1, DEFLATED = 0, 1, 2, 8
METHOD_NAMES = {STORED: "stored", SHRUNK: "shrink", REDUCED1: "reduce1", DEFLATED: "deflate"}
FOLDER_ATTRIBUTE, ARCHIVE_ATTRIBUTE = 0x10, 0x20  # MS-DOS file attributes


class PackError(Exception):
    pass


# ---------------------------------------------------------------- ZIP

class Member:
    """One member as it goes into a ZIP: its name's exact bytes, its bytes
    unpacked, and its bytes as stored under the method."""

    def __init__(self, name, data, method=DEFLATED, packed=None, flags=0, crc=None, inner=None):
        if isinstance(name, str):  # bytes are a name as DOS wrote it, in CP437
            if not name.isascii():
                flags |= UTF8_NAME_FLAG
            name = name.encode("utf-8")
        self.raw_name = name
        self.data = data
        self.method = method
        self.flags = flags
        self.crc = zlib.crc32(data) if crc is None else crc
        self.size = len(data)
        self.packed = pack_member(data, method) if packed is None else packed
        self.inner = inner  # the members of a pack in the pack

    def shown_name(self):
        if self.flags & UTF8_NAME_FLAG:
            return self.raw_name.decode("utf-8")
        return self.raw_name.decode("cp437")


def pack_member(data, method):
    if method == STORED:
        return data
    if method == DEFLATED:
        return deflate(data)
    if method == SHRUNK:
        return shrink_literals(data)
    if method == REDUCED1:
        return reduce_literals(data)
    raise PackError(f"no packer for method {method}")


def deflate(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def shrink_literals(data):
    """PKZIP 1's Shrink: LZW with codes written low bit first, 9 bits wide
    until the packer sends code 256 then 1. A stream of the bytes' own codes
    (0 to 255) alone is valid: the unpacker adds a string to its table after
    each code but never widens its codes by itself, and no code refers to
    the table."""
    bits = 0
    count = 0
    out = bytearray()
    for byte in data:
        bits |= byte << count
        count += 9
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def reduce_literals(data):
    """PKZIP 1's Reduce (factor 1): 256 follower sets, each a 6-bit length
    and its bytes, then bytes drawn through them, then a DLE (144) pass
    where 144 0 is a plain 144 and 144 n a copy. With every follower set
    empty each byte is read as 8 plain bits, so the stream is 192 zero bytes
    and the member's bytes with each 144 doubled as 144 0."""
    return bytes(192) + data.replace(b"\x90", b"\x90\x00")


def unreduce_plain(packed, size):
    """Reads a Reduce stream back as an unpacker does, for the streams
    reduce_literals writes: nothing on this machine unpacks Reduce."""
    position = 0

    def bits(count):
        nonlocal position
        value = 0
        for i in range(count):
            byte = packed[(position + i) // 8] if (position + i) // 8 < len(packed) else 0
            value |= ((byte >> ((position + i) % 8)) & 1) << i
        position += count
        return value

    for _ in range(256):  # follower sets, from byte 255 down to byte 0
        if bits(6) != 0:
            raise PackError("a follower set that reduce_literals does not write")
        # each set's bytes would follow here, 8 bits each
    out = bytearray()
    after_dle = False
    while len(out) < size:
        if position + 8 > len(packed) * 8:
            raise PackError("the Reduce stream ends early")
        byte = bits(8)
        if after_dle:
            if byte != 0:
                raise PackError("a Reduce copy that reduce_literals does not write")
            out.append(0x90)
            after_dle = False
        elif byte == 0x90:
            after_dle = True
        else:
            out.append(byte)
    return bytes(out)


def zipcrypto(packed, crc, password):
    """PKWARE's traditional encryption, with the 12-byte header fixed (not
    random) so that the pack is the same each time; its last byte is the
    CRC's high byte, which is how an unpacker checks the password."""
    keys = [0x12345678, 0x23456789, 0x34567890]

    def crc_byte(value, byte):
        return CRC_TABLE[(value ^ byte) & 0xFF] ^ (value >> 8)

    def update(byte):
        keys[0] = crc_byte(keys[0], byte)
        keys[1] = ((keys[1] + (keys[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        keys[2] = crc_byte(keys[2], keys[1] >> 24)

    for byte in password:
        update(byte)
    out = bytearray()
    for byte in bytes(range(11, 22)) + bytes([crc >> 24]) + packed:
        temp = (keys[2] | 2) & 0xFFFF
        out.append(byte ^ (((temp * (temp ^ 1)) >> 8) & 0xFF))
        update(byte)
    return bytes(out)


def crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = crc_table()


def version_needed(member):
    if member.method == DEFLATED or member.flags & ENCRYPTED_FLAG or member.raw_name.endswith(b"/"):
        return 20
    return 10


def zip_bytes(members):
    """A ZIP as PKZIP 2 on MS-DOS wrote it: no extra fields, DOS times,
    DOS attributes; names are CP437 unless a member says UTF-8."""
    body = bytearray()
    directory = bytearray()
    for member in members:
        offset = len(body)
        fields = (version_needed(member), member.flags, member.method, DOS_TIME, DOS_DATE,
                  member.crc, len(member.packed), member.size, len(member.raw_name))
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, *fields, 0)
        body += member.raw_name + member.packed
        attribute = FOLDER_ATTRIBUTE if member.raw_name.endswith(b"/") else ARCHIVE_ATTRIBUTE
        directory += struct.pack("<IH", 0x02014B50, 20)  # made by PKZIP 2.0 on MS-DOS
        directory += struct.pack("<HHHHHIIIH", *fields)
        directory += struct.pack("<HHHHII", 0, 0, 0, 0, attribute, offset)
        directory += member.raw_name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(members), len(members),
                      len(directory), len(body), 0)
    return bytes(body + directory + end)
