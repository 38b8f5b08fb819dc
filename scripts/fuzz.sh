#!/usr/bin/env bash
# fuzz.sh [--build-only | --run-only] [budget] [build-dir]: builds the fuzz
# targets with clang (only the targets and the libraries they link) and runs
# them within a fixed budget of wall time: <budget> seconds (default 600) on
# two cores, proportionally less on more cores (the budget is 2 x <budget>
# core-seconds, spread over every core).
#
# Each target (Fuzz/<name>_fuzzer over Fuzz/corpus/<name>) first replays its
# whole corpus: the seeds and every input that ever found a fault, kept there
# as a regression file ("regression-<sha1>"). Then it fuzzes for its share of
# the budget, at least 10 s. The targets whose code changed since the last
# landed commit (their driver, their corpus, or a source whose header they
# include, by the fuzz build's dependency lists) get four times the share of
# the others. The last landed commit is $VEXLO_FUZZ_BASE when set, otherwise
# the newest commit made more than three hours (one working session) before
# HEAD. The targets run side by side, one per core, the largest shares first;
# each one's output is printed when it ends, and a table of every target's
# replayed inputs and fuzzing seconds at the end.
#
# Exits non-zero when a replay or a fuzzer finds a crash, a sanitizer report,
# a leak or an oversized allocation; the input that caused it is kept in
# <build-dir>/artifacts/ (copy it into the target's corpus as its regression
# file once the fault is mended). --build-only builds without running,
# --run-only runs what is built (CI times the two apart).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
build=1
run=1
case "${1:-}" in
  --build-only) run=0; shift ;;
  --run-only) build=0; shift ;;
esac
budget="${1:-600}"
dir="${2:-$VEXLO_FUZZ_DIR}"

if [ "$build" = 1 ]; then
  CXX="${CXX:-clang++}" CC="${CC:-clang}" bash scripts/build.sh "$dir" "${VEXLO_FUZZ_CONFIG[@]}" -- "$VEXLO_FUZZ_TARGET"
fi
[ "$run" = 1 ] || exit 0

