#!/usr/bin/env python3
"""The README and docs/ can be followed on any machine: they name no
temporary or personal path, and every command they give to be run (an
indented code line) is one of the project's, or comes from a package that
scripts/setup.sh installs or that every Debian system has.

    documents_test.py SOURCE_DIR
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")

# A path of one machine: its temporary folders and its users' homes.
MACHINE_PATH = re.compile(r"(?<![\w.~-])/(?:tmp|var/tmp|dev/shm|root|home|work)/")

# The project's own commands: its programs, its build, and what it ships.
PROJECT = {"make", "cmake", "daskview", "SB", "daskview-shot"}
SHIPPED = ("build/", "bench/", "scripts/", "tools/", "tests/")


def documents():
    return [os.path.join(SOURCE, "README.md")] + sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md")))


def code_lines(text):
    """The lines of indented code blocks: four spaces, after a blank line or
    another such line, outside a list."""
    lines = text.split("\n")
    in_block = False
    for i, line in enumerate(lines):
        previous_blank = i == 0 or lines[i - 1].strip() == ""
        if line.startswith("    ") and line.strip() and (in_block or previous_blank):
            in_block = True
            yield line.strip()
        elif line.strip():
            in_block = False


def setup_packages():
    out = subprocess.run([os.path.join(SOURCE, "scripts/setup.sh"), "--list", "--tests"],
                         check=True, capture_output=True, text=True).stdout
    return set(out.split())


def essential(package):
    """Whether Debian's every installation has the package."""
    answer = subprocess.run(["dpkg-query", "-W", "-f=${Essential}", package], capture_output=True, text=True)
    return answer.stdout.strip() == "yes"


def package_of(command):
    """The Debian package that installs the command on PATH, or None."""
    path = shutil.which(command)
    if path is None:
        return None
    for candidate in {path, os.path.realpath(path)}:
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        # A file another package diverts (GNU parallel's, over moreutils')
        # is told by lines of the diversion first.
        owners = [line for line in found.stdout.splitlines() if not line.startswith("diversion by ")]
        if found.returncode == 0 and owners:
            return owners[0].split(":")[0].strip()
    return None


class Documents(unittest.TestCase):
    def test_no_path_of_one_machine(self):
        for document in documents():
            with open(document) as f:
                for number, line in enumerate(f, 1):
                    with self.subTest(f"{os.path.relpath(document, SOURCE)}:{number}"):
                        self.assertIsNone(MACHINE_PATH.search(line), line.strip())

    @unittest.skipUnless(shutil.which("dpkg-query"), "tells a command's package through dpkg")
    def test_every_command_is_the_projects_or_installed_by_it(self):
        packages = setup_packages() | {"apt"}  # apt-get, to install them
        for document in documents():
            with open(document) as f:
                text = f.read()
            for line in code_lines(text):
                command = line.split()[0]
                with self.subTest(f"{os.path.relpath(document, SOURCE)}: {line}"):
                    if command in PROJECT or command.startswith(SHIPPED):
                        if command.startswith(SHIPPED) and not command.startswith("build/"):
                            self.assertTrue(os.path.exists(os.path.join(SOURCE, command)), command)
                        continue
                    package = package_of(command)
                    self.assertTrue(package in packages or (package is not None and essential(package)),
                                    f"{command} ({package}) is neither the project's nor from a package it installs")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
