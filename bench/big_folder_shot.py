#!/usr/bin/env python3
"""The miniature of a small art file (`daskview-shot FILE OUT.png`) run from
a folder of 5,000 files, and writing into one, against the same in empty
folders: the view looks in the current folder for DASK.PAL, through the
DOS file services, and the picture's folder is listed for hidden files
left behind. The files' names take DOS aliases, as most names today do.
Whole processes in turn, medians of RUNS runs (200 unless given).

    bench/big_folder_shot.py BIN_DIR ART_CORPUS [RUNS]
"""
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

FILES = 5000


def wall_ms(command, folder):
    start = time.perf_counter()
    subprocess.run(command, cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: big_folder_shot.py BIN_DIR ART_CORPUS [RUNS]")
    shot = pathlib.Path(sys.argv[1]).resolve() / "daskview-shot"
    art = pathlib.Path(sys.argv[2]).resolve() / "userstat.ans"  # 4 KB, near the corpus's median size
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 200
    with tempfile.TemporaryDirectory() as work:
        folders = {name: pathlib.Path(work) / name for name in ("empty", "empty-out", "big", "big-out")}
        for folder in folders.values():
            folder.mkdir()
        for name in ("big", "big-out"):
            for i in range(FILES):
                (folders[name] / f"art file {10000 + i}.ans").write_bytes(b"x")
        cases = {
            "from an empty folder, into another": (folders["empty"], folders["empty-out"]),
            f"from a folder of {FILES} files": (folders["big"], folders["empty-out"]),
            f"into a folder of {FILES} files": (folders["empty"], folders["big-out"]),
        }
        times = {case: [] for case in cases}
        for _ in range(runs):
            for case, (current, out) in cases.items():
                times[case].append(wall_ms([shot, art, out / "OUT.png"], current))
    print(f"daskview-shot {art.name} OUT.png, medians of {runs} runs in turn:")
    for case, ms in times.items():
        print(f"  {case}: {statistics.median(ms):.2f} ms")


main()
