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

# --- Art packs that lie, hold thousands of members, or fool a reader
# (the test packs, made by scripts/make_test_packs.py into BUILD).
packs="$PWD/$build/test-packs"

# Seconds since the epoch, to the millisecond.
now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc; }
within() { [ "$(echo "$1 < $2" | bc)" -eq 1 ]; }

# PROGRAM on PACK: its first member FIRST listed within LIST_SECONDS, Esc
# obeyed within half a second; then SIGTERM while it reads the pack, obeyed
# within LIST_SECONDS and a half.
slow_pack_case() {
  local program=$1 pack=$2 first=$3 list_seconds=$4 start pid
  start=$(now)
  pane "$program $packs/$pack" "$work"
  if wait_for "$first" && within "$(elapsed "$start")" "$list_seconds"; then
    start=$(now)
    tmux -S "$socket" send-keys Escape
    for _ in $(seq 20); do [ -s "$work/status" ] && break; sleep 0.05; done
    if [ -s "$work/status" ] && within "$(elapsed "$start")" 0.5; then held "$program $pack: listed at once, Esc obeyed at once"
    else broke "$program $pack: Esc not obeyed within half a second"; fi
  else
    broke "$program $pack: not listed within $list_seconds s"
  fi
  end_pane
  start=$(now)
  pane "$program $packs/$pack" "$work"
  for _ in $(seq 100); do
    pid=$(pgrep -P "$(tmux -S "$socket" display -p '#{pane_pid}' 2>/dev/null)" -x "$program")
    [ -n "$pid" ] && break
    sleep 0.01
  done
  [ -n "$pid" ] && kill -TERM "$pid"
  for _ in $(seq 100); do [ -s "$work/status" ] && break; sleep 0.05; done
  if grep -q "status 143" "$work/status" 2>/dev/null && within "$(elapsed "$start")" "$list_seconds + 0.5"; then
    held "$program $pack: SIGTERM obeyed while it read the pack"
  else
    broke "$program $pack: SIGTERM not obeyed in time ($(cat "$work/status" 2>/dev/null))"
  fi
  end_pane
}

slow_packs() {
  local intro start
  # The browser's intro comes before its list whatever the pack: its bound
  # is on what a pack adds, measured on a small one.
  start=$(now)
  pane "daskview $packs/SHRUNK.ZIP" "$work"
  wait_for "NIGHT.ANS"
  intro=$(elapsed "$start")
  end_pane
  for pack in "bad/LIARS.ZIP 001-LIAR.ANS" "bad/MANY_SHRUNK.ZIP ART00000.ANS"; do
    set -- $pack
    slow_pack_case SB "$1" "$2" 2
    slow_pack_case daskview "$1" "$2" "$intro + 2"
  done
}

# daskview-shot --text PACK OUT/: STATUS, and SAID on standard error (an
# empty SAID: nothing said but the files left out as not art).
gallery_case() {
  local pack=$1 status=$2 said=$3 what=$4 got ok
  rm -rf "$work/gallery"
  "$bin/daskview-shot" --text "$packs/$pack" "$work/gallery/" 2>"$work/gallery.err" >/dev/null
  got=$?
  if [ -n "$said" ]; then grep -q -- "$said" "$work/gallery.err" && ok=1 || ok=0
  else grep -qv -- ": left out: " "$work/gallery.err" && ok=0 || ok=1; fi
  if [ "$got" -eq "$status" ] && [ "$ok" -eq 1 ]; then held "$what"
  else broke "$what: status $got, $(head -c 300 "$work/gallery.err")"; fi
}

pack_readers() {
  gallery_case LARGE_MEMBER.ZIP 0 "" "a member over 1 MB before another is read, not taken for a bomb"
  gallery_case bad/BOMB_AFTER_STORED.ZIP 1 "BOMB.ANS: it unpacks to more than 500 times" "a bomb after a stored megabyte is refused"
  gallery_case SOLID.7Z 0 "" "a solid 7z's members after ones of 64 KiB and 128 KiB open"
  gallery_case SHRUNK_NAMES.ZIP 0 "" "Shrink members of any name, and two of one name, each read their own"
  gallery_case BINS.ZIP 0 "" "BIN art that libarchive bids on is drawn, not taken for a pack"
  if [ "$(ls "$work/gallery" 2>/dev/null | grep -c '\.png$')" -eq 2 ]; then held "both BINs drawn"
  else broke "the BINs drawn: $(ls "$work/gallery" 2>/dev/null | tr '\n' ' ')"; fi
}

if [ -f "$packs/.complete" ]; then
  slow_packs
  pack_readers
else
  broke "no test packs in $packs (ctest -R make_test_packs makes them)"
fi

[ "$failed" -eq 0 ] && echo "soak: every case held" || echo "soak: a case broke (see above)"
exit "$failed"
