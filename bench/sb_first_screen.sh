#!/usr/bin/env bash
# SB's first screen of a 1 GB file of real art against that of a small
# file, in a tmux pane: the time from starting SB in the pane until its
# status line shows, the median of seven runs each; and on the 1 GB file,
# while the rest of it is still being laid out, the time from a key (Down)
# sent to the pane until the pane shows the window moved. The 1 GB file is
# the art corpus's .ans files, each up to its end mark, joined over and
# over.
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

# Each run in a tmux server of its own, gone before the next starts. Prints
# the first screen's time and, for the 1 GB file, the key's.
first_screen_ms() {
  runs=$((runs + 1))
  local socket="dask-first-screen-$$-$runs"
  tmux -L "$socket" -f /dev/null new-session -d -s s -x 80 -y 25 "sleep 60"
  local start end key_ms=""
  start=$(date +%s%N)
  tmux -L "$socket" respawn-pane -k -t s "TERM=tmux-256color $bin/SB $1 READ 50"
  until tmux -L "$socket" capture-pane -p -t s | grep -q "rows "; do sleep 0.001; done
  end=$(date +%s%N)
  if [ "$2" = key ]; then
    local sent shown
    sent=$(date +%s%N)
    tmux -L "$socket" send-keys -t s Down
    until tmux -L "$socket" capture-pane -p -t s | grep -q "rows 2-25 of more, counting"; do sleep 0.001; done
    shown=$(date +%s%N)
    key_ms=" $(((shown - sent) / 1000000))"
  fi
  tmux -L "$socket" kill-server
  echo "$(((end - start) / 1000000))$key_ms"
}

median() { sort -n | sed -n 4p; }

for file in SMALL.ANS GIG.ANS; do
  times=() keys=()
  for _ in 1 2 3 4 5 6 7; do
    first_screen_ms "$work/$file" "$([ "$file" = GIG.ANS ] && echo key)" >"$work/ms"
    read -r screen key <"$work/ms"
    times+=("$screen")
    [ -n "${key:-}" ] && keys+=("$key")
  done
  echo "SB's first screen of $file ($(stat -c %s "$work/$file") bytes): median $(printf '%s\n' "${times[@]}" | median) ms (${times[*]})"
  if [ ${#keys[@]} -gt 0 ]; then
    echo "a key while $file is laid out, until the pane shows it: median $(printf '%s\n' "${keys[@]}" | median) ms (${keys[*]})"
  fi
done
