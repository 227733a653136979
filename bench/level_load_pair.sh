#!/usr/bin/env bash
# BM_LevelLoad on every shipped level with two builds' benchmarks, run after run in turn so that
# the machine's load falls on both alike; prints each build's median per level over the runs
# and the per-level ratio of the second to the first.
#   bench/level_load_pair.sh REFERENCE_BENCH BENCH [runs, default 5]
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: $0 REFERENCE_BENCH BENCH [RUNS]" >&2; exit 2; }
reference=$(realpath "$1")
measured=$(realpath "$2")
runs=${3:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((run = 1; run <= runs; ++run)); do
  for who in reference measured; do
    binary=$reference
    [[ $who == measured ]] && binary=$measured
    "$binary" --benchmark_filter='BM_LevelLoad/' --benchmark_min_time=0.1 --benchmark_format=csv 2>/dev/null |
      awk -F, -v who="$who" '/^"BM_LevelLoad/ { gsub(/"/, "", $1); print who, $1, $4 }' >>"$out"
  done
done
python3 - "$out" <<'PY'
import collections, statistics, sys
cpu = collections.defaultdict(lambda: collections.defaultdict(list))
for line in open(sys.argv[1]):
    who, name, ms = line.split()
    cpu[who][name].append(float(ms))
for who in ("reference", "measured"):
    med = {k: statistics.median(v) for k, v in cpu[who].items()}
    worst = max(med, key=med.get)
    print(f"{who}: {len(med)} levels, CPU ms per load (median of the runs) min/median/max "
          f"{min(med.values()):.3f}/{statistics.median(med.values()):.3f}/{max(med.values()):.3f} "
          f"(worst {worst}); levels at or over 0.3 ms: {sum(v >= 0.3 for v in med.values())}")
ratios = [statistics.median(cpu["measured"][k]) / statistics.median(v) for k, v in cpu["reference"].items()
          if k in cpu["measured"]]
print(f"measured / reference per level min/median/max "
      f"{min(ratios):.3f}/{statistics.median(ratios):.3f}/{max(ratios):.3f}")
PY
