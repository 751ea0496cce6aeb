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
# The server is gone before the next pane: a new-session that reaches the
# server still ending fails ("server exited unexpectedly"), a case of its
# own broken by the script, not the program.
end_pane() {
  tmux -S "$socket" kill-server 2>/dev/null
  for _ in $(seq 200); do pgrep -f -- "-S $socket" >/dev/null || break; sleep 0.01; done
  rm -f "$work/status" "$work/modes"
}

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
    # Esc ends SB's SHOW; a second reaches whatever still waits for a key.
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

# --- Galleries of a folder from elsewhere: daskview-shot --text FOLDER
# OUTDIR reads only the folder's own plain files (each link left out and
# named), writes only inside OUTDIR (a planted thumbs link refused), and
# leaves an OUTDIR inside the folder out of the drawing.
gallery="$work/gallery"
figures() { grep -o '<figure>' "$1" 2>/dev/null | wc -l; }

gallery_of_links() {
  mkdir -p "$gallery/home/.ssh" "$gallery/art/sub"
  printf -- '-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n-----END OPENSSH PRIVATE KEY-----\n' >"$gallery/home/.ssh/id_rsa"
  cp examples/NIGHT.ANS "$gallery/art/"
  cp examples/FACE.ASC "$gallery/art/sub/"
  ln -s ../home/.ssh/id_rsa "$gallery/art/readme.txt"
  ln -s ../home/.ssh "$gallery/art/keys"
  ln -s ../../home/.ssh/id_rsa "$gallery/art/sub/$(printf 'notes\x1b]0;PWNED\x07.nfo')"
  (cd "$gallery" && timeout 60 "$bin/daskview-shot" --text art out >/dev/null 2>"$work/said")
  local status=$? links_said
  links_said=$(grep -c 'a symbolic link, left out' "$work/said")
  if [ "$status" -eq 0 ] && [ ! -e "$gallery/out/readme.txt.png" ] && ! grep -q readme "$gallery/out/index.html" &&
    [ "$links_said" -eq 3 ] && ! grep -q "$(printf '\x1b')" "$work/said" && [ "$(figures "$gallery/out/index.html")" -eq 2 ]; then
    held "a gallery of a folder whose links lead to a key: the links left out, each named"
  else
    broke "a gallery of a folder whose links lead out: status $status, $links_said links said"
  fi
}

gallery_into_a_planted_thumbs_link() {
  mkdir -p "$gallery/planted/out" "$gallery/elsewhere"
  ln -s ../../elsewhere "$gallery/planted/out/thumbs"
  (cd "$gallery" && timeout 60 "$bin/daskview-shot" --text art planted/out >/dev/null 2>"$work/said")
  local status=$?
  if [ "$status" -eq 1 ] && [ -z "$(ls -A "$gallery/elsewhere")" ] && grep -q 'thumbs: a symbolic link, not followed' "$work/said"; then
    held "a planted OUTDIR/thumbs link refused, nothing written where it leads"
  else
    broke "a planted OUTDIR/thumbs link: status $status, elsewhere holds $(ls -A "$gallery/elsewhere" | tr '\n' ' ')"
  fi
}

gallery_into_the_folder() {
  local fine=1 same
  for _ in 1 2; do
    (cd "$gallery" && timeout 60 "$bin/daskview-shot" --text art art/gallery >/dev/null 2>&1) || fine=0
    [ "$(figures "$gallery/art/gallery/index.html")" -eq 2 ] || fine=0
  done
  for same in art art/. art/sub/..; do
    (cd "$gallery" && timeout 60 "$bin/daskview-shot" --text art "$same" >/dev/null 2>&1)
    [ $? -eq 1 ] || fine=0
  done
  [ ! -e "$gallery/art/index.html" ] || fine=0
  if [ "$fine" -eq 1 ]; then held "an OUTDIR inside FOLDER left out (twice), FOLDER itself as OUTDIR refused"
  else broke "an OUTDIR inside FOLDER, or FOLDER itself as OUTDIR"; fi
}

