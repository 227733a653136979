#!/usr/bin/env bash
# Replays every shipped solution script with a build of the game and writes each run's
# snapshots, one file a script, into a folder; given a second folder, compares the two byte
# for byte. A change that should keep behaviour is checked by replaying with a build from
# before it and one from after:
#   scripts/replay-solutions.sh OLD_BINARY /tmp/before
#   scripts/replay-solutions.sh NEW_BINARY /tmp/after /tmp/before
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 2 ]]; then
  echo "usage: $0 BINARY OUT_DIR [COMPARE_DIR]" >&2
  exit 2
fi
binary=$(realpath "$1")
out=$2
mkdir -p "$out"
for script in Assets/Solutions/*; do
  name=$(basename "$script")
  data=$(mktemp -d)
  # The seed is fixed and each run gets a fresh data folder, so a run depends on the build alone.
  "$binary" --headless --seed 1 --data-dir "$data" --assets Assets/Resources --script "$script" \
    >"$out/$name.json" 2>"$out/$name.err" || echo "exit $?" >>"$out/$name.err"
  rm -rf "$data"
done
echo "replayed $(ls Assets/Solutions | wc -l) scripts into $out"
if [[ $# -ge 3 ]]; then
  if diff -r -q "$3" "$out"; then
    echo "snapshots identical to $3"
  else
    echo "snapshots differ from $3" >&2
    exit 1
  fi
fi
