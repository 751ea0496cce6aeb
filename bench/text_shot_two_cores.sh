#!/bin/sh
# daskview-shot --text against ansilove on the generated rows of 80 cells,
# as text_shot_bench runs them, with both held to two processors (the
# first two), as on a small machine: a picture's bands are deflated on a
# thread for every three of them, so here they wait their turn.
#
#   bench/text_shot_two_cores.sh BIN_DIR
set -eu
bin=${1:?usage: bench/text_shot_two_cores.sh BIN_DIR}
echo "On two processors (taskset -c 0,1):"
exec taskset -c 0,1 "$bin/text_shot_bench" --no_corpus --benchmark_filter='^BM_(DaskviewShotText|Ansilove)/1/'
