#!/usr/bin/env bash
# Builds the web build into build/web (the libraries come from the cache of
# tools/web-libs.sh) and prints the size of what a phone downloads.
# Options: -j N parallel jobs (default: the number of cores, at most 6).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
[ "${1:-}" = "-j" ] && jobs="$2"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
prefixes=$(tools/web-libs.sh -j "$jobs" | tail -1)
# emscripten's own folder holds a stand-in SDL2 package that would fetch SDL
# from the network: name ours.
# A library rebuilt in a new prefix needs a fresh configure.
if [ "$(cat build/web/.prefixes 2>/dev/null)" != "$prefixes" ]; then rm -rf build/web; fi
mkdir -p build/web
echo "$prefixes" >build/web/.prefixes
sdl=$(tr ';' '\n' <<<"$prefixes" | grep '/libsdl2-[0-9]')
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DWF_TESTS=OFF -DWF_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$prefixes" -DSDL2_DIR="$sdl/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH >build/web-configure.log 2>&1 ||
  { cat build/web-configure.log >&2; exit 1; }
cmake --build build/web --target wellflight -j"$jobs" >build/web-build.log 2>&1 || { tail -40 build/web-build.log >&2; exit 1; }
# What a phone downloads on its first visit (the offline cache keeps it after).
size() { stat -c %s "build/web/$1"; }
gz() { gzip -9c "build/web/$1" | wc -c; }
total=0
for f in wellflight.wasm wellflight.data wellflight.js index.html sw.js manifest.webmanifest icon-192.png icon-512.png; do
  total=$((total + $(size $f)))
done
printf 'download: wasm %s KB (gzip %s KB), data %s KB (gzip %s KB), js %s KB (gzip %s KB); all files %s KB\n' \
  $(( $(size wellflight.wasm) / 1024 )) $(( $(gz wellflight.wasm) / 1024 )) \
  $(( $(size wellflight.data) / 1024 )) $(( $(gz wellflight.data) / 1024 )) \
  $(( $(size wellflight.js) / 1024 )) $(( $(gz wellflight.js) / 1024 )) $(( total / 1024 ))
