#!/usr/bin/env bash
# fuzz.sh [seconds] [build-dir]: builds the fuzz targets with clang (only the
# targets and the libraries they link) and runs each for the given time
# (default 60 s) over its seed corpus: the target Fuzz/<name>_fuzzer over
# Fuzz/corpus/<name>. Exits non-zero when a fuzzer finds a crash, a sanitizer
# report, a leak or an oversized allocation; the input that caused it is kept
# in <build-dir>/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
seconds="${1:-60}"
dir="${2:-$VEXLO_FUZZ_DIR}"

CXX="${CXX:-clang++}" CC="${CC:-clang}" bash scripts/build.sh "$dir" "${VEXLO_FUZZ_CONFIG[@]}" -- "$VEXLO_FUZZ_TARGET"

mkdir -p "$dir/artifacts"
for seeds in Fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  # New inputs go to a working corpus inside the build folder; the seeds in
  # the tree stay as they are.
  work="$dir/corpus/$name"
  mkdir -p "$work"
  echo "-- fuzzing $name for $seconds s"
  "$dir/Fuzz/${name}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$work" "$seeds"
done