mkdir -p "$dir/artifacts" "$dir/logs"
slots="$(nproc)"
# Every built target runs: one without its corpus folder would be left out.
for fuzzer in "$dir"/Fuzz/*_fuzzer; do
  name="$(basename "$fuzzer" _fuzzer)"
  [ -d "Fuzz/corpus/$name" ] || { echo "the fuzz target $name has no corpus folder Fuzz/corpus/$name"; exit 1; }
done

# The files changed since the last landed commit.
base="${VEXLO_FUZZ_BASE:-}"
if [ -z "$base" ] && git rev-parse -q --verify HEAD >/dev/null; then
  head_time="$(git log -1 --format=%ct HEAD)"
  base="$(git rev-list -1 --before=$((head_time - 3 * 3600)) HEAD || true)"
fi
changed="$dir/logs/changed-files.txt"
if [ -n "$base" ]; then
  git diff --name-only "$base" HEAD >"$changed"
  echo "-- changes since $(git log -1 --format='%h (%ci)' "$base"): $(wc -l <"$changed") files"
else
  : >"$changed"
  echo "-- no landed commit found: every target gets the same share"
fi

# The plan: one line per target, "<name> <seconds> <changed 0|1>", the
# largest shares first.
plan="$dir/logs/plan.txt"
ninja -C "$dir" -t deps >"$dir/logs/deps.txt" 2>/dev/null || : >"$dir/logs/deps.txt"
python3 - "$dir/logs/deps.txt" "$changed" "$budget" "$slots" >"$plan" <<'PY'
import os, re, sys
deps_file, changed_file, budget, slots = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
names = sorted(d for d in os.listdir("Fuzz/corpus") if os.path.isdir(os.path.join("Fuzz/corpus", d)))

def stem(path):
    base = os.path.splitext(os.path.basename(path))[0]
    return base[:-4] if base.endswith("Impl") else base

# The sources and headers each target's own objects were built from.
covered = {n: set() for n in names}
current = None
with open(deps_file, errors="replace") as f:
    for line in f:
        if not line.startswith(" "):
            m = re.match(r"Fuzz/CMakeFiles/(.+)_fuzzer\.dir/(.+)\.o:", line)
            current = m.group(1) if m and m.group(1) in covered else None
            if current:
                # The object's own source (the driver, or a source the
                # target compiles itself): the list holds only what it
                # includes.
                covered[current].add(stem(m.group(2)))
        elif current:
            p = line.strip()
            if "/Src/" in p or "/Fuzz/" in p or p.startswith("Src/") or p.startswith("Fuzz/"):
                covered[current].add(stem(p))

changed = [l.strip() for l in open(changed_file) if l.strip()]
changed_stems = {stem(p) for p in changed if p.startswith(("Src/", "Fuzz/")) and p.endswith((".h", ".cpp", ".c", ".hpp"))}

def is_changed(n):
    if any(p.startswith("Fuzz/corpus/%s/" % n) for p in changed):
        return True
    return bool(covered[n] & changed_stems)

weights = {n: (4 if is_changed(n) else 1) for n in names}
total = sum(weights.values()) or 1
core_seconds = 2 * budget
for n in sorted(names, key=lambda n: -weights[n]):
    seconds = max(10, int(core_seconds * weights[n] / total))
    print(n, seconds, 1 if weights[n] > 1 else 0)
PY

declare -A names=()
failed=()

# Waits for one running target, prints its output and notes a failure.
reap() {
  local pid status=0
  wait -n -p pid "${!names[@]}" || status=$?
  local name="${names[$pid]}"
  unset "names[$pid]"
  echo "-- $name ended (exit $status)"
  cat "$dir/logs/$name.log"
  [ "$status" = 0 ] || failed+=("$name")
}

# One target: the replay of its corpus, then its share of fuzzing. The
# figures go to <name>.stats for the table.
run_target() {
  local name="$1" seconds="$2" seeds="Fuzz/corpus/$1" work="$dir/corpus/$1"
  local fuzzer="$dir/Fuzz/${name}_fuzzer" replayed t0 status=0
  mkdir -p "$work"
  replayed="$(find "$seeds" -type f | wc -l)"
  echo "== replaying $replayed inputs"
  "$fuzzer" -runs=0 -artifact_prefix="$dir/artifacts/$name-" "$seeds" || status=$?
  if [ "$status" != 0 ]; then
    echo "$replayed 0" >"$dir/logs/$name.stats"
    return "$status"
  fi
  echo "== fuzzing for $seconds s"
  t0=$SECONDS
  # New inputs go to a working corpus inside the build folder; the seeds in
  # the tree stay as they are.
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$name-" "$work" "$seeds" || status=$?
  echo "$replayed $((SECONDS - t0))" >"$dir/logs/$name.stats"
  return "$status"
}

started=$SECONDS
while read -r name seconds is_changed; do
  while [ "${#names[@]}" -ge "$slots" ]; do reap; done
  echo "-- $name: replay, then $seconds s of fuzzing$([ "$is_changed" = 1 ] && echo ' (changed)')"
  run_target "$name" "$seconds" >"$dir/logs/$name.log" 2>&1 &
  names[$!]="$name"
done <"$plan"
while [ "${#names[@]}" -gt 0 ]; do reap; done

echo "== fuzz targets: replayed inputs and seconds of fuzzing ($((SECONDS - started)) s of wall time on $slots cores)"
printf '%-28s %8s %8s %s\n' target replayed fuzzed changed
while read -r name seconds is_changed; do
  read -r replayed fuzzed <"$dir/logs/$name.stats" 2>/dev/null || { replayed="?"; fuzzed="?"; }
  printf '%-28s %8s %8s %s\n' "$name" "$replayed" "$fuzzed" "$([ "$is_changed" = 1 ] && echo yes || echo no)"
done <"$plan"

if [ ${#failed[@]} -gt 0 ]; then
  printf 'fuzzing found a fault in: %s\n' "${failed[@]}"
  echo "the inputs are in $dir/artifacts/; once mended, keep each as Fuzz/corpus/<target>/regression-<sha1>"
  exit 1
fi
