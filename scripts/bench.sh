#!/usr/bin/env bash
# bench.sh [--short] [build-dir [json-file]]: runs the whole benchmark
# program (every benchmark, in one process) under an Xvfb of its own with
# openbox and a session bus of its own, and writes its results as JSON
# (default <build-dir>/bench.json).
#  - --short: each benchmark as briefly as it allows (the least time the
#    library takes, one repetition), then checks that every benchmark the
#    program lists has a result; CI runs this on the sanitized build, which
#    checks that each benchmark runs, not what it measures;
#  - without it, the full run, and then the table of every "ours against
#    the bare peer" ratio (scripts/bench-ratios.sh). The figures mean
#    something only in the release build: `scripts/build.sh build-rel
#    -DVEXLO_BUILD_BENCH=ON -- vexlo_bench` then `bench.sh build-rel`.
# Extra arguments for the program: $VEXLO_BENCH_ARGS (e.g.
# --benchmark_filter=Gcm).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
source scripts/build-configs.sh
short=0
if [ "${1:-}" = "--short" ]; then short=1; shift; fi
dir="${1:-$VEXLO_TEST_DIR}"
json="${2:-$dir/bench.json}"
json="$(cd "$(dirname "$json")" && pwd)/$(basename "$json")"
program="$(cd "$dir/Bench" && pwd)/vexlo_bench"
[ -x "$program" ] || { echo "no benchmark program at $program (build the vexlo_bench target)"; exit 1; }

args=(--benchmark_out="$json" --benchmark_out_format=json)
if [ "$short" = 1 ]; then
  args+=(--benchmark_min_time=0 --benchmark_repetitions=1)
  # The leak check is the tests' (each CTest batch ends with it): the
  # benchmarks keep their peers (servers, folders) in statics for the
  # process's life on purpose.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
fi
# shellcheck disable=SC2206
args+=(${VEXLO_BENCH_ARGS:-})

# The program in a display and a session bus of its own, with a window
# manager as a user's desktop has one. The benchmarks that need a sound
# server or a portal start their own.
run_in_session() {
  local display
  display="$(python3 - <<'PY'
import os
n = 90
while os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
    n += 1
print(n)
PY
)"
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  local status=0
  DISPLAY=":$display" dbus-run-session -- sh -c 'openbox >/dev/null 2>&1 & wm=$!; "$@"; s=$?; kill $wm 2>/dev/null; exit $s' sh "$@" || status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  return "$status"
}

cd "$(dirname "$program")"
status=0
run_in_session "$program" "${args[@]}" || status=$?
if [ "$status" != 0 ]; then
  echo "the benchmark program ended with status $status"
  exit "$status"
fi

if [ "$short" = 1 ]; then
  # Every listed benchmark has a result (a result's name is the listed name,
  # or the listed name followed by the library's own suffixes).
  "$program" --benchmark_list_tests=true >"$json.list" 2>/dev/null
  python3 - "$json" "$json.list" <<'PY'
import json, sys
results = [b["run_name"] if "run_name" in b else b["name"] for b in json.load(open(sys.argv[1]))["benchmarks"]]
listed = [l.strip() for l in open(sys.argv[2]) if l.strip()]
missing = [n for n in listed if not any(r == n or r.startswith(n + "/") for r in results)]
print("%d benchmarks listed, %d results" % (len(listed), len(results)))
skipped = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("error_occurred")]
for b in skipped:
    print("ran without a figure (what it needs is not here): %s: %s" % (b["name"], b.get("error_message", "")))
if missing:
    print("no result for: " + ", ".join(missing))
    sys.exit(1)
PY
else
  bash "$root/scripts/bench-ratios.sh" "$json"
fi
