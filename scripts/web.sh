#!/usr/bin/env bash
# Installs what is missing, builds the web version into build/web (the game as WebAssembly and
# the page around it) and serves it on http://127.0.0.1:8080 until Ctrl-C.
#   --no-serve   build only
#   --port N     serve on another port
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port="${VELLOREN_WEB_PORT:-8080}"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port)
      [[ $# -ge 2 ]] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port="$2"
      shift
      ;;
    *) echo "web.sh: unknown option $1 (--no-serve, --port N)" >&2; exit 2 ;;
  esac
  shift
done

# The page's server and its tools run on node.
if ! command -v node >/dev/null 2>&1; then
  sudo_cmd=()
  [[ "$(id -u)" -eq 0 ]] || sudo_cmd=(sudo)
  echo "web.sh: installing nodejs"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends nodejs
fi

# emscripten and the libraries built for WebAssembly (kept in a cache outside the clone),
# then the game itself.
./scripts/web-deps.sh
./scripts/web-build.sh

out=build/web
for f in index.html page.js sw.js manifest.webmanifest; do
  cp web/"$f" "$out/$f"
done
node web/make-icons.js "$out"

if [[ "$serve" -eq 1 ]]; then
  exec node web/serve.js --root "$out" --port "$port"
fi
echo "web.sh: built $out"
