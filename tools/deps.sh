#!/usr/bin/env bash
# Installs the Debian packages the game needs, when any is missing. Runs
# apt-get as root, or through sudo. "tools/deps.sh web" adds what the web build
# and its browser test need (./web, ./test).
set -euo pipefail
packages=(cmake g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libvorbis-dev libbox2d-dev libsqlite3-dev
          nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core xvfb xauth ca-certificates)
if [ "${1:-}" = "web" ]; then
  # emscripten and the host tools that build the web libraries from Debian's
  # sources (dpkg-dev for apt-get source, tcl for SQLite's single file), and
  # the browser of the web test. Node comes with emscripten unless the machine
  # has a node of its own.
  packages+=(emscripten dpkg-dev tcl chromium)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
# Another apt may hold the lock for a while: try again.
for try in $(seq 1 30); do
  "${sudo[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
    --no-install-recommends "${missing[@]}" >&2 && exit 0
  echo "apt-get failed (try $try); trying again in 10 s" >&2
  sleep 10
done
exit 1
