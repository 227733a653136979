#!/usr/bin/env bash
# Writes a long headless script: every shipped winning and drowning script, each on its own
# level, one after another, REPEAT times (default 5; about 1,920 game seconds a pass).
#   bench/long_script.sh 5 > /tmp/long.txt
#   /usr/bin/time -v build/default/velloren --headless --seed 1 --data-dir "$(mktemp -d)" --script /tmp/long.txt
set -euo pipefail
cd "$(dirname "$0")/.."
repeat="${1:-5}"
for ((r = 0; r < repeat; r++)); do
    for ((n = 0; ; n++)); do
        [ -f "Assets/Solutions/Level$n.win" ] && [ -f "Assets/Solutions/Level$n.drown" ] || break
        for kind in win drown; do
            printf 'set LEVELINDEX %d\nset LEVEL %d\nscene NewScene\n' "$n" "$((n + 1))"
            cat "Assets/Solutions/Level$n.$kind"
            echo
        done
    done
done
