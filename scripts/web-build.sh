#!/usr/bin/env bash
# Builds the web version into build/web (velloren.js, velloren.wasm, velloren.data), first
# building the libraries it links when the cache lacks them (scripts/web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 8 ] && jobs=8
prefix="$(./scripts/web-deps.sh --print-prefix)"
export VELLOREN_WEB_PREFIX="$prefix"
export NODE_PATH=/usr/share/nodejs
mkdir -p build
cmake --preset web >build/web-configure.log 2>&1 || {
  cat build/web-configure.log >&2
  echo "web-build: configuring the web build failed (log: build/web-configure.log)" >&2
  exit 1
}
cmake --build --preset web -j "$jobs"
