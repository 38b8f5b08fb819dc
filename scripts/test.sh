#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test; then prints the sum of the
# test times, the ten slowest tests and, for each failed test, the lines of its
# output that tell why.
# test.sh [--build-only | --run-only] [build-dir [cmake options...]]:
#  - another folder and other options (e.g. `test.sh build-plain
#    -DVEXLO_SANITIZE=` for tests without sanitizers);
#  - --build-only builds without running, --run-only runs what is built
#    (CI times the two apart).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
build=1
run=1
case "${1:-}" in
  --build-only) run=0; shift ;;
  --run-only) build=0; shift ;;
esac
if [ $# -gt 0 ]; then
  dir="$1"; shift
  opts=("$@")
else
  dir="$VEXLO_TEST_DIR"
  opts=("${VEXLO_TEST_CONFIG[@]}")
fi
if [ "$build" = 1 ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh "$dir" "${opts[@]}"
fi
[ "$run" = 1 ] || exit 0

# The results in JUnit form, one time per test, for the summary below.
# (The folder may be given relative to the checkout or as an absolute path.)
junit="$(cd "$dir" && pwd)/Testing/vexlo-junit.xml"
rm -f "$junit"
status=0
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --output-junit "$junit" || status=$?
if [ -f "$junit" ]; then
  python3 - "$junit" <<'EOF' || true
import sys, xml.etree.ElementTree as ET
cases = [(float(c.get("time") or 0), c.get("name") or "?") for c in ET.parse(sys.argv[1]).iter("testcase")]
cases.sort(reverse=True)
print("sum of test times: %.0f s over %d tests" % (sum(t for t, _ in cases), len(cases)))
print("ten slowest tests:")
for t, name in cases[:10]:
    print("  %7.2f s  %s" % (t, name))
# What each failed test printed that tells why, at the very end, where a
# log cut in the middle still shows it: the failed cases, the sanitizers'
# reports with the first frames of each stack, and the last lines.
for c in ET.parse(sys.argv[1]).iter("testcase"):
    if c.get("status") != "fail" and c.find("failure") is None:
        continue
    out = (c.findtext("system-out") or "").splitlines()
    print("== failed: %s" % c.get("name"))
    keep, frames = [], 0
    for line in out:
        if "[  FAILED  ]" in line or "Failure" in line or "ERROR:" in line or "SUMMARY:" in line \
                or "runtime error:" in line or "terminate called" in line:
            keep.append(line)
            frames = 8 if ("ERROR:" in line or "runtime error:" in line) else 0
        elif frames and line.lstrip().startswith("#"):
            keep.append(line)
            frames -= 1
    for line in keep[:60]:
        print("   " + line[:300])
    print("   last lines:")
    for line in out[-15:]:
        print("   " + line[:300])
EOF
fi
exit "$status"
