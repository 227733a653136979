#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, AddressSanitizer + UBSan) and runs each for a while.
#   scripts/fuzz.sh [SECONDS] [TARGET ...]   (default: 25 seconds each; level_file json store script)
# The seeds in fuzz/corpus/TARGET are only read: what a run learns stays in build/fuzz. An input
# that fails is written to build/fuzz/artifacts/; copy it into fuzz/regressions/TARGET/ and the
# tests replay it from then on. FUZZ_JOBS runs that many targets side by side (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(level_file json store script)
jobs="${FUZZ_JOBS:-2}"

# The script target links the game's libraries of the default build.
if [ ! -f build/default/src/libvelloren_app.a ]; then ./scripts/build.sh default; fi
CXX=clang++ cmake -S fuzz -B build/fuzz -G Ninja -DVELLOREN_GAME_BUILD="$PWD/build/default" >/dev/null
cmake --build build/fuzz -j "$(nproc 2>/dev/null || echo 2)"

mkdir -p build/fuzz/artifacts
# The store target writes its files under TMPDIR; a memory-backed one spares the disk.
tmp="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm

run() {
    local t="$1"
    mkdir -p "build/fuzz/learned/$t"
    if TMPDIR="$tmp" "build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t-" \
        "build/fuzz/learned/$t" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
        echo "fuzz $t: $(grep -E '^stat::number_of_executed_units' "build/fuzz/$t.log" | awk '{print $2}') runs, no failure"
    else
        echo "fuzz $t: FAILED, see build/fuzz/$t.log and build/fuzz/artifacts/"
        grep -E 'ERROR|fuzz:|SUMMARY' "build/fuzz/$t.log" | head -5
        return 1
    fi
}

status=0
pids=()
for t in "${targets[@]}"; do
    run "$t" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
