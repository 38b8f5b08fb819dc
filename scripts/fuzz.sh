#!/usr/bin/env bash
# fuzz.sh [seconds] [build-dir] [target]: builds the fuzz targets with clang
# and runs one of them (default "properties", the property bag reader; also
# "ini_parser", the INI text layer) for the given time (default 60 s) over its
# seed corpus. Exits non-zero when the fuzzer finds a crash, a sanitizer
# report, a leak or an oversized allocation; the input that caused it is kept
# in <build-dir>/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dir="${2:-build-fuzz}"
target="${3:-properties}"

if [ ! -f "$dir/build.ninja" ]; then
  CXX="${CXX:-clang++}" CC="${CC:-clang}" cmake -S . -B "$dir" -G Ninja -DVEXLO_BUILD_FUZZ=ON \
    -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=OFF
fi
cmake --build "$dir" -j "$(nproc)"

# New inputs go to a working corpus inside the build folder; the seeds in the
# tree stay as they are.
work="$dir/corpus/$target"
mkdir -p "$work" "$dir/artifacts"
"$dir/Fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$dir/artifacts/" "$work" "Fuzz/corpus/$target"
