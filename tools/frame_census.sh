#!/usr/bin/env bash
# Counts what one drawn frame of a level's recorded run hands SDL (see
# tools/frame_census.c): vertices, calls and the screens it covers, clipped to
# the screen by area and by boxes, and unclipped by area. TREE is a checkout
# with its own release build, so an older build is measured on its own levels
# and runs, the same way as this one.
#   tools/frame_census.sh [TREE, default .] [level, default Intro/4] [frame, default 400] [build dir in TREE, default build/bench]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-.}" && pwd) level=${2:-Intro/4} frame=${3:-400} build=${4:-build/bench}
lib=$(mktemp -d)
trap 'rm -rf "$lib"' EXIT
cc -O2 -shared -fPIC -o "$lib/frame_census.so" "$here/tools/frame_census.c" -ldl -lm
cd "$tree"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy WF_ANALYTICS_EVENTS_URL=http://127.0.0.1:9/e \
  WF_ANALYTICS_PROGRESSION_URL=http://127.0.0.1:9/p FRAME_CENSUS_OUT="$lib/census.txt" \
  LD_PRELOAD="$lib/frame_census.so" "$build/wellflight" --headless --scene "Scenes/Levels/$level" \
  --input "tests/data/runs/$level.json" --frames "$frame" --screenshot "$lib/frame.png" \
  --store "$lib/store.sqlite" >/dev/null 2>&1
echo "$level frame $frame: $(cat "$lib/census.txt")"
