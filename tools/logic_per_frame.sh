#!/usr/bin/env bash
# Instructions of game logic per frame in flight, counted the same way for any
# build: callgrind counts what runs inside Runtime::Frame over the first A and
# the first B frames of a level's recorded run (headless: no drawing), and the
# difference divided by B - A is one frame's logic. TREE is a checkout with its
# own release build, so an older build plays its own level and run.
#   tools/logic_per_frame.sh [TREE, default .] [level, default Intro/4] [A, default 90] [B, default 390] [build dir in TREE, default build/bench]
set -euo pipefail
tree=$(cd "${1:-.}" && pwd) level=${2:-Intro/4} a=${3:-90} b=${4:-390} build=${5:-build/bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {
  (cd "$tree" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy WF_ANALYTICS_EVENTS_URL=http://127.0.0.1:9/e \
    WF_ANALYTICS_PROGRESSION_URL=http://127.0.0.1:9/p valgrind --tool=callgrind \
    --toggle-collect='wf::Runtime::Frame(double)' --callgrind-out-file="$work/cg.$1" "$build/wellflight" --headless \
    --scene "Scenes/Levels/$level" --input "tests/data/runs/$level.json" --frames "$1" \
    --store "$work/store.$1.sqlite" >/dev/null 2>&1)
  callgrind_annotate "$work/cg.$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
ia=$(count "$a") ib=$(count "$b")
echo "$level frames $a-$b: $(( (ib - ia) / (b - a) )) instructions of logic per frame"
