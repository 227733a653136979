#!/usr/bin/env bash
# CPU the windowed game costs under Xvfb: ~10 s while it plays on with nobody touching it
# (water and characters keep moving at 60 frames a second), then ~10 s after the pointer
# leaves the window, which takes its focus away and pauses the game.
#   bench/idle_cpu.sh [path/to/velloren] [extra game options...]
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/default/velloren}"
shift || true
seconds="${IDLE_SECONDS:-10}"

command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed" >&2; exit 1; }
[ -x "$game" ] || { echo "idle_cpu: no game at $game (build it first)" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# No window manager runs here to take focus away; a few lines of Xlib do: the pointer leaves
# the window and the keyboard focus goes to no window.
cat > "$work/away.c" <<'EOF'
#include <X11/Xlib.h>
int main(void) {
    Display* d = XOpenDisplay(0);
    if (!d) return 1;
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 0, 0);
    XSetInputFocus(d, None, RevertToNone, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
EOF
cc "$work/away.c" -o "$work/away" -lX11

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

"$game" --data-dir "$work/data" --quit-after $((seconds * 2 + 20)) "$@" 2>"$work/log" &
game_pid=$!
sleep 3

cpu() {  # user + system CPU seconds of the game so far
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$game_pid/stat"
}
measure() {
  local a b
  a=$(cpu)
  sleep "$seconds"
  b=$(cpu)
  awk -v a="$a" -v b="$b" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "%-34s %6.2f CPU s in %d s = %5.1f %% of a core\n", what, b - a, s, 100 * (b - a) / s }'
}

measure "playing, focused, no input:"
"$work/away"
sleep 1
measure "paused (focus lost):"
grep -E "^info: window" "$work/log" | head -2 || true
