#!/usr/bin/env bash
# What a process costs before it does any work, in instructions under
# callgrind: /bin/true (a C program), a main that does nothing on
# daskview-shot's libraries (bench/empty_main.cpp) and `daskview-shot
# --help`, each in all and inside the dynamic loader's relocations
# (_dl_relocate_object), which bind the symbols the libraries need.
#
#   bench/start_up_instructions.sh BIN_DIR
set -euo pipefail
bin=${1:?usage: start_up_instructions.sh BIN_DIR}

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : //p'
}

for program in /bin/true "$bin/empty_main" "$bin/daskview-shot --help"; do
  # shellcheck disable=SC2086 # the program's arguments are split on purpose
  all=$(instructions $program)
  # shellcheck disable=SC2086
  relocations=$(instructions --toggle-collect='_dl_relocate_object*' $program)
  echo "${program##*/}: $all instructions, $relocations of them in the loader's relocations"
done
