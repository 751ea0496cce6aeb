#!/usr/bin/env python3
"""The programs' start-up: `--version` of SB and daskview against that of
daskview-shot, whole processes run in turn, and the median wall time of
each and of the difference pair by pair; then the shared libraries each
loads, as the dynamic loader lists them.

    bench/start_up_figures.py BUILD/bin [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time


def wall_ms(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def libraries(command):
    listed = subprocess.run(["ldd", command[0]], capture_output=True, text=True, check=True).stdout
    return sum(1 for line in listed.splitlines() if line.strip())


def main():
    bin_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    shot = [os.path.join(bin_dir, "daskview-shot"), "--version"]
    for name in ("SB", "daskview"):
        program = [os.path.join(bin_dir, name), "--version"]
        for command in (program, shot):  # one of each unmeasured, first
            wall_ms(command)
        mine, theirs = [], []
        for _ in range(runs):
            mine.append(wall_ms(program))
            theirs.append(wall_ms(shot))
        print(f"{name} --version: {statistics.median(mine):.2f} ms, daskview-shot --version: "
              f"{statistics.median(theirs):.2f} ms, difference (median of pairs): "
              f"{statistics.median(a - b for a, b in zip(mine, theirs)):+.2f} ms over {runs} pairs")
    for name in ("SB", "daskview", "daskview-shot"):
        print(f"{name}: {libraries([os.path.join(bin_dir, name)])} shared libraries")


main()
