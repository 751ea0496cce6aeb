#!/usr/bin/env bash
# The attacks on the whole program, run again at length: the built programs
# on hostile folders, hostile files, storms of signals and inputs far
# larger than any art. Each case says what it did and whether it held;
# the script ends non-zero when one did not.
#
#   scripts/soak_attacks.sh [BUILD]     (make soak runs it; BUILD is build/)
#
#   SOAK_ROUNDS  rounds of the random cases, 20 unless set
#   SOAK_COLOUR_ROUNDS  rounds of kill -9 during the colour files' save, 300
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$PWD/$build/bin"
rounds=${SOAK_ROUNDS:-20}
for program in daskview SB daskview-shot; do
  [ -x "$bin/$program" ] || { echo "soak: $bin/$program is not built (make test builds it)" >&2; exit 2; }
done
work=$(mktemp -d)
socket="$work/tmux.socket"
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failed=0

held() { echo "held: $1"; }
broke() { echo "BROKE: $1"; failed=1; }

# A tmux pane of 80 x 25 running COMMAND in FOLDER, as a person's terminal.
printf 'set -g default-terminal tmux-256color\nset -g escape-time 10\n' >"$work/tmux.conf"
pane() {
  tmux -S "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -c "$2" \
    "env PATH='$bin:/usr/bin:/bin' sh -c '$1; echo \"status \$?\" > $work/status; stty -a > $work/modes; sleep 600'"
}
pane_text() { tmux -S "$socket" capture-pane -p; }
wait_for() {
  for _ in $(seq 100); do pane_text | grep -q -- "$1" && return 0; sleep 0.1; done
  return 1
}
end_pane() { tmux -S "$socket" kill-server 2>/dev/null; rm -f "$work/status" "$work/modes"; }

# --- Hostile folders: the browser lists plain files only, opens nothing it
# should not, and leaves the terminal as it found it.
folder="$work/hostile"
mkdir -p "$folder"
mkfifo "$folder/a fifo.ans"
python3 -c "import socket; s = socket.socket(socket.AF_UNIX); s.bind('$folder/a socket.ans')"
ln -s /dev/zero "$folder/zero.ans"
ln -s "$folder/nowhere" "$folder/dangling.ans"
printf 'art\r\n' >"$folder/$(printf 'name \x1b]0;PWNED\x07 \x9b2J.ans')"
printf 'art\r\n' >"$folder/$(printf 'bad \xff\xfe utf8.ans')"
for i in $(seq 1 2000); do : >"$folder/f$i.ans"; done
pane "daskview" "$folder"
if wait_for "ANSi"; then
  tmux -S "$socket" send-keys Escape
  sleep 1
  if grep -q "status 0" "$work/status" 2>/dev/null; then held "a folder of FIFOs, sockets, device links and odd names"
  else broke "a hostile folder: $(cat "$work/status" 2>/dev/null)"; fi
  title=$(tmux -S "$socket" display -p '#{pane_title}')
  case "$title" in *PWNED*) broke "a file name set the terminal's title" ;; *) held "no name reached the terminal raw" ;; esac
else
  broke "the browser did not show its menu over a hostile folder"
fi
end_pane

# --- Hostile files: every fuzz seed and random bytes under every extension,
# through the XGA view's picture and the picture of text. Exit 0 or 1 with
# a message; never a crash.
files="$work/files"
mkdir -p "$files"
cp fuzz/corpus/*/* "$files/" 2>/dev/null
for i in $(seq 1 "$rounds"); do
  for ext in ans bin xb adf idf tnd pcb avt asc nfo; do
    head -c $((RANDOM * 8)) /dev/urandom >"$files/random$i.$ext"
  done
done
crashes=0
for file in "$files"/*; do
  for mode in "" --text; do
    timeout 20 "$bin/daskview-shot" $mode "$file" "$work/out.png" >/dev/null 2>&1
    status=$?
    if [ "$status" -gt 1 ]; then crashes=$((crashes + 1)); echo "  daskview-shot $mode $(basename "$file"): status $status"; fi
  done
done
[ "$crashes" -eq 0 ] && held "$(ls "$files" | wc -l) hostile files drawn both ways" || broke "$crashes hostile files ended daskview-shot badly"

# --- Inputs far larger than art, under a limit of address space.
truncate -s 1G "$work/huge.ans"
if (ulimit -v 800000; "$bin/daskview-shot" --text "$work/huge.ans" "$work/huge.png" 2>/dev/null); then
  held "a 1 GB file under ulimit -v 800000"
else
  broke "a 1 GB file under ulimit -v 800000"
fi

# --- Signal storms while the menu waits and while SB shows: the terminal
# comes back whole, or the program goes on.
art="$work/art"
mkdir -p "$art"
cp examples/* "$art/"
for round in $(seq 1 "$rounds"); do
  pane "daskview" "$art"
  wait_for "ANSi" || { broke "round $round: no menu"; end_pane; continue; }
  [ $((round % 2)) -eq 0 ] && { tmux -S "$socket" send-keys Enter; sleep 0.3; }
  # This pane's browser only: other programs of the machine are not ours.
  pid=$(pgrep -P "$(tmux -S "$socket" display -p '#{pane_pid}')" -x daskview)
  [ -n "$pid" ] || { broke "round $round: no browser in the pane"; end_pane; continue; }
  for _ in $(seq 1 30); do kill -WINCH "$pid" 2>/dev/null; kill -CONT "$pid" 2>/dev/null; done
  kill -TERM "$pid" 2>/dev/null
  # The browser ends once the viewer it waits for has ended.
  for _ in $(seq 20); do [ -s "$work/modes" ] && break; sleep 0.1; done
  if [ ! -s "$work/modes" ]; then
    # The first key hurries SB's SHOW along, the second ends it.
    tmux -S "$socket" send-keys Escape
    sleep 0.3
    tmux -S "$socket" send-keys Escape
    for _ in $(seq 50); do [ -s "$work/modes" ] && break; sleep 0.1; done
  fi
  if grep -q "^status" "$work/status" 2>/dev/null && ! grep -q -- "-icanon" "$work/modes"; then :
  else broke "round $round: the terminal was left in the program's modes ($(cat "$work/status" 2>/dev/null))"; fi
  end_pane
done
held "$rounds storms of signals (the rounds above that broke say so)"

# --- The colour files: kill -9 racing the save, two instances together.
if scripts/soak_colour_files.sh "$bin" "${SOAK_COLOUR_ROUNDS:-300}"; then held "the colour files' save raced by kill -9"
else broke "the colour files' save raced by kill -9"; fi
if DASK_PAIR_ROUNDS=50 "$bin/colour_pair_tmux_test" >/dev/null; then held "50 rounds of two browsers leaving together"
else broke "two browsers leaving together"; fi

[ "$failed" -eq 0 ] && echo "soak: every case held" || echo "soak: a case broke (see above)"
exit "$failed"
