#!/usr/bin/env bash
# load-check.sh [repeats] [build folder]: runs the UI and program tests (the
# suites of Tests/UI, Tests/Packages/UI and Tests/Client, and those elsewhere
# that start an X session or a child process) `repeats` times (default 10) with
# `ctest -j<cores>` while two busy loops (`yes`) run on every core, and
# names each test that failed in a round. A test that waits on a window
# manager, a child process or a peer must wait for its event, not for a
# fixed time: under this load, fixed waits fail.
#
# The cores are those this script may run on (`taskset -c 2-13 bash
# scripts/load-check.sh` keeps the others free); the tests must be built
# (`bash scripts/test.sh --build-only`).
set -euo pipefail
cd "$(dirname "$0")/.."
repeats="${1:-10}"
dir="${2:-build}"
source scripts/build-configs.sh

cores=$(nproc)
# The suites: the first argument of each TEST, TEST_F and TEST_P there.
files=$( (find Tests/UI Tests/Packages/UI Tests/Client -name '*.cpp'
  grep -rlE 'TXSession|TChildProcess' Tests --include='*.cpp') | sort -u)
# shellcheck disable=SC2086
suites=$(grep -hoP '^(TEST|TEST_F|TEST_P)\(\s*\K[A-Za-z0-9_]+' $files | sort -u | paste -sd'|')
[ -n "$suites" ] || { echo "no suites found"; exit 1; }
[ -f "$dir/CTestTestfile.cmake" ] || { echo "no tests built in $dir (bash scripts/test.sh --build-only)"; exit 1; }
selected=$(ctest --test-dir "$dir" -N -R "$suites" | grep -cP '^\s*Test\s+#' || true)
[ "$selected" -gt 0 ] || { echo "no test of those suites in $dir"; exit 1; }
echo "load check: $repeats rounds of $selected tests, ctest -j$cores, $((2 * cores)) busy loops"

pids=()
stop_load() {
  [ "${#pids[@]}" -gt 0 ] && kill "${pids[@]}" 2>/dev/null || true
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for _ in $(seq $((2 * cores))); do
  yes >/dev/null &
  pids+=($!)
done

failed_rounds=0
for round in $(seq "$repeats"); do
  t0=$SECONDS
  log="$dir/load-check-$round.log"
  status=0
  ctest --test-dir "$dir" -R "$suites" -j "$cores" --timeout 900 --output-on-failure >"$log" 2>&1 || status=$?
  echo "round $round: $((SECONDS - t0)) s, $(grep -oP '\d+% tests passed, \d+ tests failed out of \d+' "$log" || echo "no summary")"
  if [ "$status" != 0 ]; then
    failed_rounds=$((failed_rounds + 1))
    grep -P '^\s+\d+ - .*\((Failed|Timeout|Not Run|Exception|SEGFAULT|Subprocess aborted)\)' "$log" | sed 's/^/  failed: /' || true
    # The cases that failed inside the batches.
    grep -oP '^\[  FAILED  \] \S+\.\S+(?= \()' "$log" | sort -u | sed 's/^/  case: /' || true
  fi
done
echo "load check: $failed_rounds of $repeats rounds had a failure (logs: $dir/load-check-N.log)"
[ "$failed_rounds" = 0 ]
