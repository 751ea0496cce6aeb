#!/usr/bin/env python3
"""daskview-shot --text PACK OUTDIR, the gallery of a whole pack, against
what the art scene would run for the same pictures: `unzip` of the pack
into a folder, then `xargs -P N ansilove` over its files, on the same
members and the same number of cores. daskview-shot draws more for each
member (its full picture, a thumbnail, its page and a copy of its bytes),
ansilove the full picture alone.

The packs are BIG.ZIP of the test packs (200 members, real art) and packs
of 800 and 2,000 members made of the same 200 files again under other
names. Each figure is the median of RUNS paired runs (5 unless given):
one run of each side, one right after the other, so that the load of
others on the machine falls on both alike; the ratio is the median of the
runs' ratios.

Then the CPU time of every process of a run (user and system), shared out
over the members, for the packs of 200, 800 and 2,000, and for the 200
files unpacked into a folder; and the speed-up of all cores, and of four,
over one (-j 1), for the packs and for the folder, with the machine's load
average before each (others' work takes cores from the run).

    bench/gallery_figures.py BUILD_FOLDER [RUNS]
"""
import os
import pathlib
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def run(command, cwd=None):
    subprocess.run(command, cwd=cwd, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(step):
    """The wall time and the CPU time of every process of `step`."""
    cpu = children_cpu()
    start = time.perf_counter()
    step()
    return time.perf_counter() - start, children_cpu() - cpu


def make_pack(source, members, path):
    """A pack of `members` members: the 200 of BIG.ZIP over and over, each
    copy under a name of its own."""
    with zipfile.ZipFile(source) as big, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as pack:
        names = big.namelist()
        for i in range(members):
            name = names[i % len(names)]
            pack.writestr(f"{i // len(names):02d}-{name}", big.read(name))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: gallery_figures.py BUILD_FOLDER [RUNS]")
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    shot = build / "bin" / "daskview-shot"
    packs = build / "test-packs"
    if not (packs / ".complete").exists():
        run([ROOT / "scripts" / "fetch_art_corpus.sh", build / "art-corpus"])
        run([ROOT / "scripts" / "make_test_packs.py", packs, build / "art-corpus"])
    cores = len(os.sched_getaffinity(0))
    work = pathlib.Path(tempfile.mkdtemp(prefix="dask-gallery-bench-"))
    try:
        sized = {200: packs / "BIG.ZIP"}
        for members in (800, 2000):
            sized[members] = work / f"P{members}.ZIP"
            make_pack(packs / "BIG.ZIP", members, sized[members])
        folder = work / "folder"
        run(["unzip", "-q", "-d", folder, packs / "BIG.ZIP"])

        def gallery(source, jobs):
            out = work / "out"
            shutil.rmtree(out, ignore_errors=True)
            run([shot, "--text", "-j", str(jobs), source, str(out) + "/"])

        def peer(pack, jobs):
            unpacked = work / "peer"
            shutil.rmtree(unpacked, ignore_errors=True)
            run(["unzip", "-q", "-d", unpacked, pack])
            names = subprocess.run(["find", unpacked, "-type", "f"], check=True, capture_output=True).stdout
            subprocess.run(["xargs", "-P", str(jobs), "-n", "1", "ansilove", "-q"], input=names, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        print(f"daskview-shot --text PACK OUTDIR against unzip + xargs -P N ansilove, {cores} cores, "
              f"medians of {runs} paired runs")
        print(f"  {'members':>8} {'-j':>4} {'daskview-shot':>14} {'peer':>10} {'ratio':>6}")
        for members in (200, 2000):
            for jobs in (4, cores):
                ours, theirs, ratios = [], [], []
                for _ in range(runs):
                    a = timed(lambda: gallery(sized[members], jobs))[0]
                    b = timed(lambda: peer(sized[members], jobs))[0]
                    ours.append(a)
                    theirs.append(b)
                    ratios.append(a / b)
                goal = " (goal: at most 0.25)" if members == 2000 else ""
                print(f"  {members:>8} {jobs:>4} {statistics.median(ours) * 1000:>11.0f} ms "
                      f"{statistics.median(theirs) * 1000:>7.0f} ms {statistics.median(ratios):>6.2f}{goal}")

        print("CPU per member, every process of the run, -j 4:")
        per_member = {}
        for members, source in [(200, sized[200]), (800, sized[800]), (2000, sized[2000]), ("folder", folder)]:
            count = 200 if members == "folder" else members
            per_member[members] = statistics.median(timed(lambda: gallery(source, 4))[1] / count for _ in range(runs))
        base = per_member[200]
        for members in (200, 800, 2000):
            print(f"  pack of {members:>5}: {per_member[members] * 1000:6.2f} ms ({per_member[members] / base:.2f} x the "
                  f"200's, goal 1.15; {per_member[members] / per_member['folder']:.2f} x the folder's, goal 1.3)")
        print(f"  folder of   200: {per_member['folder'] * 1000:6.2f} ms")

        # The load of others is shown beside the figures: on a shared
        # machine all the cores are not free, and four of them are more
        # likely to be.
        for jobs in (cores, 4):
            load = os.getloadavg()[0]
            print(f"-j {jobs} against -j 1 (goal: at least 0.85 x the cores, {0.85 * jobs:.1f} x; "
                  f"load average {load:.1f} before):")
            for name, source in [("pack of 200", sized[200]), ("pack of 2000", sized[2000]), ("folder of 200", folder)]:
                speed_ups = []
                for _ in range(runs):
                    one = timed(lambda: gallery(source, 1))[0]
                    every = timed(lambda: gallery(source, jobs))[0]
                    speed_ups.append(one / every)
                speed_up = statistics.median(speed_ups)
                print(f"  {name:<14} {speed_up:5.1f} x ({speed_up / jobs:.2f} x the cores)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
