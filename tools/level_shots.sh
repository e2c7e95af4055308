#!/usr/bin/env bash
# Replays every level's winning run headless and writes a picture of a few of
# its frames (drawn by SDL's software renderer, as the screenshot option does)
# into OUTDIR, so the drawing of two builds can be compared picture by picture.
#   tools/level_shots.sh OUTDIR [build dir, default build/release] [WxH, default 720x1280]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1 build=${2:-build/release} size=${3:-720x1280}
mkdir -p "$out"
for run in tests/data/runs/*/*.json; do
  case "$run" in *.plan.json) continue ;; esac
  level=${run#tests/data/runs/}; level=${level%.json}
  for frames in 90 400; do
    tmp=$(mktemp -d)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy WF_ANALYTICS_EVENTS_URL=http://127.0.0.1:9/e \
      WF_ANALYTICS_PROGRESSION_URL=http://127.0.0.1:9/p "$build/wellflight" --headless --size "$size" \
      --scene "Scenes/Levels/$level" --input "$run" --frames "$frames" --screenshot "$out/${level//\//-}-$frames.png" \
      --store "$tmp/store.sqlite" >/dev/null 2>&1 || echo "no picture: $level $frames" >&2
    rm -rf "$tmp"
  done
done
