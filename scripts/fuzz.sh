#!/usr/bin/env bash
# fuzz.sh [--build-only | --run-only] [seconds] [build-dir]: builds the fuzz
# targets with clang (only the targets and the libraries they link) and runs
# each for the given time (default 60 s) over its seed corpus: the target
# Fuzz/<name>_fuzzer over Fuzz/corpus/<name>. The targets run side by side,
# one per core (at most nproc at once); each one's output is printed when it
# ends. Exits non-zero when a fuzzer finds a crash, a sanitizer report, a leak
# or an oversized allocation; the input that caused it is kept in
# <build-dir>/artifacts/. --build-only builds without running, --run-only
# runs what is built (CI times the two apart).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
build=1
run=1
case "${1:-}" in
  --build-only) run=0; shift ;;
  --run-only) build=0; shift ;;
esac
seconds="${1:-60}"
dir="${2:-$VEXLO_FUZZ_DIR}"

if [ "$build" = 1 ]; then
  CXX="${CXX:-clang++}" CC="${CC:-clang}" bash scripts/build.sh "$dir" "${VEXLO_FUZZ_CONFIG[@]}" -- "$VEXLO_FUZZ_TARGET"
fi
[ "$run" = 1 ] || exit 0

mkdir -p "$dir/artifacts" "$dir/logs"
slots="$(nproc)"
declare -A names=()
failed=()

# Waits for one running fuzzer, prints its output and notes a failure.
reap() {
  local pid status=0
  wait -n -p pid "${!names[@]}" || status=$?
  local name="${names[$pid]}"
  unset "names[$pid]"
  echo "-- $name ended (exit $status)"
  cat "$dir/logs/$name.log"
  [ "$status" = 0 ] || failed+=("$name")
}

for seeds in Fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  # New inputs go to a working corpus inside the build folder; the seeds in
  # the tree stay as they are.
  work="$dir/corpus/$name"
  mkdir -p "$work"
  while [ "${#names[@]}" -ge "$slots" ]; do reap; done
  echo "-- fuzzing $name for $seconds s"
  "$dir/Fuzz/${name}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$work" "$seeds" >"$dir/logs/$name.log" 2>&1 &
  names[$!]="$name"
done
while [ "${#names[@]}" -gt 0 ]; do reap; done

if [ ${#failed[@]} -gt 0 ]; then
  printf 'fuzzing found a fault in: %s\n' "${failed[@]}"
  exit 1
fi
