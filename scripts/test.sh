#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Pass "asan" to run them under
# AddressSanitizer and UndefinedBehaviorSanitizer instead, "tsan" for the delivery tests under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
./scripts/install-deps.sh
./scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)"
