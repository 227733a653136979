#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Pass "asan" to run them under
# AddressSanitizer and UndefinedBehaviorSanitizer instead, "tsan" for the delivery and
# search-thread tests under ThreadSanitizer. Pass "web" to build the web version and play it
# in headless chromium (the browser tests; names after "web" pick some of them).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == web ]]; then
  shift
  ./scripts/web.sh --no-serve
  ./scripts/web-test-deps.sh
  exec node web/tests/run.js --root build/web "$@"
fi
preset="${1:-default}"
./scripts/install-deps.sh
./scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)"
