#!/usr/bin/env python3
"""`make run` on a tree already built: from the command until the browser
starts, taken as the whole command's time less the browser's own (with no
terminal it ends at once). Then the steps of that time: ninja's look at
the two programs and the fresh copy of examples/; and scripts/setup.sh
with everything installed, its query to dpkg, which the package check saves
by comparing the script with its copy in the build folder. Medians of RUNS
runs each (5 unless given).

    bench/make_run_figures.py BUILD_FOLDER [RUNS]
"""
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def seconds(command, **options):
    start = time.perf_counter()
    subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   cwd=options.pop("cwd", ROOT), **options)
    return time.perf_counter() - start


def median_of(runs, step):
    return statistics.median(step() for _ in range(runs))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make_run_figures.py BUILD_FOLDER [RUNS]")
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    daskview = build / "bin" / "daskview"
    # The Makefile puts its own folder before BUILD, so BUILD is given from there.
    make_run = ["make", "--no-print-directory", "run", f"BUILD={os.path.relpath(build, ROOT)}"]
    seconds(make_run)  # once unmeasured: it builds or sets up whatever is not yet

    with tempfile.TemporaryDirectory() as work:
        art = pathlib.Path(work) / "art"
        shutil.copytree(ROOT / "examples", art)
        environment = dict(os.environ, PATH=f"{daskview.parent}:{os.environ['PATH']}")
        whole, browser = [], []
        for _ in range(runs):
            whole.append(seconds(make_run))
            browser.append(seconds([daskview], cwd=art, env=environment))

        def copy():
            start = time.perf_counter()
            shutil.rmtree(pathlib.Path(work) / "copy", ignore_errors=True)
            subprocess.run(["cp", "-R", f"{ROOT / 'examples'}/.", pathlib.Path(work) / "copy"], check=True)
            return time.perf_counter() - start

        copies = median_of(runs, copy)

    look = median_of(runs, lambda: seconds(["cmake", "--build", build, "--target", "daskview", "SB"]))
    # make run has set up whatever was missing, so this installs nothing.
    query = median_of(runs, lambda: seconds([ROOT / "scripts" / "setup.sh"]))

    print(f"make run to the browser's start, medians of {runs}: "
          f"{statistics.median(w - b for w, b in zip(whole, browser)):.3f} s "
          f"(the whole command {statistics.median(whole):.3f} s, the browser alone {statistics.median(browser):.3f} s; "
          f"goal 0.2 s)")
    print(f"  ninja's look at daskview and SB {look:.3f} s, the copy of examples/ {copies:.3f} s, "
          f"scripts/setup.sh, which the package check saves, {query:.3f} s")


main()
