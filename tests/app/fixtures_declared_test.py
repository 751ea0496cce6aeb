#!/usr/bin/env python3
"""Every test program that reads the test packs or the real art is declared
in tests/CMakeLists.txt to need them, so that ctest makes them first: a
program reads them when its source, or a header of the tests it includes,
names DASK_TEST_PACKS or DASK_ART_CORPUS (or their folders). Each name the
lists hold is a test program of the tree.

    fixtures_declared_test.py SOURCE_DIR
"""

import os
import re
import sys
import unittest

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")

# Each fixture: the list in tests/CMakeLists.txt that names the programs
# needing it, and the words by which a source reads what it makes.
FIXTURES = (
    ("DASK_NEEDS_TEST_PACKS", ("DASK_TEST_PACKS", "test-packs")),
    ("DASK_NEEDS_ART_CORPUS", ("DASK_ART_CORPUS", "art-corpus")),
)
INCLUDE = re.compile(r'^\s*#\s*include\s+"(tests/[^"]+)"', re.MULTILINE)


def declared(cmake_text, list_name):
    """The names that `set(LIST_NAME ...)` holds, its comments left out."""
    match = re.search(r"\bset\(\s*" + list_name + r"\b([^)]*)\)", cmake_text)
    if not match:
        return set()
    words = " ".join(line.split("#")[0] for line in match.group(1).split("\n"))
    return set(words.split())


def program_text(path, files):
    """The text of the source at `path` and of the tests' headers it
    includes, at any depth; `files` maps paths from the tree's root to text."""
    seen, pending, text = set(), [path], []
    while pending:
        each = pending.pop()
        if each in seen or each not in files:
            continue
        seen.add(each)
        text.append(files[each])
        pending.extend(INCLUDE.findall(files[each]))
    return "\n".join(text)


def faults(cmake_text, programs, files):
    """What is wrong with the declarations: `programs` maps each test
    program's name to the path of its source among `files`."""
    found = []
    for list_name, words in FIXTURES:
        names = declared(cmake_text, list_name)
        for name in sorted(programs):
            reads = any(word in program_text(programs[name], files) for word in words)
            if reads and name not in names:
                found.append(f"{name} reads {words[0]} but is not in {list_name}")
        for name in sorted(names - set(programs)):
            found.append(f"{name} is in {list_name} but is no test program")
    return found


def tree():
    """The tests' CMakeLists.txt, the test programs and the tests' sources."""
    tests = os.path.join(SOURCE, "tests")
    files, programs = {}, {}
    for folder, _, names in os.walk(tests):
        for file_name in names:
            if not file_name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, file_name)
            relative = os.path.relpath(path, SOURCE).replace(os.sep, "/")
            with open(path, encoding="utf-8") as source:
                files[relative] = source.read()
            if file_name.endswith("_test.cpp"):
                programs[file_name[:-len(".cpp")]] = relative
    with open(os.path.join(tests, "CMakeLists.txt"), encoding="utf-8") as cmake:
        return cmake.read(), programs, files


class EveryReaderIsDeclared(unittest.TestCase):
    def test_the_tree(self):
        self.assertEqual(faults(*tree()), [])


class TheCheckFindsFaults(unittest.TestCase):
    def test_cases(self):
        cmake = ("set(DASK_NEEDS_TEST_PACKS\n  pack_test # the packs\n  both_test)\n"
                 "set(DASK_NEEDS_ART_CORPUS art_test both_test)\n")
        files = {
            "tests/a/pack_test.cpp": 'const fs::path kPacks = DASK_TEST_PACKS;\n',
            "tests/a/art_test.cpp": 'for (auto& e : fs::directory_iterator(DASK_ART_CORPUS)) {}\n',
            "tests/a/both_test.cpp": 'fs::path(DASK_TEST_PACKS) / "ART.ZIP";\nfs::path(DASK_ART_CORPUS);\n',
            "tests/a/plain_test.cpp": '#include "tests/support/temp_folder.h"\n',
            "tests/a/unnamed_test.cpp": 'const std::string kPacks = DASK_TEST_PACKS;\n',
            "tests/a/by_folder_test.cpp": 'const char* art = DASK_BIN_DIR "/../art-corpus";\n',
            "tests/a/by_header_test.cpp": '#include "tests/a/art_files.h"\n',
            "tests/a/art_files.h": '#include "tests/a/corpus.h"\n',
            "tests/a/corpus.h": 'const fs::path kCorpus = DASK_ART_CORPUS;\n',
            "tests/support/temp_folder.h": 'class TempFolder {};\n',
        }
        everyone = ("pack_test", "art_test", "both_test")
        cases = (
            # (the programs of the tree, tests/CMakeLists.txt, the faults found)
            (everyone + ("plain_test",), cmake, []),
            (everyone, cmake.replace("art_test both_test)", "art_test)"),
             ["both_test reads DASK_ART_CORPUS but is not in DASK_NEEDS_ART_CORPUS"]),
            (everyone + ("unnamed_test",), cmake,
             ["unnamed_test reads DASK_TEST_PACKS but is not in DASK_NEEDS_TEST_PACKS"]),
            (everyone + ("by_folder_test", "by_header_test"), cmake,
             ["by_folder_test reads DASK_ART_CORPUS but is not in DASK_NEEDS_ART_CORPUS",
              "by_header_test reads DASK_ART_CORPUS but is not in DASK_NEEDS_ART_CORPUS"]),
            (everyone, cmake.replace("pack_test #", "pack_tset #"),
             ["pack_test reads DASK_TEST_PACKS but is not in DASK_NEEDS_TEST_PACKS",
              "pack_tset is in DASK_NEEDS_TEST_PACKS but is no test program"]),
            (everyone, cmake.split("set(DASK_NEEDS_ART_CORPUS")[0],
             ["art_test reads DASK_ART_CORPUS but is not in DASK_NEEDS_ART_CORPUS",
              "both_test reads DASK_ART_CORPUS but is not in DASK_NEEDS_ART_CORPUS"]),
        )
        for names, cmake_text, expected in cases:
            programs = {name: f"tests/a/{name}.cpp" for name in names}
            self.assertEqual(faults(cmake_text, programs, files), expected, names)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
