#!/usr/bin/env bash
# The window's peak memory over its first seconds under Xvfb, playing one level file as the
# first level: every shipped level in turn, and a 16-row board of single blocks.
#   bench/window_memory.sh [path/to/velloren] [seconds, default 4]
set -euo pipefail
cd "$(dirname "$0")/.."
game="$(realpath "${1:-build/default/velloren}")"
seconds="${2:-4}"
command -v Xvfb >/dev/null || { echo "window_memory: Xvfb is not installed" >&2; exit 1; }
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A display of its own, so the peak measured is the game's alone.
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
cp -r Assets/Resources "$work/assets"
python3 - "$work/board16.json" <<'PY'
import json, sys
items = [f"{c}+1+{r}+{(r + c) % 7}" for r in range(16) for c in range(7)]
json.dump({"Items": items + ["16"]}, open(sys.argv[1], "w"))
PY
worst=0
for level in Assets/Resources/LevelsData/Level*.json "$work/board16.json"; do
  cp "$level" "$work/assets/LevelsData/Level0.json"
  rm -rf "$work/data"
  DISPLAY="$display" SDL_AUDIODRIVER=dummy /usr/bin/time -f "%M" -o "$work/peak" \
    "$game" --assets "$work/assets" --data-dir "$work/data" --quit-after "$seconds" >/dev/null 2>&1 || true
  kb=$(tail -1 "$work/peak")
  rows=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['Items'][-1])" "$level")
  printf '%s (%s rows): %.1f MiB\n' "$(basename "$level")" "$rows" "$(echo "$kb / 1024" | bc -l)"
  (( kb > worst )) && worst=$kb
done
printf 'peak over all: %.1f MiB\n' "$(echo "$worst / 1024" | bc -l)"
