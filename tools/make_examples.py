#!/usr/bin/env python3
"""Writes the sample art of examples/: a few small ANSI and ASCII files that
show what the browser does with SAUCE records, shading and long files.

Run it from the repository's top folder; the files it writes are committed,
so nothing needs it at build time."""

import os
import sys

sys.dont_write_bytecode = True  # the tests run these from the source tree: no __pycache__ there
from sauce_record import sauce_tail

ESC = "\x1b["
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def sauce(title, author, rows=25):
    """The record of an ANSI file of 80 columns by the browser's group."""
    return sauce_tail(title, author, "Dask View", tinfo=(80, rows, 0, 0))


def art(text):
    return text.replace("\n", "\r\n").encode("cp437")


def night():
    sky = ESC + "0;44m" + " " * 80
    lines = [ESC + "2J" + ESC + "1;1H"]
    for row in range(6):
        stars = list(" " * 80)
        for col in range((row * 7) % 11, 80, 13 + row):
            stars[col] = "." if (col + row) % 3 else "*"
        lines.append(ESC + "0;1;37;44m" + "".join(stars))
    lines.append(ESC + "0;33;44m" + " " * 60 + "\u2584\u2588\u2588\u2584" + " " * 16)
    lines.append(ESC + "0;33;44m" + " " * 59 + "\u2588\u2588\u2588\u2588\u2588\u2588" + " " * 15)
    lines.append(sky)
    for row in range(5):
        width = 10 + row * 6
        lines.append(ESC + "0;34;40m" + "\u2580" * width + ESC + "0;36;44m" + "~" * (80 - width))
    for row in range(4):
        lines.append(ESC + "0;1;30;40m" + "\u2588" * (20 + row * 10) + ESC + "0;34;40m"
                     + "\u2591" * (60 - row * 10))
    lines.append(ESC + "0m")
    body = "\n".join(lines) + "\n"
    return art(body) + sauce("Night over the harbour", "Dask View")


def shades():
    rows = [ESC + "2J" + ESC + "0m" + "  Shades in every colour pair:\n"]
    for bg in range(8):
        row = "  "
        for fg in range(8):
            bold = "1;" if fg == 7 else ""
            row += ESC + "0;" + bold + "3%d;4%dm" % (fg, bg) + "\u2591\u2592\u2593\u258c\u2590" + ESC + "0m "
        rows.append(row)
    rows.append(ESC + "0m")
    rows.append("  " + ESC + "1;31m\u2588\u2593\u2592\u2591" + ESC + "0;31m\u2591\u2592\u2593\u2588"
                + ESC + "0m  light to dark and back")
    body = "\n".join(rows) + "\n"
    return art(body) + sauce("Shading characters", "Dask View")


def long_scroll():
    rows = []
    for i in range(1, 61):
        colour = 31 + (i % 7)
        bar = "\u2588" * (i % 40 + 1)
        rows.append(ESC + "0;%dm%3d " % (colour, i) + bar + ESC + "0m")
    return art("\n".join(rows) + "\n") + sauce("Sixty rows, longer than a screen", "Dask View", rows=60)


def line_feed_title():
    body = ESC + "0;32m" + "A title with a line feed in it.\n" + ESC + "0m"
    return art(body) + sauce(b"Split\ntitle, shifted author", "Dask View")


def plain():
    return art(
        "       _____\n"
        "      /     \\      plain ASCII, no SAUCE record\n"
        "     | () () |\n"
        "      \\  ^  /\n"
        "       |||||\n")


FILES = {
    "NIGHT.ANS": night,
    "SHADES.ANS": shades,
    "LONG.ANS": long_scroll,
    "SPLIT.ANS": line_feed_title,
    "FACE.ASC": plain,
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(make())
