#!/usr/bin/env bash
# Times level to level through the victory screen's next button in two or more
# builds, their runs in turn (interleaved, so a busy moment of the machine
# falls on all of them alike), and prints the medians over the runs of each
# run's medians, and the ratio of each build to the first (median of the
# per-run ratios against the first build's run of the same turn).
#   tools/level_to_level_compare.sh OLD_BIN NEW_BIN [MORE_BIN...]
# Each BIN is a build's bench/level_to_level (bench/level_to_level.cpp with
# bench/LevelToLevel.h; copy the two into an older checkout to build it there).
# RUNS (default 9) turns, ROUNDS (default 5) rounds of Intro/1→2→3→4 per run.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
runs=${RUNS:-9} rounds=${ROUNDS:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for ((r = 0; r < runs; ++r)); do
  i=0
  for bin in "$@"; do
    line=$("$bin" "$rounds" 2>/dev/null | grep '^level_to_level ') || { echo "$bin: no figures" >&2; exit 1; }
    echo "$r ${line#level_to_level }" >>"$out/$i"
    i=$((i + 1))
  done
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%s runs x %s rounds, medians in ms (load %s)\n' "$runs" "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '| build | request to the end of the loading frame | the request | the frame that loads | against the first |\n|---|---|---|---|---|\n'
i=0
for bin in "$@"; do
  all=$(cut -d' ' -f2 "$out/$i" | median)
  req=$(cut -d' ' -f3 "$out/$i" | median)
  frame=$(cut -d' ' -f4 "$out/$i" | median)
  ratio=$(paste -d' ' "$out/0" "$out/$i" | awk '{ printf "%.6f\n", $6 / $2 }' | median)
  printf '| %s | %.2f | %.2f | %.2f | %.2f× |\n' "$bin" "$all" "$req" "$frame" "$ratio"
  i=$((i + 1))
done
