#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each one for a bounded
# time. Exits non-zero when a target finds a crash (the input that did it is
# left in the build folder's artifacts/) or the build fails.
#
#   FUZZ_SECONDS  time per target, 60 unless set
#   FUZZ_SECONDS_<target>  time for that target alone, in place of the above
#                 (FUZZ_SECONDS_music_fuzz=5)
#   FUZZ_TOTAL_SECONDS  time for all targets together, shared out evenly;
#                 takes the place of FUZZ_SECONDS when set
#   FUZZ_BUILD    build folder, build-fuzz unless set
#   WERROR        ON to treat warnings as errors, as CI does
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDASK_FUZZ=ON -DDASK_TESTS=OFF -DDASK_BENCH=OFF -DDASK_WERROR="${WERROR:-OFF}" >/dev/null
cmake --build "$build" --target fuzz_all

targets="$build/fuzz/fuzz_targets.txt"
if [ -n "${FUZZ_TOTAL_SECONDS:-}" ]; then
  count=$(grep -c . "$targets")
  seconds=$(( FUZZ_TOTAL_SECONDS / count ))
  [ "$seconds" -ge 1 ] || seconds=1
fi

failed=()
while read -r target; do
  [ -n "$target" ] || continue
  corpus="$build/corpus/$target"
  artifacts="$PWD/$build/artifacts/$target"  # absolute: a target may change folders
  mkdir -p "$corpus" "$artifacts"
  own="FUZZ_SECONDS_$target"
  target_seconds=${!own:-$seconds}
  args=(-max_total_time="$target_seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "fuzz/$target.dict" ] && args+=(-dict="fuzz/$target.dict")
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds+=("fuzz/corpus/$target")
  echo "== $target: ${target_seconds}s"
  # New inputs go to the first corpus folder; the seeds in the tree stay as they are.
  if ! "$build/bin/$target" "${args[@]}" "$corpus" "${seeds[@]}"; then
    failed+=("$target")
  fi
done < "$targets"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}; inputs in $build/artifacts/" >&2
  exit 1
fi
echo "fuzz: no crash"
