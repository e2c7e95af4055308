#!/usr/bin/env bash
# Builds the C libraries of the web build (SDL2, SDL2_image with libpng and
# zlib, SDL2_ttf with FreeType, SDL2_mixer, Box2D, SQLite) for WebAssembly from
# Debian's source packages, with emscripten, into a cache outside the clone:
#
#   ${WF_WEB_CACHE:-~/.cache/wellflight-web}/emscripten-<version>/<package>-<version>/
#
# Each library lands in its own prefix keyed by its source version (and the
# versions of what it is built on), so a second build, a second clone or CI on
# the same machine reuses it, and a Debian update of one library rebuilds only
# that one. A prefix counts only once its build finished (a ".done" file).
#
# Prints, as its last line, the prefixes separated by ';' (a CMAKE_PREFIX_PATH).
# Options: -j N   parallel jobs (default: the number of cores, at most 6).
set -euo pipefail

jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    *) echo "web-libs.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emver=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
[ -n "$emver" ] || { echo "web-libs.sh: cannot read the emscripten version" >&2; exit 1; }
root="${WF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wellflight-web}/emscripten-$emver"
mkdir -p "$root"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# Debian's source packages come from a deb-src line for the release the
# machine runs; add one when there is none.
ensure_sources() {
  if ! apt-cache showsrc zlib 2>/dev/null | grep -q '^Version:'; then
    local suite
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "web-libs.sh: adding Debian's source packages for $suite to apt" >&2
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$suite" | "${sudo[@]}" tee /etc/apt/sources.list.d/wellflight-src.sources >/dev/null
    for _ in $(seq 1 30); do "${sudo[@]}" apt-get update -qq && break; sleep 5; done
  fi
}

# The newest source version apt knows for a package.
src_version() {
  local best="" v
  for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  [ -n "$best" ] || { echo "web-libs.sh: no source package $1 (is there a deb-src line?)" >&2; exit 1; }
  echo "$best"
}

# Unpacks a source package into a fresh directory and prints the tree's path.
fetch() {
  local pkg=$1 ver=$2 dir
  dir=$(mktemp -d "$root/src-$pkg.XXXXXX")
  for _ in 1 2 3; do
    (cd "$dir" && apt-get source -qq "$pkg=$ver" >"$dir/fetch.log" 2>&1) && break
    sleep 5
  done
  local tree
  tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$tree" ] || { echo "web-libs.sh: apt-get source $pkg=$ver failed:" >&2; cat "$dir/fetch.log" >&2; exit 1; }
  echo "$tree"
}

ensure_sources
declare -A prefix

# Builds one package unless its prefix is done. $2 names the packages it is
# built on (their prefixes go into the key and the search path).
build() {
  local pkg=$1 deps=$2 ver key dest tree paths="" d
  ver=$(src_version "$pkg")
  for d in $deps; do paths+="${paths:+;}${prefix[$d]}"; done
  # The key keeps the package's own version readable; the prefixes of the
  # libraries it is built on (their versions) go in as a short hash.
  key="$pkg-${ver//[:~+]/_}"
  [ -z "$deps" ] || key+="-$(printf '%s' "$paths" | sha1sum | cut -c1-8)"
  dest="$root/$key"
  prefix[$pkg]=$dest
  if [ -f "$dest/.done" ]; then return; fi
  echo "web-libs.sh: building $pkg $ver for the web (into $dest)" >&2
  rm -rf "$dest"
  tree=$(fetch "$pkg" "$ver")
  local log="$dest.log" start=$SECONDS
  if ! ( cd "$tree" && "build_$pkg" "$dest" "$paths" ) >"$log" 2>&1; then
    echo "web-libs.sh: building $pkg failed; the last lines of $log:" >&2
    tail -30 "$log" >&2
    exit 1
  fi
  echo "$pkg $ver built in $((SECONDS - start)) s" >>"$root/build-times.txt"
  rm -rf "$(dirname "$tree")"
  touch "$dest/.done"
}

# CMake for emscripten, finding earlier libraries in their own prefixes.
emcmake_build() {
  local dest=$1 paths=$2
  shift 2
  emcmake cmake -S . -B wasm-build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dest" \
    -DCMAKE_PREFIX_PATH="$paths" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  cmake --build wasm-build -j"$jobs"
  cmake --install wasm-build
}

build_zlib() {
  # zlib's own configure script knows emscripten's compiler as a plain cc.
  CFLAGS="-O2" emconfigure ./configure --static --prefix="$1"
  emmake make -j"$jobs" libz.a
  emmake make install
}
build_libpng1.6() {
  emcmake_build "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$2" -DZLIB_LIBRARY="$2/lib/libz.a" -DZLIB_INCLUDE_DIR="$2/include"
}
build_freetype() {
  # FreeType's own copy of zlib would clash with zlib at link time: use zlib.
  emcmake_build "$1" "$2" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$2/lib/libz.a" -DZLIB_INCLUDE_DIR="$2/include"
}
build_libsdl2() {
  emcmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF
}
build_libsdl2-image() {
  local zlib=${prefix[zlib]} png=${prefix[libpng1.6]}
  emcmake_build "$1" "$2" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DPNG_LIBRARY="$png/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$png/include" \
    -DZLIB_LIBRARY="$zlib/lib/libz.a" -DZLIB_INCLUDE_DIR="$zlib/include"
}
build_libsdl2-ttf() {
  local ft=${prefix[freetype]}
  emcmake_build "$1" "$2" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$ft/include/freetype2"
}
build_libsdl2-mixer() {
  # WAV and OGG Vorbis (the built-in decoder), nothing that needs another library.
  emcmake_build "$1" "$2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}
build_box2d() {
  emcmake_build "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_sqlite3() {
  # The single-file form of SQLite is generated from the source tree by host
  # tools (a native configure and tclsh), then compiled for the web.
  ./configure --disable-tcl >/dev/null
  make -j"$jobs" sqlite3.c sqlite3.h
  mkdir -p "$1/lib" "$1/include"
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c sqlite3.c -o sqlite3.o
  emar rcs "$1/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$1/include/"
}

# In dependency order; independent ones could run side by side, but -j inside
# each build keeps the cores busy already.
build zlib ""
build libpng1.6 "zlib"
build freetype "zlib"
build libsdl2 ""
build libsdl2-image "libsdl2 libpng1.6 zlib"
build libsdl2-ttf "libsdl2 freetype"
build libsdl2-mixer "libsdl2"
build box2d ""
build sqlite3 ""

out=""
for p in zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer box2d sqlite3; do
  out+="${out:+;}${prefix[$p]}"
done
echo "$out"