# SAUCE titles, authors and comments of markup, escape sequences and line
# breaks: every page shows them written out, none of them raw.
gallery_of_hostile_sauce() {
  mkdir -p "$gallery/hostile"
  python3 - "$gallery/hostile" <<'ART'
import sys
def record(title, author, comments=()):
    field = lambda text, size: (text.encode("latin-1") + b" " * size)[:size]
    block = b"COMNT" + b"".join(field(line, 64) for line in comments) if comments else b""
    return (b"\x1a" + block + b"SAUCE00" + field(title, 35) + field(author, 20) + field("Group", 20) +
            b"19960114" + bytes(4) + b"\x01\x01" + bytes([80, 0, 25, 0]) + bytes(4) + bytes([len(comments), 0]) +
            bytes(22))
art = b"\x1b[1;31m" + b"\xdb" * 40 + b"\x1b[0m\r\n"
cases = {
    "SCRIPT.ANS": record("<script>alert(1)</script>", "<img src=x>", ["</div><script>x()</script>"]),
    "TITLE.ANS": record("\x1b]0;PWNED\x07\x1b[2J", "\x9b31m"),
    "LINES.ANS": record("two\nlines\rhere", "a&b", ["\x1b[5m blink", "'\"quotes\""]),
}
for name, sauce in cases.items():
    open(sys.argv[1] + "/" + name, "wb").write(art * 5 + sauce)
ART
  (cd "$gallery" && timeout 60 "$bin/daskview-shot" --text hostile hostile-out >/dev/null 2>"$work/said")
  local status=$? bad=0 page
  for page in "$gallery"/hostile-out/*.html; do
    grep -q '<script\|<img src=x\|</div><script' "$page" && bad=1
    LC_ALL=C grep -q "$(printf '[\x01-\x09\x0b-\x1f\x7f]')" "$page" && bad=1
  done
  grep -q 'x1b\]0;PWNED' "$gallery/hostile-out/TITLE.ANS.png.html" || bad=1
  if [ "$status" -eq 0 ] && [ "$bad" -eq 0 ] && [ "$(figures "$gallery/hostile-out/index.html")" -eq 3 ]; then
    held "SAUCE texts of markup, escapes and line breaks shown written out on every page"
  else
    broke "hostile SAUCE texts in a gallery: status $status, raw on a page: $bad"
  fi
}

# A used OUTDIR: the user's own files stay whatever their names, and a
# list of the gallery's files edited to name files outside it, or a
# folder, removes nothing but the gallery's own.
gallery_into_a_used_folder() {
  mkdir -p "$gallery/used/thumbs/keep" "$gallery/used-victims"
  echo mine >"$gallery/used/notes.txt"
  echo mine >"$gallery/used/NIGHT.ANS.png.old"
  echo victim >"$gallery/used-victims/victim"
  printf 'daskview-shot gallery 1\nmade-of x\nfile ../used-victims/victim\nfile %s\nfile thumbs/../../used-victims/victim\nfile thumbs/keep\nfile notes.txt\n' \
    "$gallery/used-victims/victim" >"$gallery/used/.daskview-shot"
  (cd "$gallery" && timeout 60 "$bin/daskview-shot" --text art used >/dev/null 2>&1)
  local first=$?
  (cd "$gallery" && timeout 60 "$bin/daskview-shot" --text art used >/dev/null 2>&1)
  local second=$?
  if [ "$first" -eq 0 ] && [ "$second" -eq 0 ] && [ -f "$gallery/used-victims/victim" ] && [ -d "$gallery/used/thumbs/keep" ] &&
    [ -f "$gallery/used/notes.txt" ] && [ -f "$gallery/used/NIGHT.ANS.png.old" ] && [ -f "$gallery/used/NIGHT.ANS.png" ]; then
    held "a used OUTDIR twice: the user's files and a forged list's targets kept"
  else
    broke "a used OUTDIR: status $first/$second, victim $(ls "$gallery/used-victims" | tr '\n' ' ')"
  fi
}

gallery_of_links
gallery_into_a_planted_thumbs_link
gallery_into_the_folder
gallery_of_hostile_sauce
gallery_into_a_used_folder

# --- Another process holds `flock -x` on the folder, as anyone who may read
# it can: the colour files' save tries the lock for three seconds, then
# fails, told, with both files as they were; Esc leaves, a first start
# reaches the menu, SIGTERM and SIGHUP end the browser at once, and a
# gallery into a locked OUTDIR is drawn (its pictures take no lock).
lock_pid=""
hold_lock() {
  setsid flock -x "$1" sleep 600 &
  lock_pid=$!
  for _ in $(seq 100); do flock -n -x "$1" true 2>/dev/null || return 0; sleep 0.05; done
  return 1
}
let_go() {
  [ -n "$lock_pid" ] || return 0
  kill -KILL -- "-$lock_pid" 2>/dev/null || kill -KILL "$lock_pid" 2>/dev/null
  wait "$lock_pid" 2>/dev/null
  lock_pid=""
}
trap 'let_go; tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
pane_status() { sed -n 's/^status //p' "$work/status" 2>/dev/null; }
wait_status() {
  for _ in $(seq $(($1 * 10))); do [ -s "$work/status" ] && return 0; sleep 0.1; done
  return 1
}
colour_pair() { cat "$1/DASK.PAL" "$1/DASK.CP" | md5sum; }
locked="$work/locked"
mkdir -p "$locked"
cp examples/NIGHT.ANS "$locked/"

esc_under_a_held_lock() {
  pane "daskview" "$locked"
  if wait_for "ANSi"; then
    local before started
    before=$(colour_pair "$locked")
    hold_lock "$locked" || broke "flock did not take the folder's lock"
    started=$(date +%s)
    tmux -S "$socket" send-keys Escape
    if wait_status 10 && [ "$(pane_status)" = 0 ] && pane_text | grep -q "Palette File Not Saved" &&
      pane_text | grep -q "Error Writing COlor Partition" && [ "$(colour_pair "$locked")" = "$before" ]; then
      held "Esc while flock -x holds the folder: left after $(($(date +%s) - started)) s, told, the pair kept"
    else
      broke "Esc while flock -x holds the folder: status $(pane_status)"
    fi
    let_go
  else
    broke "no menu before the lock was taken"
  fi
  end_pane
}

signals_under_a_held_lock() {
  local ended=0 round signal pid expected
  for round in $(seq 1 3); do
    for signal in TERM HUP; do
      pane "daskview" "$locked"
      wait_for "ANSi" || { broke "round $round: no menu"; end_pane; continue; }
      pid=$(pgrep -P "$(tmux -S "$socket" display -p '#{pane_pid}')" -x daskview)
      hold_lock "$locked"
      tmux -S "$socket" send-keys Escape
      sleep 0.5
      kill -"$signal" "$pid" 2>/dev/null
      expected=$([ "$signal" = TERM ] && echo 143 || echo 129)
      if wait_status 2 && [ "$(pane_status)" = "$expected" ]; then ended=$((ended + 1))
      else broke "round $round: SIG$signal during the save's wait: status $(pane_status)"; fi
      let_go
      end_pane
    done
  done
  held "$ended of 6 SIGTERMs and SIGHUPs during the save's wait ended the browser within 2 s"
}

first_start_under_a_held_lock() {
  local first="$work/first" started
  mkdir -p "$first"
  cp examples/NIGHT.ANS "$first/"
  hold_lock "$first"
  pane "daskview" "$first"
  started=$(date +%s)
  if wait_for "ANSi" && wait_for "NIGHT.ANS"; then
    held "a first start under flock -x reached the menu after $(($(date +%s) - started)) s"
    let_go
    tmux -S "$socket" send-keys Escape
    if wait_status 10 && [ -s "$first/DASK.PAL" ] && [ -s "$first/DASK.CP" ]; then held "its exit saved the pair once the lock was let go"
    else broke "the exit after a first start under flock -x did not save"; fi
  else
    broke "a first start under flock -x did not reach the menu"
  fi
  let_go
  end_pane
}

gallery_into_a_locked_outdir() {
  mkdir -p "$gallery/locked-out"
  hold_lock "$gallery/locked-out"
  if (cd "$gallery" && timeout 30 "$bin/daskview-shot" --text art/sub locked-out >/dev/null 2>&1) &&
    [ "$(figures "$gallery/locked-out/index.html")" -eq 1 ]; then
    held "a gallery drawn into an OUTDIR that flock -x holds"
  else
    broke "a gallery into an OUTDIR that flock -x holds"
  fi
  let_go
}

esc_under_a_held_lock
signals_under_a_held_lock
first_start_under_a_held_lock
gallery_into_a_locked_outdir

# --- Keys and sound: stop keys during SHOW, terminal answers long after
# their wait, a pasted burst of letters, and a tune outliving its view.
keys="$work/keys"
mkdir -p "$keys"
for row in $(seq 1 100); do printf 'row %d\r\n' "$row"; done >"$keys/ROWS.ANS"
python3 - "$keys" <<'PACK'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + "/KEYS.ZIP", "w") as pack:
    pack.writestr("LONG.ANS", "LONG\x1b[MB T120 L1 O2 " + "A" * 28 + "\x0e END\r\n")
    pack.writestr("kilo.ans", "kilo\r\n")
PACK

# Whether the pane's program has ended within SECONDS (tenths counted).
ended_within() {
  for _ in $(seq $(($1 * 10))); do grep -q "^status 0" "$work/status" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# Esc, Enter and Ctrl+C, each at a random moment of SB's SHOW, end SB at
# once, the rest of the file never shown.
soak_stop_keys_during_show() {
  local bad=0 key
  for round in $(seq 1 "$rounds"); do
    for key in Escape Enter C-c; do
      pane "SB ROWS.ANS SHOW 0" "$keys"
      wait_for "SHOW at 300" || { bad=$((bad + 1)); end_pane; continue; }
      sleep "0.$((RANDOM % 10))"
      tmux -S "$socket" send-keys "$key"
      ended_within 2 && ! pane_text | grep -q "row 100" || { bad=$((bad + 1)); echo "  round $round: $key"; }
      end_pane
    done
  done
  [ "$bad" -eq 0 ] && held "$((rounds * 3)) stop keys during SHOW ended SB at once" ||
    broke "$bad of $((rounds * 3)) stop keys during SHOW did not end SB at once"
}

# The answers to the colour and picture questions typed long after the
# wait, cut in two at a random byte with a pause between the pieces, into
# SHOW and into the pack's list: SHOW goes on, the list searches nothing.
soak_late_answers() {
  local bad=0 answer cut
  local answers=($'\eP1$r0;48:2::1:2:3m\e\\' $'\eP0$r\e\\' $'\e[?64;1;2;6;9;15;16;17;18;21;22;28c' $'\e_Gi=31;OK\e\\')
  for round in $(seq 1 "$rounds"); do
    pane "env -u COLORTERM SB ROWS.ANS SHOW 0" "$keys"
    wait_for "SHOW at 300" || { bad=$((bad + 1)); end_pane; continue; }
    for answer in "${answers[@]}"; do
      # Past the answer's opening (ESC and its first letters), anywhere.
      cut=$((5 + RANDOM % (${#answer} - 5)))
      tmux -S "$socket" send-keys -l "${answer:0:cut}"
      sleep 0.2
      tmux -S "$socket" send-keys -l "${answer:cut}"
    done
    sleep 0.5
    pane_text | grep -q "SHOW at 300" && ! pane_text | grep -q "row 100" || { bad=$((bad + 1)); echo "  round $round: SHOW"; }
    end_pane
    pane "env -u COLORTERM SB KEYS.ZIP" "$keys"
    wait_for "KEYS.ZIP   1 of 2" || { bad=$((bad + 1)); end_pane; continue; }
    for answer in "${answers[@]}"; do tmux -S "$socket" send-keys -l "$answer"; sleep 0.1; done
    tmux -S "$socket" send-keys -l k
    wait_for " Find: k " || { bad=$((bad + 1)); echo "  round $round: the list"; }
    end_pane
  done
  [ "$bad" -eq 0 ] && held "$rounds rounds of late terminal answers read as no key" ||
    broke "$bad late terminal answers were read as keys"
}

# 1 MB of letters pasted into the pack's list, and Esc after them: SB
# leaves within a few seconds.
soak_pasted_letters() {
  python3 -c "import sys; sys.stdout.write('abcdefghijklmnopqrstuvwxyz' * 40330)" >"$work/letters"
  pane "SB KEYS.ZIP" "$keys"
  if wait_for "KEYS.ZIP   1 of 2"; then
    tmux -S "$socket" load-buffer "$work/letters"
    tmux -S "$socket" paste-buffer
    tmux -S "$socket" send-keys Escape
    ended_within 10 && held "1 MB of pasted letters searched, and Esc after them obeyed" ||
      broke "SB did not leave within 10 s of Esc after 1 MB of pasted letters"
  else
    broke "SB did not list KEYS.ZIP"
  fi
  end_pane
}

# A member's one-minute tune, heard through SDL's disk audio driver: Esc
# back to the list silences it.
soak_tune_ends_with_its_view() {
  rm -f "$work/heard.raw"
  pane "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw SB KEYS.ZIP SHOW 99" "$keys"
  if ! wait_for "KEYS.ZIP   1 of 2"; then broke "SB did not list KEYS.ZIP"; end_pane; return; fi
  tmux -S "$socket" send-keys Enter
  wait_for "LONG END"
  sleep 1
  tmux -S "$socket" send-keys Escape
  sleep 3
  tmux -S "$socket" send-keys Escape
  ended_within 5
  end_pane
  # Samples that sound, in ms: one second of viewing, then the list.
  local sounded
  sounded=$(python3 -c "import array, sys; a = array.array('h', open(sys.argv[1], 'rb').read()); print(sum(1 for s in a if s) // 48)" "$work/heard.raw" 2>/dev/null)
  if [ -n "$sounded" ] && [ "$sounded" -gt 300 ] && [ "$sounded" -lt 2500 ]; then
    held "a member's tune ended with its view (${sounded} ms heard)"
  else
    broke "a member's tune did not end with its view (${sounded:-no} ms heard)"
  fi
}

# A folder of more files than DOS's search counts, with hostile names among
# them, made in random order: the scan keeps the first 32,767 by name, the
# last 200 are reached by Right alone, and Esc still ends the browser.
soak_more_files_than_the_search_counts() {
  local many="$work/many" last
  mkdir -p "$many"
  (cd "$many" && seq -f 'f%05g.ans' 1 33000 | shuf | xargs touch)
  printf 'art\r\n' >"$many/$(printf 'a \x1b]0;PWNED\x07 name.ans')"
  pane "daskview" "$many"
  if ! wait_for "Files 1-200 of 32767"; then broke "a folder of 33,000 files: no menu"; end_pane; return; fi
  tmux -S "$socket" send-keys $(printf 'Right %.0s' $(seq 170))
  wait_for "Files 32601-32767 of 32767" && last=1 || last=0
  tmux -S "$socket" send-keys Left
  wait_for "Files 32401-32600 of 32767" || last=0
  tmux -S "$socket" send-keys Escape
  if [ "$last" -eq 1 ] && ended_within 5; then held "33,000 files: 32,767 kept, the last 200 reached by Right"
  else broke "33,000 files: the last 200 were not reached, or Esc did not end ($(pane_text | grep Files))"; fi
  case "$(tmux -S "$socket" display -p '#{pane_title}')" in
    *PWNED*) broke "a name among 33,000 files set the terminal's title" ;;
    *) held "no name among 33,000 files reached the terminal raw" ;;
  esac
  end_pane
  rm -rf "$many"
}

# Mouse reports by the hundred, whole and broken (any button, any cell, a
# release, cut at any byte, runs of digits), into SB's page and into the
# browser's menu: each program still obeys its keys after them, leaves on
# Esc with status 0, and leaves the pane reporting no mouse.
random_reports() {
  python3 - "$1" <<'REPORTS'
import random, sys
out = []
for _ in range(int(sys.argv[1])):
    kind = random.random()
    if kind < 0.6:
        report = "\x1b[<%d;%d;%d%s" % (random.choice([0, 0, 64, 65, 66, 67, 1, 2, 32, 35, random.randrange(256)]),
                                       random.randrange(0, 300), random.randrange(0, 100), random.choice("Mm"))
    elif kind < 0.8:
        report = "\x1b[<" + ";".join(str(random.randrange(10 ** random.randrange(1, 12))) for _ in range(random.randrange(5)))
        report += random.choice(["M", "m", "", "~", "x"])
    else:
        whole = "\x1b[<%d;%d;%dM" % (random.randrange(128), random.randrange(300), random.randrange(100))
        # Cut past its ESC: an ESC alone, or before another, is the Esc key.
        report = whole[: random.randrange(2, len(whole))]
    out.append(report)
sys.stdout.write("".join(out).encode().hex())
REPORTS
}
mouse_flag() { tmux -S "$socket" display -p '#{mouse_any_flag}'; }
soak_mouse_reports() {
  local bad=0
  for round in $(seq 1 "$rounds"); do
    pane "SB ROWS.ANS READ" "$keys"
    wait_for "rows 1-24 of 100" || { bad=$((bad + 1)); end_pane; continue; }
    # In one burst, as a terminal sends them: a gap inside a report would
    # make its bytes typed keys.
    tmux -S "$socket" send-keys -H $(random_reports 200 | sed 's/../& /g')
    sleep 0.3
    tmux -S "$socket" send-keys g
    wait_for "rows 1-24 of 100" || { bad=$((bad + 1)); echo "  round $round: SB lost its keys"; }
    tmux -S "$socket" send-keys q
    ended_within 2 && [ "$(mouse_flag)" = 0 ] || { bad=$((bad + 1)); echo "  round $round: SB did not leave clean"; }
    end_pane
  done
  pane "daskview" "$keys"
  if wait_for "SHOW"; then
    for round in $(seq 1 "$rounds"); do
      tmux -S "$socket" send-keys -H $(random_reports 50 | sed 's/../& /g')
      sleep 0.3
      # A second click may have viewed a file (or listed the pack) in SB:
      # Esc leaves that first.
      for _ in 1 2 3; do
        pane_text | grep -q "\[F2\] Res" && break
        tmux -S "$socket" send-keys Escape
        sleep 0.5
      done
      tmux -S "$socket" send-keys F3
      wait_for "\[F3\] Mode :READ" || wait_for "\[F3\] Mode :SHOW" || { bad=$((bad + 1)); echo "  round $round: the menu lost its keys"; }
    done
    tmux -S "$socket" send-keys Escape
    ended_within 5 && [ "$(mouse_flag)" = 0 ] || { bad=$((bad + 1)); echo "  the browser did not leave clean"; }
  else
    bad=$((bad + 1))
  fi
  end_pane
  [ "$bad" -eq 0 ] && held "$((rounds * 250)) mouse reports, whole and broken, into SB and the menu" ||
    broke "$bad rounds of mouse reports left SB or the menu astray"
}

# Texts to find, of any bytes (control bytes, a title sequence, UTF-8, a
# long run), typed after / into SB: none reaches the terminal raw, SB still
# obeys its keys, and a search of a long file still being laid out stops
# at once on Esc.
soak_search_texts() {
  local bad=0 text
  for round in $(seq 1 "$rounds"); do
    pane "SB ROWS.ANS READ" "$keys"
    wait_for "rows 1-24 of 100" || { bad=$((bad + 1)); end_pane; continue; }
    text=$(python3 -c "
import random
pool = ['row 9', '\x1b]0;PWNED\x07', '\x9b2J', 'caf\u00e9', '\u2588' * 3, 'x' * 200, '\x00\x01\x08\x7f', '%s%n%d']
print(''.join(random.choice(pool) for _ in range(random.randrange(1, 6))), end='')")
    tmux -S "$socket" send-keys /
    tmux -S "$socket" send-keys -l -- "$text"
    sleep 0.1
    tmux -S "$socket" send-keys Enter
    sleep 0.2
    case "$(tmux -S "$socket" display -p '#{pane_title}')" in *PWNED*) bad=$((bad + 1)); echo "  round $round: a text set the title" ;; esac
    tmux -S "$socket" send-keys Escape g
    wait_for "rows 1-24 of 100" || tmux -S "$socket" send-keys Escape g
    wait_for "rows 1-24 of 100" || { bad=$((bad + 1)); echo "  round $round: SB lost its keys"; }
    tmux -S "$socket" send-keys q
    ended_within 2 || { bad=$((bad + 1)); echo "  round $round: q did not end SB"; }
    end_pane
  done
  # Rows of colour changes, slow to lay out: 40 MB.
  python3 -c "import sys; row = ''.join('\x1b[1;3%dm#' % (n % 8) for n in range(250)) + '\r\n'; sys.stdout.write(row * 20000)" >"$keys/HUGE.ANS"
  pane "SB HUGE.ANS READ" "$keys"
  if wait_for "rows 1-24 of"; then
    tmux -S "$socket" send-keys / && tmux -S "$socket" send-keys -l "not in the file" && tmux -S "$socket" send-keys Enter
    sleep 0.2
    tmux -S "$socket" send-keys Escape
    ended_within 2 || { bad=$((bad + 1)); echo "  Esc did not stop a search of a long file at once"; }
  else
    bad=$((bad + 1)); echo "  SB did not show the long file"
  fi
  end_pane
  rm -f "$keys/HUGE.ANS"
  [ "$bad" -eq 0 ] && held "$rounds texts of any bytes searched for, and a 40 MB file searched, Esc obeyed at once" ||
    broke "$bad searches went astray"
}

soak_stop_keys_during_show
soak_late_answers
soak_pasted_letters
soak_tune_ends_with_its_view
soak_more_files_than_the_search_counts
soak_mouse_reports
soak_search_texts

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

# --- Hostile font names: a record's type name of escape sequences, C1
# controls, blanks, NULs or random bytes, and --font given the same, are
# drawn or refused with their bytes made visible, in one line at most, and
# SB's SAUCE box shows them as glyphs, never as the terminal's commands.
font_named_file() {  # FILE NAME-BYTES: an ANSI file whose record names the font
  python3 - "$1" "$2" <<'PY'
import os, sys
name = os.fsencode(sys.argv[2])[:22].ljust(22, b"\0")
record = (b"SAUCE00" + b"Hostile font".ljust(35) + b"soak".ljust(20) + b"".ljust(20) + b"19960114"
          + bytes(4) + bytes([1, 1]) + bytes(8) + bytes([0, 0]) + name)
open(sys.argv[1], "wb").write(b"Hi\r\n\x1a" + record)
PY
}

hostile_font_names() {
  local dir="$work/fonts" i name bad=0 count=0
  mkdir -p "$dir"
  local names=("$(printf '\x1b]0;PWNED\x07')" "$(printf 'IBM VGA \x9b2J')" "                      "
               "$(printf '\x01\x02\x03\x1b\x7f')" "ibm vga 866" "IBM VGA 866 trailing" "Amiga Topaz 1+++++++++")
  for ((i = 0; i < rounds; i++)); do names+=("$(head -c 22 /dev/urandom | tr -d '\0')"); done
  for name in "${names[@]}"; do
    font_named_file "$dir/F.ANS" "$name"
    timeout 20 "$bin/daskview-shot" --text "$dir/F.ANS" "$dir/F.png" 2>"$work/font.err" >/dev/null
    local status=$?
    count=$((count + 1))
    if [ "$status" -ne 0 ] || grep -q "$(printf '\x1b')" "$work/font.err" || [ "$(wc -l <"$work/font.err")" -gt 1 ]; then
      bad=$((bad + 1))
      echo "  a record's font name drew badly: status $status, $(head -c 200 "$work/font.err" | od -c | head -2)"
    fi
    timeout 20 "$bin/daskview-shot" --text --font "$name" "$dir/F.ANS" "$dir/G.png" 2>"$work/font.err" >/dev/null
    status=$?
    if { [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; } || grep -q "$(printf '\x1b')" "$work/font.err"; then
      bad=$((bad + 1))
      echo "  --font of a hostile name: status $status"
    fi
  done
  [ "$bad" -eq 0 ] && held "$count hostile font names, in records and --font, drawn or refused with their bytes visible" ||
    broke "$bad of $count hostile font names"
  font_named_file "$dir/F.ANS" "$(printf '\x1b]0;PWNED\x07 \x9b2J')"
  pane "SB F.ANS" "$dir"
  if wait_for "Tab SAUCE"; then
    tmux -S "$socket" send-keys Tab
    sleep 1
    case "$(tmux -S "$socket" display -p '#{pane_title}')" in
      *PWNED*) broke "a record's font name set the terminal's title in SB's SAUCE box" ;;
      *) held "SB's SAUCE box shows a hostile font name as glyphs" ;;
    esac
  else
    broke "SB did not show a file whose record names a hostile font"
  fi
  end_pane
}

hostile_font_names

if [ -f "$packs/.complete" ]; then
  slow_packs
  pack_readers
else
  broke "no test packs in $packs (ctest -R make_test_packs makes them)"
fi

# --- The page as text: noise, every control and sequence, and names that
# carry escape sequences, through daskview-shot --utf8 in each form, --html
# and SB piped. What comes out is UTF-8 glyphs, line feeds and SGR
# sequences only, and never the file's own bytes raw.
text_is_clean() {
  python3 -c '
import re, sys
data = open(sys.argv[1], "rb").read()
plain = re.sub(rb"\x1b\[[0-9;]*m", b"", data)
bad = [b for b in plain if (b < 32 and b != 10) or b == 127]
plain.decode("utf-8")
sys.exit(1 if bad or (sys.argv[2] == "plain" and b"\x1b" in data) else 0)
' "$1" "$2" 2>/dev/null
}

text_of_noise() {
  local dir="$work/text" round fine=1 form
  mkdir -p "$dir"
  for round in $(seq "$rounds"); do
    head -c $((RANDOM * 8 + round)) /dev/urandom >"$dir/NOISE.ANS"
    { printf '\033]0;PWNED\007\033[2J\033[6n\033P1$q\033\\\233''31m\x9d0;x\007'; head -c 4096 /dev/urandom; } >"$dir/SEQS.ANS"
    for file in NOISE.ANS SEQS.ANS; do
      for form in truecolor 256 16 none; do
        (cd "$dir" && timeout 60 "$bin/daskview-shot" --utf8 --colors "$form" "$file" >"$dir/out" 2>/dev/null) || fine=0
        if [ "$form" = none ]; then text_is_clean "$dir/out" plain || fine=0; else text_is_clean "$dir/out" sgr || fine=0; fi
      done
      (cd "$dir" && timeout 60 "$bin/daskview-shot" --html "$file" >"$dir/out" 2>/dev/null) || fine=0
      text_is_clean "$dir/out" plain || fine=0
      (cd "$dir" && timeout 60 "$bin/SB" "$file" </dev/urandom 2>/dev/null | cat >"$dir/out") || fine=0
      text_is_clean "$dir/out" sgr || fine=0
    done
  done
  if [ "$fine" -eq 1 ]; then held "$rounds rounds of noise and hostile sequences written as text: glyphs and SGR only"
  else broke "noise or hostile sequences written as text held more than glyphs and SGR (see $dir)"; fi
}

text_of_hostile_names() {
  local said
  (cd "$packs/bad" && timeout 60 "$bin/daskview-shot" --html "$(printf 'NAMES.ZIP:title\033]0;pwned\007\033[2J.ans')" \
    >"$work/page.html" 2>"$work/said")
  said=$(cat "$work/said" "$work/page.html" | tr -d '\n')
  if grep -qF 'title\x1b]0;pwned\x07' "$work/page.html" && ! grep -q "$(printf '\033')" "$work/page.html" "$work/said" &&
    text_is_clean "$work/page.html" plain; then
    held "a member's name of escape sequences, as the HTML page's title and on standard error: written out"
  else
    broke "a member's name of escape sequences reached the text: $(printf '%s' "$said" | head -c 200 | od -c | head -3)"
  fi
}

text_of_noise
[ -f "$packs/.complete" ] && text_of_hostile_names

[ "$failed" -eq 0 ] && echo "soak: every case held" || echo "soak: a case broke (see above)"
exit "$failed"
