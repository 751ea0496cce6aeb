#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, once.
# As root it installs what is missing; as anyone else it prints the one
# apt-get line that would and stops, so nothing is half set up.
set -euo pipefail

packages=(
  cmake make g++ pkg-config ninja-build
  libncurses-dev ncurses-term
  libchafa-dev libglib2.0-dev libsixel-dev libpng-dev zlib1g-dev
  libgtest-dev libbenchmark-dev
  # The fuzz build: clang and its fuzzer runtime, of whichever version
  # Debian's clang is.
  clang libclang-rt-dev
  tmux util-linux procps
  groff-base man-db
  xvfb xterm xfonts-base xdotool
  libsdl2-dev libx11-dev console-data ansilove libisal-dev
  libarchive-dev unzip 7zip jlha-utils chromium
  python3
  # make bench counts the layout's instructions under callgrind.
  valgrind
)

# One question to dpkg for the whole list: a package it does not know is
# missing as surely as one it knows as not installed.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }')
missing=()
for p in "${packages[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Dask View needs these packages first:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

# One line says what is installed; apt-get's progress goes to a log that is
# shown only when the installation fails.
echo "Installing the Debian packages Dask View needs: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { apt-get update -qq && apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "The installation failed (see above)." >&2
  exit 1
fi
rm -f "$log"
