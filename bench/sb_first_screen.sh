#!/usr/bin/env bash
# SB's first screen of a 1 GB file of real art against that of a small
# file, in a tmux pane: the time from starting SB in the pane until its
# status line shows, the median of seven runs each. The 1 GB file is the
# art corpus's .ans files, each up to its end mark, joined over and over.
#
#   bench/sb_first_screen.sh BIN_DIR ART_CORPUS
set -euo pipefail
bin=${1:?usage: sb_first_screen.sh BIN_DIR ART_CORPUS}
corpus=${2:?usage: sb_first_screen.sh BIN_DIR ART_CORPUS}
work=$(mktemp -d)
runs=0
trap 'rm -rf "$work"' EXIT

python3 - "$corpus" "$work/GIG.ANS" <<'PY'
import glob, sys
art = b''.join(open(f, 'rb').read().split(b'\x1a')[0] for f in sorted(glob.glob(sys.argv[1] + '/*.ans')))
with open(sys.argv[2], 'wb') as out:
    written = 0
    while written < 1_000_000_000:
        out.write(art)
        written += len(art)
PY
printf '\x1b[0;1;33mA small file\r\n' > "$work/SMALL.ANS"

# Each run in a tmux server of its own, gone before the next starts.
first_screen_ms() {
  runs=$((runs + 1))
  local socket="dask-first-screen-$$-$runs"
  tmux -L "$socket" -f /dev/null new-session -d -s s -x 80 -y 25 "sleep 60"
  local start end
  start=$(date +%s%N)
  tmux -L "$socket" respawn-pane -k -t s "TERM=tmux-256color $bin/SB $1 READ 50"
  until tmux -L "$socket" capture-pane -p -t s | grep -q "rows "; do sleep 0.001; done
  end=$(date +%s%N)
  tmux -L "$socket" kill-server
  echo $(((end - start) / 1000000))
}

for file in SMALL.ANS GIG.ANS; do
  times=()
  for _ in 1 2 3 4 5 6 7; do
    first_screen_ms "$work/$file" >"$work/ms"
    times+=("$(cat "$work/ms")")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 4p)
  echo "SB's first screen of $file ($(stat -c %s "$work/$file") bytes): median $median ms (${times[*]})"
done
