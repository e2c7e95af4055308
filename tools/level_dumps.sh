#!/usr/bin/env bash
# Replays every level's winning run headless and writes the world dump at a few
# frames into OUTDIR (one file per level and frame), so two builds can be
# compared with `diff -r`: a change that must not alter play leaves every dump
# byte for byte the same.
#   tools/level_dumps.sh OUTDIR [build dir, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1 build=${2:-build/release}
mkdir -p "$out"
for run in tests/data/runs/*/*.json; do
  case "$run" in *.plan.json) continue ;; esac
  level=${run#tests/data/runs/}; level=${level%.json}
  for frames in 120 300 600 1200; do
    tmp=$(mktemp -d)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy WF_ANALYTICS_EVENTS_URL=http://127.0.0.1:9/e \
      WF_ANALYTICS_PROGRESSION_URL=http://127.0.0.1:9/p "$build/wellflight" --headless \
      --scene "Scenes/Levels/$level" --input "$run" --frames "$frames" --dump "$tmp/dump.json" \
      --store "$tmp/store.sqlite" >/dev/null 2>&1 || true
    cp "$tmp/dump.json" "$out/${level//\//-}-$frames.json" 2>/dev/null || echo "no dump: $level $frames" >&2
    rm -rf "$tmp"
  done
done
# The flight benchmark's workload: 200 black holes, most of them so far that
# their pull underflows.
tmp=$(mktemp -d)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/wellflight" --headless --scene ../bench/StepWorkload \
  --frame-time 0.02 --frames 400 --dump "$out/StepWorkload-400.json" --store "$tmp/store.sqlite" >/dev/null 2>&1 || true
rm -rf "$tmp"
