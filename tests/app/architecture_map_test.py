#!/usr/bin/env python3
"""docs/ARCHITECTURE.md is a true map of the tree: every folder its layer
drawing and its table of jobs name exists, and every folder of the
program's sources is named there.

    architecture_map_test.py SOURCE_DIR
"""

import os
import re
import sys
import unittest

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
MAP = os.path.join(SOURCE, "docs", "ARCHITECTURE.md")

# Named whole in the map; what lies below them mirrors or serves the rest.
NAMED_WHOLE = ("tests", "bench", "fuzz", "scripts", "tools", "examples")
FOLDER = re.compile(r"(?<![\w./-])([a-z_]+(?:/[a-z_]+)*/)(?![\w.])")


def section(text, heading):
    start = text.index("\n## " + heading)
    end = text.find("\n## ", start + 1)
    return text[start:end if end != -1 else len(text)]


def named_folders(text):
    """The folders the map names, as paths from the tree's root: those it
    claims (the layer drawing's and the jobs table's first column), and
    with them those a job only mentions below its folder (`terminal/` in
    the presenters' row, `shell/screens/` in the shell's). In the drawing a row's later names stand below its
    first, unless they are top folders of their own ("shell/   sb/")."""
    claimed, mentioned = set(), set()
    drawing = section(text, "The layers")
    opening = drawing.index("```") + 3
    for row in drawing[opening:drawing.index("```", opening)].split("\n"):
        names = [name.rstrip("/") for name in FOLDER.findall(row)]
        for k, name in enumerate(names):
            below = k > 0 and "/" not in name and not os.path.isdir(os.path.join(SOURCE, name))
            claimed.add(names[0] + "/" + name if below else name)
    for line in section(text, "Which folder holds which job").split("\n"):
        if not line.startswith("| `"):
            continue
        cells = line.split("|")
        folders = [name.rstrip("/") for name in FOLDER.findall(cells[1])]
        claimed.update(folders)
        for name in (name.rstrip("/") for name in FOLDER.findall(cells[2])):
            # A path written whole ("shell/screens/") is from the root.
            mentioned.update([name] if "/" in name else [folder + "/" + name for folder in folders])
    return claimed, claimed | mentioned


def source_folders():
    """Every folder holding the program's C++ sources, below the named
    wholes and the build folders left out."""
    found = set()
    for folder, subfolders, files in os.walk(SOURCE):
        relative = os.path.relpath(folder, SOURCE)
        if relative == ".":
            continue
        top = relative.split(os.sep)[0]
        if top.startswith(("build", ".")) or top in NAMED_WHOLE:
            subfolders[:] = []
            continue
        if any(name.endswith((".cpp", ".h")) for name in files):
            found.add(relative.replace(os.sep, "/"))
    return found


class TheMapMatchesTheTree(unittest.TestCase):
    def setUp(self):
        with open(MAP, encoding="utf-8") as document:
            self.claimed, self.named = named_folders(document.read())

    def test_every_folder_named_exists(self):
        missing = sorted(name for name in self.claimed if not os.path.isdir(os.path.join(SOURCE, name)))
        self.assertEqual(missing, [], "docs/ARCHITECTURE.md names folders the tree does not have")

    def test_every_source_folder_is_named(self):
        unnamed = sorted(folder for folder in source_folders() if folder not in self.named)
        self.assertEqual(unnamed, [], "folders of sources that docs/ARCHITECTURE.md does not name")


class TheCheckFindsFaults(unittest.TestCase):
    def test_a_drawing_and_a_table_are_read_as_the_tree_names(self):
        text = ("# Map\n\n## The layers\n\n```\n  shell/   sb/   the units\n"
                "  presenters/     terminal/, window/\n```\n\n"
                "## Which folder holds which job\n\n| Folder | Job |\n|---|---|\n"
                "| `fonts/` | fonts |\n| `tests/`, `bench/` | tests |\n\n## Other\n\n`lib/daskview/` is installed\n")
        claimed, named = named_folders(text)
        self.assertEqual(claimed, {"shell", "sb", "presenters", "presenters/terminal", "presenters/window", "fonts",
                                   "tests", "bench"})
        self.assertNotIn("lib/daskview", named)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
