#!/usr/bin/env bash
# Makes the shipped levels from their plan, Assets/levels-plan.txt, and their solution
# scripts. A plan line is either
#   FILE gen ROWS MOVES SEED [rest]   the level `velloren generate` prints for them
#   FILE text LEVEL_TEXT              a level made by hand, as it stands
# so the same binary makes the same set. Files the plan does not name (the tutorial's) are
# left as they are. Then checks the whole set and writes Assets/Solutions afresh.
#   scripts/make-levels.sh build/default/velloren
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -ne 1 ]]; then
  echo "usage: $0 BINARY" >&2
  exit 2
fi
binary=$(realpath "$1")
plan=Assets/levels-plan.txt
grep -v '^#' "$plan" | while read -r file kind rest_of_line; do
  [[ -z "$file" ]] && continue
  out=Assets/Resources/LevelsData/Level$file.json
  case "$kind" in
    gen)
      read -r rows moves seed mark <<<"$rest_of_line"
      extra=()
      [[ "${mark:-}" == rest ]] && extra=(--rest)
      if ! "$binary" generate --seed "$seed" --rows "$rows" --moves "$moves" "${extra[@]}" >"$out.tmp" 2>/dev/null; then
        echo "$0: no level for file $file ($rows rows, $moves moves, seed $seed)" >&2
        rm -f "$out.tmp"
        exit 1
      fi
      mv "$out.tmp" "$out"
      ;;
    text)
      printf '%s\n' "$rest_of_line" >"$out"
      ;;
    *)
      echo "$0: plan line for file $file: unknown kind $kind" >&2
      exit 1
      ;;
  esac
done
rm -f Assets/Solutions/*.win Assets/Solutions/*.drown
"$binary" check-levels --solutions Assets/Solutions
