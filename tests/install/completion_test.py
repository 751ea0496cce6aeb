#!/usr/bin/env python3
"""bash's completion of daskview, SB and daskview-shot, asked as bash asks
it: the command line's words and the word being completed, in a folder of
art, a pack and a folder.

    completion_test.py COMPLETION_FILE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

COMPLETION = os.path.abspath(sys.argv[1])

# Prints what the completion offers for the words given, one a line, and
# whether it asked bash to treat them as file names.
ASK = r"""
source "$1" || exit 1
shift
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
"$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""

OPTIONS = ["--", "--aspect", "--help", "--show", "--version", "--window"]
SB_OPTIONS = ["--", "--aspect", "--help", "--version", "--window"]
SHOT_OPTIONS = ["--", "--aspect", "--colors", "--font", "--help", "--html", "--index", "--nine", "--redo", "--screen",
                "--text", "--thumbs", "--utf8", "--version", "-j"]


class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="completion-test-")
        for name in ["NIGHT.ANS", "night two.ans", "ART.ZIP", "-dash.ans"]:
            open(os.path.join(cls.folder, name), "w").close()
        os.mkdir(os.path.join(cls.folder, "nightly"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def offered(self, *words):
        result = subprocess.run(["bash", "--norc", "-c", ASK, "_", COMPLETION, *words],
                                cwd=self.folder, capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, ""), words)
        return sorted(line for line in result.stdout.split("\n") if line)

    def test_what_each_word_offers(self):
        cases = [
            # The options, as far as they are typed.
            (["daskview", "-"], OPTIONS),
            (["daskview", "--w"], ["--window"]),
            (["daskview", "--s"], ["--show"]),
            (["SB", "-"], SB_OPTIONS),
            (["SB", "--a"], ["--aspect"]),
            (["daskview-shot", "--"], ["--", "--aspect", "--colors", "--font", "--help", "--html", "--index", "--nine",
                                       "--redo", "--screen", "--text", "--thumbs", "--utf8", "--version"]),
            (["daskview-shot", "-"], SHOT_OPTIONS),
            # Files, folders and packs for the argument, a name with a space
            # among them.
            (["daskview", "N"], ["NIGHT.ANS"]),
            (["daskview", "ni"], ["night two.ans", "nightly"]),
            (["daskview", "--window", "A"], ["ART.ZIP"]),
            (["SB", "A"], ["ART.ZIP"]),
            # After --, a word beginning with - is a file's name.
            (["daskview", "--", "-"], ["-dash.ans"]),
            (["SB", "--", "--w"], []),
            # One folder or file only.
            (["daskview", "ART.ZIP", ""], []),
            # SB's mode in any case, and no guess at its speed.
            (["SB", "NIGHT.ANS", ""], ["READ", "SHOW"]),
            (["SB", "--window", "NIGHT.ANS", "s"], ["SHOW"]),
            (["SB", "--", "-dash.ans", "r"], ["READ"]),
            (["SB", "NIGHT.ANS", "READ", ""], []),
            # daskview-shot: its screens, its input and output, no guess at -j.
            (["daskview-shot", "--screen", "h"], ["header", "help"]),
            (["daskview-shot", "--screen", "--nine", ""], ["header", "help", "note"]),
            (["daskview-shot", "--screen", "note", "N"], ["NIGHT.ANS"]),
            (["daskview-shot", "-j", ""], []),
            # --font's short names, and the file after the name.
            (["daskview-shot", "--font", "topaz5"], ["topaz500", "topaz500+"]),
            (["daskview-shot", "--text", "--font", "cp866", "N"], ["NIGHT.ANS"]),
            (["daskview-shot", "--text", "--thumbs", ""], ["top", "xga"]),
            (["daskview-shot", "--text", "--thumbs", "xga", "A"], ["ART.ZIP"]),
            (["daskview-shot", "--text", "-j", "4", "A"], ["ART.ZIP"]),
            (["daskview-shot", "NIGHT.ANS", "n"], ["night two.ans", "nightly"]),
            (["daskview-shot", "NIGHT.ANS", "out.png", ""], []),
            # The page as text: the colours' forms after --colors, then files.
            (["daskview-shot", "--utf8", "--colors", ""], ["16", "256", "none", "truecolor"]),
            (["daskview-shot", "--utf8", "--colors", "t"], ["truecolor"]),
            (["daskview-shot", "--utf8", "--colors", "16", "N"], ["NIGHT.ANS"]),
            (["daskview-shot", "--html", "A"], ["ART.ZIP"]),
        ]
        for words, expected in cases:
            with self.subTest(" ".join(words)):
                self.assertEqual(self.offered(*words), sorted(expected))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
