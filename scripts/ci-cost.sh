#!/usr/bin/env bash
# ci-cost.sh [commit] [--quick]: what a build and a CI run of <commit>
# (default HEAD) cost, so the cost per line can be watched as the tree grows.
#
# Prints:
#   - source lines (Src/) and test lines (Tests/, Bench/, Fuzz/);
#   - cold-build CPU seconds of CI's builds with ccache off, in total and per
#     1,000 lines;
#   - the wall time of `.ci/run` on two cores (taskset -c 0,1) in a fresh clone,
#     cold (empty ccache) and warm (a second clone of the same commit in
#     another folder, sharing the cache the first one filled);
#   - the wall time of each phase of those runs (install, style, test build,
#     tests, release build, fuzz build, fuzzing);
#   - the median time of one test (ctest runs each test as its own process),
#     the sum of the test times and the ten slowest tests;
#   - the projection of one CI run on two cores at 450,000 lines.
# --quick prints only the lines and the CPU cost (no CI runs).
#
# Everything happens in a temporary folder with its own ccache; the user's
# cache and build folders are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
commit="HEAD"
quick=0
for a in "$@"; do
  case "$a" in
    --quick) quick=1 ;;
    *) commit="$a" ;;
  esac
done
commit="$(git rev-parse "$commit")"

bash scripts/install-deps.sh

work="$(mktemp -d /tmp/vexlo-ci-cost-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/ccache"

clone() {
  git clone -q --no-hardlinks "$repo" "$1"
  git -C "$1" checkout -q "$commit"
  # CI gets a copy of shared/ beside the clone; so do these clones.
  if [ -d "$repo/../shared" ] && [ ! -e "$(dirname "$1")/shared" ]; then
    ln -s "$(cd "$repo/../shared" && pwd)" "$(dirname "$1")/shared"
  fi
}

count_lines() {
  (cd "$1" && find "${@:2}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) \
     -print0 2>/dev/null | xargs -0 cat 2>/dev/null | wc -l)
}

mkdir -p "$work/cold"
clone "$work/cold/main"
src_lines=$(count_lines "$work/cold/main" Src)
test_lines=$(count_lines "$work/cold/main" Tests Bench Fuzz)
lines=$((src_lines + test_lines))
echo "commit:                    $commit"
echo "source lines (Src):        $src_lines"
echo "test lines (Tests, Bench, Fuzz): $test_lines"

# The builds CI makes, each configured as .ci/run configures it, built with
# ccache off on all cores; user+system CPU seconds of the compiler and linker.
cpu_of() {
  local t
  t="$(mktemp)"
  /usr/bin/time -f '%U %S' -o "$t" "$@" >/dev/null 2>&1 || { cat "$t"; rm -f "$t"; return 1; }
  awk '{printf "%.0f", $1 + $2}' "$t"
  rm -f "$t"
}
total_cpu=0
cfg="$work/cold/main/scripts/build-configs.sh"
if [ -f "$cfg" ]; then
  # shellcheck source=build-configs.sh
  source "$cfg"
  names="test release fuzz"
  # Commits whose CI also builds the ThreadSanitizer tests name that build.
  [ -n "${VEXLO_TSAN_TARGET:-}" ] && names="test tsan release fuzz"
  for name in $names; do
    dir="$work/cpu-$name"
    case "$name" in
      test) cmake -S "$work/cold/main" -B "$dir" -G Ninja -DVEXLO_CCACHE=OFF "${VEXLO_TEST_CONFIG[@]}" >/dev/null
            target=all ;;
      tsan) cmake -S "$work/cold/main" -B "$dir" -G Ninja -DVEXLO_CCACHE=OFF "${VEXLO_TSAN_CONFIG[@]}" >/dev/null
            target="$VEXLO_TSAN_TARGET" ;;
      release) cmake -S "$work/cold/main" -B "$dir" -G Ninja -DVEXLO_CCACHE=OFF "${VEXLO_RELEASE_CONFIG[@]}" >/dev/null
            target=vexloclient ;;
      fuzz) CXX=clang++ CC=clang cmake -S "$work/cold/main" -B "$dir" -G Ninja -DVEXLO_CCACHE=OFF \
              "${VEXLO_FUZZ_CONFIG[@]}" >/dev/null
            target="$VEXLO_FUZZ_TARGET" ;;
    esac
    c=$(CCACHE_DISABLE=1 cpu_of ninja -C "$dir" -j "$(nproc)" "$target")
    echo "cold build '$name' (ccache off): ${c} CPU s"
    total_cpu=$((total_cpu + c))
    rm -rf "$dir"
  done
