#!/usr/bin/env bash
# test-one-process.sh [build-dir [seed]]: runs the test program once as one
# process, every test in a shuffled order (--gtest_shuffle), as a user's
# program runs everything in turn in one process: a test that depends on
# what another left behind, or leaves something that breaks another, fails
# here while CTest's batches hide it. Leaves out the patterns of
# Tests/OneProcessExclusions.txt (each with its reason there).
# The seed is $2, else $VEXLO_SHUFFLE_SEED, else a random one; it is printed
# first and again on failure, so the same order can be replayed:
# `bash scripts/test-one-process.sh build <seed>`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
dir="${1:-$VEXLO_TEST_DIR}"
seed="${2:-${VEXLO_SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}}"
# The leak check is the CTest run's, at the end of each batch: a process
# that loads and unloads the same libraries hundreds of times (codecs,
# GL drivers, the X extensions of displays opened and closed) ends with
# what the unloaded libraries still held, which no stack can name.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# Each test that leaves UI timers or main-thread scheduler jobs running is
# named in the log (Tests/TestMain.cpp): a later test that blocks the main
# thread while it moves a simulated clock would wait on their ticks.
export VEXLO_TRACE_LEFTOVERS=1
excluded="$(grep -v '^#' Tests/OneProcessExclusions.txt | sed '/^[[:space:]]*$/d' | paste -sd:)"
echo "one-process run, shuffle seed $seed"
status=0
(cd "$dir/Tests" && timeout --foreground 3600 ./vexlo_tests --gtest_shuffle --gtest_random_seed="$seed" \
  --gtest_filter="*-$excluded" --gtest_brief=1) || status=$?
if [ "$status" != 0 ]; then
  echo "the one-process run failed (status $status) with shuffle seed $seed;" \
       "replay: bash scripts/test-one-process.sh $dir $seed"
fi
exit "$status"
