#!/usr/bin/env bash
# Installs the WebAssembly compiler and builds, for WebAssembly, every C and C++ library the
# web build links (SDL2, freetype, SDL2_ttf, Box2D), from Debian's own source packages, into a
# cache outside the clone. The cache folder is named after the compiler's version, the
# libraries' versions and this script's recipe, so a second run on the same machine builds
# nothing; a run that fails leaves no half-built folder that a later run would trust.
#
#   scripts/web-deps.sh          quiet on success; prints the prefix with --print-prefix
#
# VELLOREN_WEB_CACHE overrides the cache root (default: ~/.cache/velloren-web).
set -euo pipefail

cache_root="${VELLOREN_WEB_CACHE:-$HOME/.cache/velloren-web}"
jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 8 ] && jobs=8
print_prefix=0
[ "${1:-}" = "--print-prefix" ] && print_prefix=1

fail() {
  echo "web-deps: $*" >&2
  exit 1
}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# emcc of Debian's package looks for its acorn module in Debian's node folder.
export NODE_PATH=/usr/share/nodejs
export DEBIAN_FRONTEND=noninteractive

updated=0
apt_update() {
  [ "$updated" -eq 1 ] && return 0
  "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1 || fail "apt-get update failed"
  updated=1
}

# Debian packages: the compiler, cmake and make to drive the libraries' builds (ninja for the
# game's), dpkg-dev to unpack source packages, nlohmann-json's headers (header-only, shared
# with the desktop) and the fonts the game packs.
packages=(emscripten cmake make ninja-build dpkg-dev nlohmann-json3-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_update
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    fail "could not install ${missing[*]}"
fi

# Source packages: a deb-src entry beside the image's own, same mirror, suites and key.
src_list=/etc/apt/sources.list.d/velloren-deb-src.sources
if [ ! -f "$src_list" ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  else
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
      'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
      "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  fi
  apt_update
fi

sources=(libsdl2 freetype libsdl2-ttf box2d)
version_of() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}
if [ -z "$(version_of libsdl2)" ]; then
  apt_update
fi
versions=""
for s in "${sources[@]}"; do
  v="$(version_of "$s")"
  [ -n "$v" ] || fail "no source package $s (is the deb-src entry in $src_list reachable?)"
  versions+="$s=$v "
done

emcc_version="$(emcc --version 2>/dev/null | head -n 1 | sed -E 's/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/')"
[ -n "$emcc_version" ] || fail "emcc does not run (NODE_PATH=$NODE_PATH)"
# The recipe is this script's commands: a change to its comments builds nothing again.
recipe="$(grep -v '^[[:space:]]*#' "$0" | sha256sum | cut -c1-10)"
key="emcc-$emcc_version-$(printf '%s' "$versions $recipe" | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"

if [ -f "$prefix/.complete" ]; then
  [ "$print_prefix" -eq 1 ] && echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
logs="$cache_root/logs"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$logs" "$prefix"

fetch() {
  local name="$1"
  (cd "$work" && apt-get source -qq --download-only "$name" >"$logs/$name.fetch.log" 2>&1 &&
    dpkg-source --no-check -x "$(ls "$work"/"$name"_*.dsc | head -n 1)" "$work/$name" >>"$logs/$name.fetch.log" 2>&1) ||
    fail "could not fetch the source of $name (log: $logs/$name.fetch.log)"
}

# Every object carries the thread features: the game's search runs on a thread, and
# WebAssembly links shared memory only from objects all built for it.
common_flags="-O2 -pthread"
build() {
  local name="$1"
  shift
  local log="$logs/$name.build.log"
  {
    emcmake cmake -S "$work/$name" -B "$work/$name/web-build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DCMAKE_C_FLAGS="$common_flags" -DCMAKE_CXX_FLAGS="$common_flags" "$@" &&
      cmake --build "$work/$name/web-build" -j "$jobs" &&
      cmake --install "$work/$name/web-build"
  } >"$log" 2>&1 || fail "building $name for WebAssembly failed (log: $log)"
}

for s in "${sources[@]}"; do fetch "$s"; done

build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON
build freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
build box2d -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# Debian's emcc ships its system libraries prebuilt (threaded ones too) and builds none: a
# threaded program must link before the game's build is tried.
printf 'int main(){return 0;}\n' >"$work/warm.cpp"
em++ -O2 -pthread -std=c++20 "$work/warm.cpp" -o "$work/warm.js" >"$logs/warm.log" 2>&1 ||
  fail "emcc cannot link a threaded program (log: $logs/warm.log)"

printf '%s\n' "$versions" "emcc $emcc_version" >"$prefix/VERSIONS"
touch "$prefix/.complete"
rm -rf "$work"
[ "$print_prefix" -eq 1 ] && echo "$prefix"
exit 0