else
  # Commits before the build configurations were named: one build of all
  # targets in the default configuration.
  dir="$work/cpu-all"
  cmake -S "$work/cold/main" -B "$dir" -G Ninja >/dev/null
  total_cpu=$(CCACHE_DISABLE=1 cpu_of ninja -C "$dir" -j "$(nproc)")
  echo "cold build of all targets (ccache off): ${total_cpu} CPU s"
  rm -rf "$dir"
fi
per_kline=$(awk -v c="$total_cpu" -v l="$lines" 'BEGIN{printf "%.1f", c * 1000 / l}')
echo "cold CPU of CI's builds:   ${total_cpu} s = ${per_kline} CPU s per 1,000 lines"
[ "$quick" = 1 ] && exit 0

run_ci() {
  local dir="$1" log="$2" t0 t1
  t0=$(date +%s)
  (cd "$dir" && CI=true taskset -c 0,1 bash .ci/run) >"$log" 2>&1 || { tail -40 "$log"; echo "CI failed"; exit 1; }
  t1=$(date +%s)
  echo $((t1 - t0))
}
echo "running .ci/run cold on two cores ..."
cold=$(run_ci "$work/cold/main" "$work/cold.log")
mkdir -p "$work/warm"
clone "$work/warm/main"
echo "running .ci/run warm on two cores ..."
warm=$(run_ci "$work/warm/main" "$work/warm.log")
median=$(grep -oP 'Passed\s+\K[0-9.]+(?= sec)' "$work/cold.log" | sort -n |
  awk '{a[NR]=$1} END{if (NR) printf "%.3f s over %d tests", a[int((NR+1)/2)], NR; else print "no tests"}')
# The sum over every test (passed or not) from the test command's summary;
# before it printed one, the sum over the passed tests.
tests=$(grep -oP '^sum of test times: \K[0-9]+' "$work/cold.log" | tail -1 || true)
[ -n "$tests" ] || tests=$(grep -oP 'Passed\s+\K[0-9.]+(?= sec)' "$work/cold.log" | awk '{s+=$1} END{printf "%.0f", s}')
echo "CI wall time, 2 cores:     cold $((cold / 60)) min $((cold % 60)) s, warm $((warm / 60)) min $((warm % 60)) s"
# The phases of each run, as .ci/run prints them when it ends.
for run in cold warm; do
  echo "phases of the $run run (wall):"
  grep -P '^phase ' "$work/$run.log" | sed 's/^phase /  /' || echo "  (not printed by this commit's .ci/run)"
done
echo "median time of one test:   $median"
echo "sum of test times:         $tests s"
echo "ten slowest tests (cold run):"
sed -n '/^ten slowest tests:/,/^[^ ]/p' "$work/cold.log" | grep -P '^  ' || echo "  (not printed by this commit's test command)"
# The projection: the cost per line at 450,000 lines on two cores, plus the
# tests grown in proportion (the CTest run's sum over two cores, and the
# one-process run and the short benchmark run, which run one test at a
# time, as measured), plus what does not grow (installs, the style check,
# the fuzzing's fixed budget).
serial=$(grep -P '^phase (one-process tests|benchmarks) ' "$work/cold.log" | awk '{s+=$(NF-1)} END{printf "%d", s}')
fixed=$(( cold - total_cpu / 2 - tests / 2 - serial ))
[ "$fixed" -lt 0 ] && fixed=0
awk -v c="$total_cpu" -v l="$lines" -v t="$tests" -v s="$serial" -v f="$fixed" 'BEGIN{
  g = 450000 / l; b = c * g / 2 / 60; tt = (t / 2 + s) * g / 60;
  printf "projection at 450,000 lines on 2 cores: builds %.0f min + tests %.0f min + fixed %.0f min = %.0f min\n", b, tt, f / 60, b + tt + f / 60 }'
