#!/usr/bin/env bash
# shuffle-order.sh build-dir seed: prints, one a line, the tests of the
# one-process run (scripts/test-one-process.sh) with that seed in the order
# it runs them, without running any: to find which earlier tests a failure
# there may follow, then replay a part of them with the failing test
# (`--gtest_filter=A:B:…:Failing --gtest_repeat=2`, whose second turn runs
# the failing test after all of them).
# It draws as Google Test's --gtest_shuffle does (the random numbers of
# glibc's rand(3) constants, a Fisher-Yates shuffle of the suites, then of
# each suite's tests, over every registered test), then leaves out the
# patterns of Tests/OneProcessExclusions.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"
seed="$2"
"$dir/Tests/vexlo_tests" --gtest_list_tests --gtest_also_run_disabled_tests 2>/dev/null |
  python3 -c '
import fnmatch, sys
seed = int(sys.argv[1])
excluded = [l.strip() for l in open(sys.argv[2]) if l.strip() and not l.startswith("#")]
suites = []
for line in sys.stdin:
    line = line.rstrip("\n")
    if not line.strip():
        continue
    name = line.split("#")[0].strip()
    if not line.startswith(" "):
        suites.append((name.rstrip("."), []))
    elif suites:
        suites[-1][1].append(name)
state = seed
def draw(bound):
    global state
    state = (1103515245 * state + 12345) % (1 << 31)
    return state % bound
def shuffle(order, begin, end):
    for width in range(end - begin, 1, -1):
        last = begin + width - 1
        chosen = begin + draw(width)
        order[chosen], order[last] = order[last], order[chosen]
death = sum(1 for n, _ in suites if n.endswith("DeathTest"))
order = list(range(len(suites)))
shuffle(order, 0, death)
shuffle(order, death, len(suites))
within = []
for _, tests in suites:
    t = list(range(len(tests)))
    shuffle(t, 0, len(t))
    within.append(t)
for i in order:
    name, tests = suites[i]
    for j in within[i]:
        test = name + "." + tests[j]
        if "DISABLED_" in test or any(fnmatch.fnmatchcase(test, e) for e in excluded):
            continue
        print(test)
' "$seed" Tests/OneProcessExclusions.txt
