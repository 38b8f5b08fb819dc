#!/usr/bin/env bash
# bench-ratios.sh <json-file>: the table of every "ours against the bare
# peer" ratio of a run of the benchmark program (its --benchmark_out JSON,
# as scripts/bench.sh writes it). The pairs are listed in Bench/peers.tsv;
# a pair with a missing side is shown as such. The ratio is ours over the
# peer's, by wall time and by processor time per iteration (above 1: ours
# is slower).
set -euo pipefail
cd "$(dirname "$0")/.."
json="${1:?usage: bench-ratios.sh <json-file>}"
python3 - "$json" Bench/peers.tsv <<'PY'
import json, re, sys
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    name = b.get("run_name", b["name"])
    name = re.sub(r"/(iterations|min_time|repeats|real_time|manual_time|threads):[^/]*", "", name)
    u = scale.get(b.get("time_unit", "ns"), 1.0)
    runs[name] = (b["real_time"] * u, b["cpu_time"] * u)

def base(n):
    return n.split("/", 1)[0]

def args(n):
    return n.split("/", 1)[1] if "/" in n else ""

def fmt(ns):
    for unit, f in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= f:
            return "%.3g %s" % (ns / f, unit)
    return "%.3g ns" % ns

rows = []
for line in open(sys.argv[2]):
    if not line.strip() or line.startswith("#"):
        continue
    ours, peer = line.rstrip("\n").split("\t")[:2]
    our_runs = sorted(n for n in runs if base(n) == ours)
    peer_runs = {args(n): n for n in runs if base(n) == peer}
    if not our_runs or not peer_runs:
        rows.append((ours, peer, "", "", "no run of " + (ours if not our_runs else peer)))
        continue
    for o in our_runs:
        # The peer's run of the same arguments, else its run without any.
        p = peer_runs.get(args(o)) or peer_runs.get("")
        if p is None:
            rows.append((o, peer, "", "", "no run of the same arguments"))
            continue
        (ow, oc), (pw, pc) = runs[o], runs[p]
        ratio_w = "%.2f" % (ow / pw) if pw else "-"
        ratio_c = "%.2f" % (oc / pc) if pc else "-"
        rows.append((o, p, "%s / %s" % (fmt(ow), fmt(pw)), ratio_w, ratio_c))
w0 = max([4] + [len(r[0]) for r in rows]); w1 = max([4] + [len(r[1]) for r in rows]); w2 = max([10] + [len(r[2]) for r in rows])
print("%-*s  %-*s  %-*s  %6s  %6s" % (w0, "ours", w1, "peer", w2, "wall times", "wall", "cpu"))
for r in rows:
    print("%-*s  %-*s  %-*s  %6s  %6s" % (w0, r[0], w1, r[1], w2, r[2], r[3], r[4]))
PY
