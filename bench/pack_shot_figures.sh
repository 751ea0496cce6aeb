#!/bin/sh
# daskview-shot --text of a whole pack, BIG.ZIP of the test packs (200 art
# files, 400 pictures), on one core (-j 1) and on every core the process
# may use (the default), the median wall time of five runs of each, and the
# speed-up. Each picture is a process of its own, so the speed-up is what
# the machine gives to processes started side by side; the parent's own
# part, reading the pack once to tell its art, is the part that stays on
# one core. Then the CPU time of all those runs' processes, shared out over
# the pictures.
#
#   bench/pack_shot_figures.sh BUILD_FOLDER
set -eu

build=${1:?usage: bench/pack_shot_figures.sh BUILD_FOLDER}
here=$(cd "$(dirname "$0")/.." && pwd)
shot="$build/bin/daskview-shot"
packs="$build/test-packs"
runs=5

# The packs the tests use, made as their fixture makes them.
if [ ! -f "$packs/.complete" ]; then
  "$here/scripts/fetch_art_corpus.sh" "$build/art-corpus" >/dev/null
  "$here/scripts/make_test_packs.py" "$packs" "$build/art-corpus" >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/dask-pack-shot-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The median of `runs` wall times in milliseconds of: daskview-shot ARGS.
median_ms() {
  i=0
  while [ "$i" -lt "$runs" ]; do
    rm -rf "$work/out"
    start=$(date +%s%N)
    "$shot" "$@" "$packs/BIG.ZIP" "$work/out"
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
    i=$((i + 1))
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# The CPU time in ms of the shell's children that have ended, every
# process under them included, from `times` (which a subshell would not
# see), kept in $work/$1.
children_cpu_ms() {
  times >"$work/$1"
  sed -n 2p "$work/$1" | awk '{ for (i = 1; i <= 2; i++) { split($i, part, "m"); t += part[1] * 60 + part[2] }
                                printf "%.0f\n", t * 1000 }' >"$work/$1.ms"
}

cores=$(nproc)
children_cpu_ms before
one=$(median_ms --text -j 1)
all=$(median_ms --text)
children_cpu_ms after
cpu=$(($(cat "$work/after.ms") - $(cat "$work/before.ms")))
pictures=$(find "$work/out" -name '*.png' | wc -l)

echo "daskview-shot --text BIG.ZIP OUTDIR: $pictures pictures, median of $runs runs"
echo "  one core (-j 1):       $one ms"
echo "  $cores cores (default): $all ms"
awk -v one="$one" -v all="$all" -v cores="$cores" 'BEGIN {
  printf "  speed-up:              %.1f x (%.2f x the cores; goal 0.8 x the cores, %.1f x)\n",
         one / all, one / all / cores, 0.8 * cores }'
awk -v cpu="$cpu" -v n="$((2 * runs * pictures))" 'BEGIN {
  printf "  CPU per picture:       %.1f ms, every process of the runs\n", cpu / n }'
