#!/usr/bin/env bash
# meeting-bench.sh [N ...]: builds the release client and the meeting
# benchmark (vexlo_meeting_bench, Bench/Meeting/) and runs it once for each
# meeting size N (default: 2 9 25): one client program in a meeting of N
# participants under an Xvfb of its own, for 30 s each, then the bare media
# pipeline of the same streams. Each run prints its table; the table of
# docs/ARCHITECTURE.md is made by this command.
#  - from N = 16 on the client runs on two processors (taskset -c 0-1), as
#    the targets of that size are stated; VEXLO_MEETING_BENCH_CPUS overrides
#    the list (empty: no taskset at any size);
#  - VEXLO_MEETING_BENCH_SECONDS sets the measured time (default 30);
#  - VEXLO_MEETING_BENCH_KEEP names a folder for the stage's shot and, on a
#    failure, the logs.
# The meeting road dials port 443 in a network namespace of the program's
# own: that takes root (elsewhere the program says so and ends with 77).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
bash scripts/install-deps.sh
bash scripts/build.sh "$VEXLO_RELEASE_DIR" "${VEXLO_RELEASE_CONFIG[@]}" -DVEXLO_BUILD_BENCH=ON -- \
  vexloclient vexlo_meeting_bench vexlo_meeting_participant
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2 9 25)
seconds="${VEXLO_MEETING_BENCH_SECONDS:-30}"
echo "machine: $(nproc) processors, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
     "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'); load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%F %H:%M UTC')"
status=0
for n in "${sizes[@]}"; do
  args=(--participants "$n" --seconds "$seconds")
  if [ -n "${VEXLO_MEETING_BENCH_CPUS+set}" ]; then
    [ -z "$VEXLO_MEETING_BENCH_CPUS" ] || args+=(--client-cpus "$VEXLO_MEETING_BENCH_CPUS")
  elif [ "$n" -ge 16 ]; then
    args+=(--client-cpus 0-1)
  fi
  [ -z "${VEXLO_MEETING_BENCH_KEEP:-}" ] || { mkdir -p "$VEXLO_MEETING_BENCH_KEEP/$n"; args+=(--keep "$VEXLO_MEETING_BENCH_KEEP/$n"); }
  # The program's own lines; the children's logs stay in its folder.
  "$VEXLO_RELEASE_DIR/Bench/vexlo_meeting_bench" "${args[@]}" 2>/dev/null || status=$?
done
exit "$status"
