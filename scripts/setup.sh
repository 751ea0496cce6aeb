#!/usr/bin/env bash
# Installs the Debian packages Dask View needs, once.
#
#   scripts/setup.sh            what building and running the programs need
#                               (make run, and a plain cmake build)
#   scripts/setup.sh --tests    that and what the tests, the benchmarks and
#                               the fuzz targets add (make test, bench, fuzz)
#   scripts/setup.sh --list [--tests]
#                               prints those packages, one a line
#
# As root it installs what is missing; as anyone else it prints the one
# apt-get line that would and stops, so nothing is half set up. Every way
# it can fail says why in one line on standard error.
set -euo pipefail

me=scripts/setup.sh
die() {
  echo "$me: $*" >&2
  exit 1
}
# A command that fails where nothing above expected it still says which.
trap 'echo "$me: line $LINENO: \"$BASH_COMMAND\" failed (status $?)" >&2' ERR

# Building and running: the compiler and build tools, the libraries the
# programs link or load (libarchive when a pack is opened, SDL2 for the
# window and the music), the console fonts compiled in (and the Amiga's
# Topaz, drawn from its outlines by FreeType at build time), the terminal
# entries the terminal is opened through, and Info-ZIP's unzip, which packs
# of PKZIP 1's methods are read with.
programs=(
  cmake make g++ pkg-config ninja-build
  libncurses-dev ncurses-term
  libchafa-dev libglib2.0-dev libsixel-dev zlib1g-dev libisal-dev
  libarchive-dev libsdl2-dev console-data
  libfreetype-dev fonts-amiga
  unzip
)

# What the tests, the benchmarks and the fuzz targets add.
tests=(
  libpng-dev libgtest-dev libbenchmark-dev libx11-dev
  # The fuzz build: clang and its fuzzer runtime, of whichever version
  # Debian's clang is.
  clang libclang-rt-dev
  # The real programs in a terminal, a window and a browser, and the
  # reference pictures.
  tmux util-linux procps
  xvfb xterm xfonts-base xdotool chromium
  ansilove
  # The gallery's recipe for rendering packs apart: GNU parallel.
  parallel
  # The manual pages read back, the packs made and read by other programs,
  # the scripts' Python, and npm, which fetches the real art the pictures
  # are held against.
  groff-base man-db
  7zip jlha-utils
  python3 npm
  # make bench counts the layout's instructions under callgrind.
  valgrind
  # A test counts SB's opens of the file it shows under strace.
  strace
)

# A package that a command already on PATH stands for: Node.js's own
# packages put npm in their nodejs and conflict with Debian's npm.
declare -A command_of=([npm]=npm)

list=false
with_tests=false
for argument in "$@"; do
  case $argument in
    --tests) with_tests=true ;;
    --list) list=true ;;
    *) echo "$me: unknown argument '$argument' (usage: $me [--list] [--tests])" >&2; exit 2 ;;
  esac
done

packages=("${programs[@]}")
$with_tests && packages+=("${tests[@]}")

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

command -v dpkg-query >/dev/null ||
  die "dpkg-query is not on PATH: these are Debian's packages, install them by hand: ${packages[*]}"

# apt-get's output, and dpkg's complaints, are kept here and shown only
# when they are the reason for stopping.
log=$(mktemp) || die "cannot make a temporary file for apt-get's output"
trap 'rm -f "$log"' EXIT

# One question to dpkg for the whole list. It prints what it knows and
# exits 1 when it does not know one of them (never installed, or the
# lists never read): such a package is as missing as one it knows as not
# installed. Any other status is dpkg failing, which is said.
status=0
answer=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>"$log") || status=$?
if [ "$status" -gt 1 ]; then
  why=$(grep -v 'no packages found matching' "$log" | head -n 1 || true)
  die "dpkg-query could not tell which packages are installed (status $status${why:+: $why})"
fi
# "install ok installed", "hold ok installed": the last word is the state.
installed=$(awk '$NF == "installed" { sub(/:.*/, "", $1); print $1 }' <<<"$answer")
missing=()
for p in "${packages[@]}"; do
  grep -qx -- "$p" <<<"$installed" && continue
  [ -n "${command_of[$p]:-}" ] && command -v "${command_of[$p]}" >/dev/null && continue
  missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  die "Dask View needs packages that are not installed; as root, run: apt-get install -y ${missing[*]}"
fi

command -v apt-get >/dev/null ||
  die "apt-get is not on PATH, so these packages cannot be installed: ${missing[*]}"

# One line says what is installed; apt-get's progress goes to a log that is
# shown only when the installation fails.
echo "Installing the Debian packages Dask View needs: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
status=0
apt-get update -qq >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$log" >&2
  die "apt-get update failed (status $status, its output above), so nothing was installed"
fi
apt-get install -y -qq "${missing[@]}" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$log" >&2
  die "apt-get install failed (status $status, its output above)"
fi
