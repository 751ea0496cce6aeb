#!/bin/bash
# The mosaic's cost where a user meets it: the real browser in a tmux pane of
# 80 x 25 (TERM tmux-256color, so the picture is the block mosaic) while the
# XGA view draws a large art file, from the Enter that starts the view until
# the picture stands still. For each run it reads the process's CPU time
# (user + system, every thread, from /proc/PID/stat), its write calls (one a
# refresh) and bytes written (/proc/PID/io). The drawing alone costs what
# daskview-shot spends drawing the same file without a terminal; the rest of
# the view's CPU, shared out over the refreshes, is the refresh's own.
# Prints the medians.
#
#   bench/mosaic_view_figures.sh BIN_DIR ART [RUNS] [COPIES]
#
# ART is an art file, or a folder of art such as build/art-corpus, whose .ans
# files, each up to its end mark, are joined to 10 MB (as bench/xga_view_bench
# joins them). What the view draws is that COPIES times over (30 by
# default), so that it draws for a second or two.
set -eu

usage="usage: $0 BIN_DIR ART [RUNS] [COPIES]"
bin=$(cd "${1:?$usage}" && pwd)
art=${2:?$usage}
runs=${3:-10}
copies=${4:-30}
[ -r "$art" ] || { echo "$0: no art at $art" >&2; exit 1; }

work=$(mktemp -d)
socket="mosaic-figures-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null && sleep 1; rm -rf "$work"' EXIT INT TERM
mkdir "$work/art"
if [ -d "$art" ]; then
  python3 - "$art" "$work/one.ans" <<'EOF'
import pathlib, sys
files = sorted(pathlib.Path(sys.argv[1]).glob("*.ans"))
one_round = b"".join(f.read_bytes().split(b"\x1a")[0] for f in files)
art = b""
while one_round and len(art) < 10 << 20:
    art += one_round
pathlib.Path(sys.argv[2]).write_bytes(art)
EOF
  art="$work/one.ans"
fi
for ((i = 0; i < copies; i++)); do cat "$art"; done >"$work/art/ART.ANS"
rm -f "$work/one.ans"
cat >"$work/tmux.conf" <<'EOF'
set -g default-terminal tmux-256color
set -g escape-time 10
set -g status off
EOF

pane() { tmux -L "$socket" capture-pane -p -t figures; }
# Waits until the pane's line $1 (1-based) matches the pattern $2; 20 s at most.
wait_for_line() {
  for ((tries = 0; tries < 400; tries++)); do
    pane | sed -n "${1}p" | grep -q -- "$2" && return 0
    sleep 0.05
  done
  echo "$0: line $1 of the pane never showed '$2'" >&2
  exit 1
}

# utime + stime in clock ticks: the fields after the command's parenthesis.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
io_field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/io"; }
hz=$(getconf CLK_TCK)

: >"$work/results"
for ((run = 0; run < runs; run++)); do
  rm -f "$work/art/DASK.PAL" "$work/art/DASK.CP"
  tmux -L "$socket" -f "$work/tmux.conf" new-session -d -s figures -x 80 -y 25 \
    "cd '$work/art' && exec '$bin/daskview'"
  # The list is there once the status line names a file; the colour
  # files the browser writes at start are listed too.
  wait_for_line 23 'to view  *[A-Z]'
  for ((tries = 0; tries < 5; tries++)); do
    pane | sed -n 23p | grep -q 'ART\.ANS' && break
    tmux -L "$socket" send-keys -t figures Down
    sleep 0.2
  done
  wait_for_line 23 'ART\.ANS'
  tmux -L "$socket" send-keys -t figures F2
  wait_for_line 24 'Res  :XGA'
  pid=$(tmux -L "$socket" display -p -t figures '#{pane_pid}')
  cpu0=$(cpu_ticks "$pid"); writes0=$(io_field "$pid" syscw); bytes0=$(io_field "$pid" wchar)
  start=$(date +%s.%N)
  tmux -L "$socket" send-keys -t figures Enter
  # The drawing has ended when the CPU time stands still for 0.3 s.
  last=-1 still=0
  while ((still < 3)); do
    sleep 0.1
    now=$(cpu_ticks "$pid")
    if ((now == last)); then still=$((still + 1)); else still=0 last=$now end=$(date +%s.%N); fi
  done
  writes1=$(io_field "$pid" syscw); bytes1=$(io_field "$pid" wchar)
  tmux -L "$socket" kill-server
  sleep 0.5
  # The drawing without a terminal, right after, so that both meet the
  # same load of the machine.
  (cd "$work/art" && python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(usage.ru_utime, usage.ru_stime)' "$bin/daskview-shot" ART.ANS "$work/shot.png" >"$work/shot_time")
  drawing=$(awk -v hz="$hz" '{ printf "%.0f", ($1 + $2) * hz }' "$work/shot_time")
  echo "$cpu0 $last $writes0 $writes1 $bytes0 $bytes1 $start $end $drawing" |
    awk -v hz="$hz" '{
      frames = $4 - $3; if (frames < 1) frames = 1
      printf "%.2f %.2f %.0f %.0f %.2f %.2f\n", ($2 - $1) * 1000 / hz / frames, ($2 - $1 - $9) * 1000 / hz / frames,
             ($6 - $5) / frames, frames, $8 - $7, $9 / hz
    }' >>"$work/results"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { cut -d' ' -f"$1" "$work/results" | median; }
echo "The XGA view in tmux, 80 x 25, mosaic: $(du -m "$work/art/ART.ANS" | cut -f1) MB of art, medians of $runs views"
echo "  CPU per refresh, the drawing's share left out: $(column 2) ms"
echo "  CPU per refresh, the whole process:            $(column 1) ms"
echo "  bytes per refresh:                             $(column 3)"
echo "  refreshes:                                     $(column 4)"
echo "  the view, Enter to the whole picture:          $(column 5) s"
echo "  the drawing alone (daskview-shot, CPU):        $(column 6) s"
