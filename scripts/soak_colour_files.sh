#!/bin/bash
# Kills the browser with SIGKILL at random moments of its save at the exit,
# round after round, in one folder, and checks after every round that
# DASK.PAL and DASK.CP are both whole and a pair that agrees (every blended
# cell of DASK.CP names a palette entry that holds its colour), and that no
# temporary file is older than the last save that went through. A last
# round leaves normally: no temporary file may be left at all.
#
#   scripts/soak_colour_files.sh [BIN_DIR [ROUNDS]]    (make soak: 300 rounds)
set -u
bin_dir=$(cd "${1:-build/bin}" && pwd)
rounds=${2:-300}
folder=$(mktemp -d)
socket="dask-soak-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$folder"' EXIT
cd "$folder" || exit 1
failures=0

fail() {
  echo "round $1: $2" >&2
  failures=$((failures + 1))
}

pane_shows() { tmux -L "$socket" capture-pane -p -t soak 2>/dev/null | grep -qF -- "$1"; }

wait_for() {
  for _ in $(seq 1 400); do
    pane_shows "$1" && return 0
    sleep 0.025
  done
  return 1
}

# The pair's check, and the temporary files against the last save.
check_pair() {
  python3 - "$1" <<'PY'
import os, sys, glob
def numbers(name):
    data = open(name, 'rb').read().decode('ascii')
    if not data.endswith('\n\r'):
        sys.exit(name + ' does not end in a whole line')
    return [int(n) for n in data[:-2].split('\n\r')]
pal, cp = numbers('DASK.PAL'), numbers('DASK.CP')
if len(pal) != 768 or len(cp) != 1537:
    sys.exit('not whole: %d palette values, %d partition numbers' % (len(pal), len(cp)))
tc, cells = cp[0], cp[1:]
for c in range(0, 1536, 4):
    red, green, blue, index = cells[c:c + 4]
    if red == 69:
        continue
    index %= 256
    if index >= tc or pal[3 * index:3 * index + 3] != [red, green, blue]:
        sys.exit('cell %d names entry %d = %s, not %s (tc %d)' % (c // 4, index, pal[3 * index:3 * index + 3], [red, green, blue], tc))
last_save = os.stat('DASK.CP').st_mtime_ns
for temp in glob.glob('.dask-*.tmp'):
    if os.stat(temp).st_mtime_ns < last_save:
        sys.exit('%s is older than the last save' % temp)
if sys.argv[1] == 'none' and glob.glob('.dask-*.tmp'):
    sys.exit('left behind: %s' % glob.glob('.dask-*.tmp'))
PY
}

# One round: new art of random colours, viewed in XGA so that the save has
# new blends to write, then Esc and, unless it is the last round, SIGKILL
# at a random moment of the save: a random number of looks after its first
# temporary file shows, or (one round in four) 0-39 ms after the Esc.
run_round() {
  local round=$1 kill_it=$2
  socket="dask-soak-$$-$round"
  printf '\033[0;%d;%dm%s\r\n' $((30 + RANDOM % 8)) $((40 + RANDOM % 8)) \
    "$(printf '\xb0\xb1\xb2\xdd%.0s' $(seq 1 20))" >ART.ANS
  tmux -L "$socket" -f /dev/null new-session -d -s soak -x 80 -y 25 \
    "PATH='$bin_dir':\$PATH exec '$bin_dir/daskview'"
  wait_for "SHOW" || { fail "$round" "no menu"; tmux -L "$socket" kill-server; return; }
  for _ in 1 2 3 4; do
    tmux -L "$socket" capture-pane -p -t soak | sed -n 23p | grep -q "ART.ANS" && break
    tmux -L "$socket" send-keys -t soak Down
    sleep 0.05
  done
  tmux -L "$socket" send-keys -t soak F2
  sleep 0.05
  tmux -L "$socket" send-keys -t soak Enter
  sleep 0.3
  tmux -L "$socket" send-keys -t soak x
  wait_for "SHOW" || fail "$round" "no menu after the view"
  local pid
  pid=$(tmux -L "$socket" display -p -t soak '#{pane_pid}')
  tmux -L "$socket" send-keys -t soak Escape
  if [ "$kill_it" = yes ]; then
    if [ $((RANDOM % 4)) -eq 0 ]; then
      sleep "0.0$((RANDOM % 40 / 10))$((RANDOM % 10))"
    else
      local looks=0 after=$((RANDOM % 60))
      while [ "$looks" -lt 20000 ] && ! compgen -G '.dask-*.tmp' >/dev/null; do looks=$((looks + 1)); done
      for ((i = 0; i < after; i++)); do :; done
    fi
    kill -9 "$pid" 2>/dev/null
  fi
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  tmux -L "$socket" kill-server 2>/dev/null
  local what
  [ -n "${SOAK_VERBOSE:-}" ] && echo "round $round: $(ls -a | grep -c "^\.dask-") temporary files, DASK.CP $(stat -c %Y DASK.CP)" >&2
  what=$(check_pair "$([ "$kill_it" = yes ] && echo some || echo none)" 2>&1) || fail "$round" "$what"
}

for round in $(seq 1 "$rounds"); do run_round "$round" yes; done
run_round last no
echo "$rounds rounds killed during the save, $failures failures"
[ "$failures" -eq 0 ]
