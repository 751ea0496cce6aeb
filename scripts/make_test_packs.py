#!/usr/bin/env python3
"""Makes the art packs the tests open: ZIP, 7z and LHA archives of art
files as BBS users downloaded them, with the kinds of member a DOS-era pack
holds (PKZIP 1's Shrink and Reduce, CP437 names, a pack in the pack) and the
packs a browser must refuse or survive (cut, encrypted, huge, hostile names).

    scripts/make_test_packs.py OUT_FOLDER ART_CORPUS_FOLDER

ART_CORPUS_FOLDER is the real art that scripts/fetch_art_corpus.sh fetches;
the project's own art is examples/ beside this folder. OUT_FOLDER gets:

    *.ZIP, ART.7Z, ART.LZH     the packs that open
    bad/*.ZIP                  the packs that must fail, or be held in check
    unpacked/<PACK>/<member>   each member's bytes, for ART.* and SHRUNK.ZIP
    packs.json                 each pack's members: name, size, method

once: a folder finished by the same version of this script is kept. Every
pack is made from the same bytes with the same timestamps each time. What a
tool can check (unzip, 7zz, jlha) is checked; any fault exits 1 and says why.
"""

import hashlib
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ beside the scripts
EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")

from zip_writing import (  # noqa: E402  (beside this script)
    DEFLATED, ENCRYPTED_FLAG, MIB, METHOD_NAMES, REDUCED1, SHRUNK, STORED, UNIX_STAMP, UTF8_NAME_FLAG,
    Member, PackError, deflate, unreduce_plain, zip_bytes, zipcrypto)


def member_json(member, unpacked=None):
    entry = {"name": member.shown_name()}
    if member.shown_name().encode("utf-8") != member.raw_name:
        entry["name_hex"] = member.raw_name.hex()
    entry["size"] = member.size
    entry["method"] = METHOD_NAMES[member.method]
    if member.flags & ENCRYPTED_FLAG:
        entry["encrypted"] = True
    if unpacked:
        entry["unpacked"] = unpacked
    if member.inner is not None:
        entry["members"] = [member_json(m) for m in member.inner]
    return entry


def pack_in_pack(name, members):
    return Member(name, zip_bytes(members), inner=members)


# ---------------------------------------------------------------- checks

def run(command, cwd=None, expect_ok=True):
    result = subprocess.run(command, cwd=cwd, capture_output=True)
    if expect_ok and result.returncode != 0:
        raise PackError(f"{' '.join(command)} failed ({result.returncode}):\n"
                        + result.stdout.decode(errors="backslashreplace")
                        + result.stderr.decode(errors="backslashreplace"))
    return result


def check_with_zipfile(path, members, password=None):
    """Python's own reader gets back each member, name, flag and bytes."""
    with zipfile.ZipFile(path) as pack:
        infos = pack.infolist()
        if [info.orig_filename for info in infos] != [m.shown_name() for m in members]:
            raise PackError(f"{path}: zipfile reads other names: {[i.orig_filename for i in infos]!r}")
        for info, member in zip(infos, members):
            if (info.flag_bits & UTF8_NAME_FLAG) != (member.flags & UTF8_NAME_FLAG):
                raise PackError(f"{path}: {member.shown_name()!r} has the wrong UTF-8 flag")
            if member.method in (STORED, DEFLATED):
                pwd = password if member.flags & ENCRYPTED_FLAG else None
                if pack.read(info, pwd=pwd) != member.data:
                    raise PackError(f"{path}: {member.shown_name()!r} reads back other bytes")


def check_with_unzip_test(path, password=None):
    command = ["unzip", "-tqq", path] if password is None else ["unzip", "-tqq", "-P", password, path]
    run(command)


# ---------------------------------------------------------------- art

def read(path):
    with open(path, "rb") as f:
        return f.read()


def corpus_files(corpus):
    if not os.path.isfile(os.path.join(corpus, ".complete")):
        raise PackError(f"{corpus} is not a fetched art corpus; scripts/fetch_art_corpus.sh fetches it")
    names = sorted(os.listdir(corpus))
    ans = [n for n in names if n.lower().endswith(".ans")]
    nfo = [n for n in names if n.lower().endswith(".nfo")]
    if len(ans) < 12 or len(nfo) < 2:
        raise PackError(f"{corpus} holds {len(ans)} .ans and {len(nfo)} .nfo files, "
                        "too few for the packs (12 and 2)")
    return ans, nfo


def file_id_diz(lines):
    """A FILE_ID.DIZ as BBS uploaders wrote it: CP437, CR LF, a box drawn."""
    width = max(len(line) for line in lines) + 2
    text = ["┌" + "─" * width + "┐"] + [f"│ {line:<{width - 2}} │" for line in lines] + ["└" + "─" * width + "┘"]
    return ("\r\n".join(text) + "\r\n").encode("cp437")


def small_art(colour, label):
    return f"\x1b[0;1;3{colour}m{label}\x1b[0m\r\n".encode("cp437")


# ---------------------------------------------------------------- packs

class Maker:
    def __init__(self, out, corpus):
        self.out = out
        self.corpus = corpus
        self.index = {}
        self.ans, self.nfo = corpus_files(corpus)

    def example(self, name):
        return read(os.path.join(EXAMPLES, name))

    def real(self, name):
        return read(os.path.join(self.corpus, name))

    def write(self, relative, data):
        path = os.path.join(self.out, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def write_zip(self, relative, members, unpacked=False, check=True, password=None):
        path = self.write(relative, zip_bytes(members))
        entries = []
        for member in members:
            where = None
            if unpacked and not member.raw_name.endswith(b"/"):
                where = f"unpacked/{relative}/{member.shown_name()}"
                self.write(where, member.data)
            entries.append(member_json(member, where))
        self.index[relative] = {"members": entries}
        if password:
            self.index[relative]["password"] = password.decode()
        if check:
            check_with_zipfile(path, members, password)
        return path

    # The art members the three ART packs share, in the ZIP's order.
    def art_members(self):
        diz = file_id_diz(["DASK VIEW ART PACK",
                           "Five examples of the browser,",
                           "ten real files from the BBS scene",
                           "and a pack in the pack."])
        members = [Member("FILE_ID.DIZ", diz)]
        for name in ["NIGHT.ANS", "SHADES.ANS", "SPLIT.ANS", "FACE.ASC", "LONG.ANS"]:
            members.append(Member(name, self.example(name), STORED if name == "SHADES.ANS" else DEFLATED))
        members.append(Member("real/", b"", STORED))
        for name in self.ans[:8] + self.nfo[:2]:
            members.append(Member("real/" + name, self.real(name)))
        return members

    def zip_only_members(self):
        """The members ART.ZIP holds beside the art: two names and a pack."""
        inner = pack_in_pack("INNER.ZIP", [
            Member("FILE_ID.DIZ", file_id_diz(["INNER.ZIP: a pack in ART.ZIP,", "two files of its own."])),
            Member(self.ans[10], self.real(self.ans[10])),
            Member(self.ans[11], self.real(self.ans[11])),
        ])
        return [
            # Written by DOS: CP437 bytes, no UTF-8 flag. 0x90 is É.
            Member(b"CAF\x90.ANS", self.real(self.ans[8])),
            Member("ünïcode art.ans", self.real(self.ans[9])),
            inner,
        ]

    def art_zip(self):
        art, (cafe, unicode, inner) = self.art_members(), self.zip_only_members()
        path = self.write_zip("ART.ZIP", art + [cafe, unicode, inner], unpacked=True)
        check_with_unzip_test(path)
        # unzip reads a name without the UTF-8 flag from an MS-DOS packer as
        # CP437 and lists it in Latin-1: CP437's 0x90 comes out as 0xC9, É.
        listing = run(["unzip", "-Z", path]).stdout
        if b" CAF\xc9.ANS\n" not in listing:
            raise PackError("unzip -Z does not read CAF\\x90.ANS as CP437:\n" + listing.decode("latin-1"))
        # 7z holds any name and the inner pack; LHA gets the art alone.
        return art + [Member("CAFÉ.ANS", cafe.data), unicode, inner], art + [inner]

    def staged_tree(self, members, folder):
        """The members as files, with the pack's timestamp and plain modes,
        for the tools that pack a folder."""
        for member in members:
            path = os.path.join(folder, member.shown_name())
            if member.raw_name.endswith(b"/"):
                os.makedirs(path, exist_ok=True)
                continue
            with open(path, "wb") as f:
                f.write(member.data)
            os.chmod(path, 0o644)
        for member in members:
            path = os.path.join(folder, member.shown_name())
            os.chmod(path, 0o755 if os.path.isdir(path) else 0o644)
            os.utime(path, (UNIX_STAMP, UNIX_STAMP))

    def tool_pack(self, relative, members, pack, listing, work):
        stage = os.path.join(work, relative + ".stage")
        os.makedirs(stage)
        path = os.path.join(self.out, relative)
        pack(path, stage, members)
        methods = listing(path)
        entries = []
        by_name = {m.shown_name().rstrip("/"): m for m in members}
        for name, method in methods:
            member = by_name.pop(name, None)
            if member is None:
                raise PackError(f"{relative} holds {name!r}, which was not packed")
            entry = {"name": member.shown_name(), "size": member.size, "method": method}
            if not member.raw_name.endswith(b"/"):
                entry["unpacked"] = f"unpacked/{relative}/{member.shown_name()}"
                self.write(entry["unpacked"], member.data)
            entries.append(entry)
        if by_name:
            raise PackError(f"{relative} lacks {sorted(by_name)!r}")
        self.index[relative] = {"members": entries}
        return path

    def art_7z(self, members, work):
        def pack(path, stage, members):
            # 7-Zip sorts what it packs by name: the order is its own.
            self.staged_tree(members, stage)
            top = [m.shown_name().rstrip("/") for m in members if "/" not in m.shown_name().rstrip("/")]
            run(["7zz", "a", "-t7z", "-mmt=1", "-bd", "-bso0", "-bsp0", path, "--"] + top, cwd=stage)

        def listing(path):
            text = run(["7zz", "l", "-slt", "-ba", path]).stdout.decode("utf-8")
            found = []
            for block in text.split("\n\n"):
                fields = dict(line.split(" = ", 1) for line in block.splitlines() if " = " in line)
                if "Path" in fields:
                    found.append((fields["Path"], fields.get("Method") or "folder"))
            return found

        path = self.tool_pack("ART.7Z", members, pack, listing, work)
        run(["7zz", "t", "-bd", path])
        self.check_extracted(["7zz", "x", "-bd", "-bso0", "-bsp0", path], "ART.7Z", work)

    def art_lzh(self, members, work):
        # LHA names are bytes in whatever the packer's system used (jlha
        # writes Latin-1, DOS's LHA wrote CP437): the odd names stay out.
        def pack(path, stage, members):
            # jlha packs a folder's files in the order the file system lists
            # them: the folder goes in empty, then the files one by one.
            split = next(i for i, m in enumerate(members) if "/" in m.shown_name().rstrip("/"))
            # Adding keeps the pack as it was in a .bak beside it: both are
            # made in the work folder.
            made = os.path.join(work, "ART.LZH")
            self.staged_tree(members[:split], stage)
            run(["jlha", "c1q", made] + [m.shown_name().rstrip("/") for m in members[:split]], cwd=stage)
            self.staged_tree(members[split:], stage)
            run(["jlha", "a1q", made] + [m.shown_name() for m in members[split:]], cwd=stage)
            shutil.move(made, path)

        line = re.compile(r"\s(-l[hz][0-9ds]-)\s+[0-9a-f]{4}\s+\w{3} \d\d\s+\d{4}\s(.*)$")

        def listing(path):
            text = run(["jlha", "v", path]).stdout.decode("latin-1")
            found = []
            for row in text.splitlines():
                match = line.search(row)
                if match:
                    method, name = match.groups()
                    found.append((name.rstrip("/"), "folder" if method == "-lhd-" else method))
            return found

        path = self.tool_pack("ART.LZH", members, pack, listing, work)
        run(["jlha", "t", path])
        self.check_extracted(["jlha", "xq", path], "ART.LZH", work)

    def check_extracted(self, command, relative, work):
        """The tool's own unpacking gives back the files under unpacked/."""
        target = os.path.join(work, relative + ".out")
        os.makedirs(target)
        run(command, cwd=target)
        expected = os.path.join(self.out, "unpacked", relative)
        for folder, _, files in os.walk(expected):
            for name in files:
                mine = os.path.join(folder, name)
                theirs = os.path.join(target, os.path.relpath(mine, expected))
                if not os.path.isfile(theirs) or read(theirs) != read(mine):
                    raise PackError(f"{relative}: {os.path.relpath(mine, expected)} unpacks to other bytes")
        count = sum(len(files) for _, _, files in os.walk(target))
        if count != sum(len(files) for _, _, files in os.walk(expected)):
            raise PackError(f"{relative} unpacks to {count} files")

    def shrunk_zip(self):
        shrunk = Member("NIGHT.ANS", self.example("NIGHT.ANS"), SHRUNK)
        members = [shrunk, Member("LONG.ANS", self.example("LONG.ANS"))]
        path = self.write_zip("SHRUNK.ZIP", members, unpacked=True)
        check_with_unzip_test(path)
        if run(["unzip", "-p", path, "NIGHT.ANS"]).stdout != shrunk.data:
            raise PackError("unzip -p SHRUNK.ZIP NIGHT.ANS does not give NIGHT.ANS back")

    def reduced_zip(self):
        # A real file with a 144 in it, so that the DLE pass is needed.
        source = next((n for n in self.ans + self.nfo if b"\x90" in self.real(n)), None)
        if source is None:
            raise PackError("no art file of the corpus holds a byte 144 for REDUCED.ZIP")
        members = [Member(source, self.real(source), REDUCED1), Member("FACE.ASC", self.example("FACE.ASC"))]
        path = self.write_zip("REDUCED.ZIP", members)
        if unreduce_plain(members[0].packed, members[0].size) != members[0].data \
                or len(members[0].packed) != 192 + members[0].size + members[0].data.count(b"\x90"):
            raise PackError(f"REDUCED.ZIP's {source} does not read back")
        # This unzip is built without Reduce: it must test the plain member
        # and refuse the reduced one by its method.
        result = run(["unzip", "-t", path], expect_ok=False)
        text = result.stdout + result.stderr
        if b"FACE.ASC" not in text or b"OK" not in text or b"`reduce' method not supported" not in text:
            raise PackError("unzip -t REDUCED.ZIP says:\n" + text.decode(errors="backslashreplace"))

    def big_zip(self):
        members = []
        for i in range(200):
            name = self.ans[i % len(self.ans)]
            members.append(Member(f"{i + 1:03d}-{name}", self.real(name)))
        check_with_unzip_test(self.write_zip("BIG.ZIP", members))

    def deep_zip(self):
        level3 = pack_in_pack("LEVEL3.ZIP", [Member("SPLIT.ANS", self.example("SPLIT.ANS"))])
        level2 = pack_in_pack("LEVEL2.ZIP", [Member("FACE.ASC", self.example("FACE.ASC")), level3])
        members = [Member("NIGHT.ANS", self.example("NIGHT.ANS")), level2]
        check_with_unzip_test(self.write_zip("DEEP.ZIP", members))

    def empty_zip(self):
        self.write_zip("EMPTY.ZIP", [])

    # ------------------------------------------------ bad packs

    def truncated_zip(self):
        whole = read(os.path.join(self.out, "ART.ZIP"))
        cut = whole[: len(whole) * 6 // 10]
        path = self.write("bad/TRUNCATED.ZIP", cut)
        self.index["bad/TRUNCATED.ZIP"] = {"cut_from": "ART.ZIP", "bytes": len(cut)}
        if run(["unzip", "-tqq", path], expect_ok=False).returncode == 0:
            raise PackError("unzip -t takes bad/TRUNCATED.ZIP as whole")

    def encrypted_zip(self):
        password = b"secret"
        data = self.example("NIGHT.ANS")
        crc = zlib.crc32(data)
        secret = Member("SECRET.ANS", data, DEFLATED, packed=zipcrypto(deflate(data), crc, password),
                        flags=ENCRYPTED_FLAG, crc=crc)
        plain = Member("PLAIN.ASC", self.example("FACE.ASC"))
        path = self.write_zip("bad/ENCRYPTED.ZIP", [secret, plain], password=password)
        check_with_unzip_test(path, password="secret")

    def big_member_zip(self):
        members = [Member("HUGE.ANS", bytes(65 * MIB)), Member("SMALL.ASC", self.example("FACE.ASC"))]
        check_with_unzip_test(self.write_zip("bad/BIG_MEMBER.ZIP", members, check=False))

    def big_pack_zip(self):
        # One deflated stream of 63 MiB of zeros under 17 names: over 1 GiB
        # unpacked, about 1 MiB on disk, packed once.
        zeros = bytes(63 * MIB)
        packed, crc = deflate(zeros), zlib.crc32(zeros)
        members = []
        for i in range(17):
            member = Member(f"{i + 1:02d}-ZEROS.ANS", b"", DEFLATED, packed=packed, crc=crc)
            member.size = len(zeros)
            members.append(member)
        path = self.write_zip("bad/BIG_PACK.ZIP", members, check=False)
        # unzip unpacks the stream once; the directory gives it 17 times.
        run(["unzip", "-tqq", path, members[0].raw_name.decode()])
        with zipfile.ZipFile(path) as pack:
            if [(i.file_size, i.CRC) for i in pack.infolist()] != [(len(zeros), crc)] * 17:
                raise PackError("bad/BIG_PACK.ZIP does not list 17 members of 63 MiB")

    def ratio_zip(self):
        members = [Member("BOMB.ANS", bytes(4 * MIB)), Member("SMALL.ASC", self.example("FACE.ASC"))]
        check_with_unzip_test(self.write_zip("bad/RATIO.ZIP", members))

    def names_zip(self):
        names = [
            ("../../evil.ans", "climbs two folders up"),
            ("/etc/absolute.ans", "an absolute path"),
            ("title\x1b]0;pwned\x07\x1b[2J.ans", "escape sequences in the name"),
            ("two\r\nlines.ans", "a CR LF in the name"),
            ("dup.ans", "the first dup.ans"),
            ("dup.ans", "the second dup.ans"),
            ("DUP.ANS", "DUP.ANS in capitals"),
        ]
        members = [Member(name.encode("ascii"), small_art(1 + i % 7, f"NAMES.ZIP member {i + 1}: {label}"))
                   for i, (name, label) in enumerate(names)]
        check_with_unzip_test(self.write_zip("bad/NAMES.ZIP", members))

    def notzip_zip(self):
        self.write("bad/NOTZIP.ZIP", self.example("NIGHT.ANS"))
        self.index["bad/NOTZIP.ZIP"] = {"copy_of": "examples/NIGHT.ANS"}

    # ------------------------------------------------ bounds by the directory

    def sized_zips(self):
        """A member's packed size is the central directory's: a large plain
        member before another is read (as TEST.EXE in PKZIP 1.10's own
        pack), and a bomb (1,026:1) after a megabyte stored is refused."""
        noise = random.Random(110).randbytes(2_400_000)
        members = [Member("TEST.EXE", noise), Member("NIGHT.ANS", self.example("NIGHT.ANS"))]
        check_with_unzip_test(self.write_zip("LARGE_MEMBER.ZIP", members, unpacked=True))
        bomb = Member("BOMB.ANS", bytes(5 * MIB))
        if bomb.size // len(bomb.packed) < 1000:
            raise PackError(f"BOMB.ANS deflates only {bomb.size // len(bomb.packed)}:1")
        members = [Member("FILLER.BIN", random.Random(1).randbytes(MIB), STORED), bomb,
                   Member("SMALL.ASC", self.example("FACE.ASC"))]
        check_with_unzip_test(self.write_zip("bad/BOMB_AFTER_STORED.ZIP", members, unpacked=True))

    # ------------------------------------------------ solid 7z

    def solid_7z(self, work):
        """A solid 7z whose members of exactly 65,536 and 131,072 bytes
        each come before another member: libarchive 3.6.2 cannot skip them."""
        members = [Member("A64K.BIN", random.Random(64).randbytes(65536)),
                   Member("B.ANS", self.example("NIGHT.ANS")),
                   Member("C128K.BIN", random.Random(128).randbytes(131072)),
                   Member("D.ASC", self.example("FACE.ASC"))]

        def pack(path, stage, members):
            self.staged_tree(members, stage)
            run(["7zz", "a", "-t7z", "-ms=on", "-mmt=1", "-bd", "-bso0", "-bsp0", path, "--"]
                + [m.shown_name() for m in members], cwd=stage)

        def listing(path):
            text = run(["7zz", "l", "-slt", "-ba", path]).stdout.decode("utf-8")
            blocks = [dict(line.split(" = ", 1) for line in block.splitlines() if " = " in line)
                      for block in text.split("\n\n")]
            found = [(b["Path"], b.get("Method") or "folder") for b in blocks if "Path" in b]
            if [name for name, _ in found] != [m.shown_name() for m in members]:
                raise PackError(f"SOLID.7Z holds {found!r}, not in the order packed")
            if b"\nSolid = +\n" not in run(["7zz", "l", "-slt", path]).stdout:
                raise PackError("SOLID.7Z is not solid")
            return found

        path = self.tool_pack("SOLID.7Z", members, pack, listing, work)
        run(["7zz", "t", "-bd", path])

    # ------------------------------------------------ Shrink by name

    def shrunk_names_zip(self):
        """Shrink members whose names unzip would take for patterns, or match
        after its own translation of DOS's characters, or share."""
        names = [b"CAF\x90.ANS", "ünïcode.ans", b"back\\slash.ans", b"[1].ans", b"*.ans", b"what?.ans",
                 b"-d", b"dup.ans", b"dup.ans", b"CAF\x82.ANS"]
        members = [Member(name, small_art(1 + i % 7, f"SHRUNK_NAMES.ZIP member {i + 1}"), SHRUNK)
                   for i, name in enumerate(names)]
        path = self.write_zip("SHRUNK_NAMES.ZIP", members)
        check_with_unzip_test(path)

    # ------------------------------------------------ BIN art, no pack

    def bin_files(self):
        """BIN art whose first bytes libarchive bids on: 512 zero bytes (256
        black cells, an empty tar to it) and a first cell of 0xC7 0x71 (╟
        in white on blue, binary cpio's magic); alone and in a pack."""
        cells = b"".join(bytes([0x41 + i % 26, 0x1F + i % 7]) for i in range(80 * 25))
        zero_head = bytes(512) + cells[512:]
        cpio_head = b"\xc7\x71" + cells[2:]
        self.write("bin/ZEROHEAD.BIN", zero_head)
        self.write("bin/CPIOHEAD.BIN", cpio_head)
        self.index["bin/ZEROHEAD.BIN"] = {"bytes": len(zero_head)}
        self.index["bin/CPIOHEAD.BIN"] = {"bytes": len(cpio_head)}
        members = [Member("ZEROHEAD.BIN", zero_head), Member("CPIOHEAD.BIN", cpio_head)]
        check_with_unzip_test(self.write_zip("BINS.ZIP", members, unpacked=True))

    # ------------------------------------------------ packs that take long

    def lying_zip(self):
        """200 members whose headers each claim 100 bytes and which each
        inflate to 65 MB of zeros: 13 MB on disk, 13 GB unpacked."""
        zeros = bytes(65 * 1000 * 1000)
        packed, crc = deflate(zeros), zlib.crc32(zeros)
        members = []
        for i in range(200):
            member = Member(f"{i + 1:03d}-LIAR.ANS", b"", DEFLATED, packed=packed, crc=crc)
            member.size = 100
            members.append(member)
        self.write_zip("bad/LIARS.ZIP", members, check=False)

    def many_shrunk_zip(self):
        """10,000 Shrink members of a line of art each: 0.6 MB."""
        members = [Member(f"ART{i:05d}.ANS", small_art(1 + i % 7, f"{i:05d}"), SHRUNK) for i in range(10000)]
        path = self.write_zip("bad/MANY_SHRUNK.ZIP", members, check=False)
        check_with_unzip_test(path)

    def make_all(self, work):
        for_7z, for_lzh = self.art_zip()
        self.art_7z(for_7z, work)
        self.art_lzh(for_lzh, work)
        self.shrunk_zip()
        self.reduced_zip()
        self.big_zip()
        self.deep_zip()
        self.empty_zip()
        self.truncated_zip()
        self.encrypted_zip()
        self.big_member_zip()
        self.big_pack_zip()
        self.ratio_zip()
        self.names_zip()
        self.notzip_zip()
        self.sized_zips()
        self.solid_7z(work)
        self.shrunk_names_zip()
        self.bin_files()
        self.lying_zip()
        self.many_shrunk_zip()
        with open(os.path.join(self.out, "packs.json"), "w", encoding="utf-8") as f:
            f.write(index_json(self.index))


def index_json(index):
    """packs.json with one member a line, in the pack's order."""
    def dump(value):
        return json.dumps(value, ensure_ascii=False)

    packs = []
    for pack, info in index.items():
        fields = [f"{dump(key)}: {dump(value)}" for key, value in info.items() if key != "members"]
        if "members" in info:
            lines = ",\n".join("   " + dump(member) for member in info["members"])
            fields.append('"members": [\n' + lines + "\n  ]" if lines else '"members": []')
        packs.append(f"  {dump(pack)}: {{" + ", ".join(fields) + "}")
    return "{\n" + ",\n".join(packs) + "\n}\n"


def visible(text):
    """The tools' words and the members' names with their control
    characters shown as \\xNN, so that none of them reaches the terminal."""
    return "".join(c if c == "\n" or c.isprintable() else f"\\x{ord(c):02x}" for c in text)


def script_digest():
    # This script and the ZIP writer it takes its packs' bytes from.
    digest = hashlib.sha256(read(os.path.abspath(__file__)))
    digest.update(read(os.path.join(HERE, "zip_writing.py")))
    return digest.hexdigest()


def main(argv):
    if len(argv) != 3:
        print("usage: make_test_packs.py OUT_FOLDER ART_CORPUS_FOLDER", file=sys.stderr)
        return 2
    out, corpus = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    complete = os.path.join(out, ".complete")
    digest = script_digest()
    if os.path.isfile(complete) and read(complete).decode(errors="replace").strip() == digest:
        return 0
    # Made beside the folder and moved in whole, so that a folder is either
    # finished or absent.
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    partial = tempfile.mkdtemp(prefix=os.path.basename(out) + ".partial-", dir=parent)
    work = tempfile.mkdtemp(prefix="make_test_packs-")
    try:
        Maker(partial, corpus).make_all(work)
        with open(os.path.join(partial, ".complete"), "w") as f:
            f.write(digest + "\n")
        os.chmod(partial, 0o755)
        if os.path.exists(out):
            shutil.rmtree(out)
        os.rename(partial, out)
    except (PackError, OSError) as error:
        print(f"make_test_packs: {visible(str(error))}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(partial, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
