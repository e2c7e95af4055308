#!/usr/bin/env bash
# Replays a planned run of a level headless and prints where the ship, the
# pickups and the exit ended up, and what was saved.
#   tools/try_run.sh Intro/2 plan.json FRAMES [screenshot.png] [build dir]
# The plan format is described in tools/plan_run.py.
set -euo pipefail
cd "$(dirname "$0")/.."
level=$1 plan=$2 frames=$3 shot=${4:-} build=${5:-build/release}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 tools/plan_run.py "$plan" "$tmp/run.json"
SDL_VIDEODRIVER=dummy "$build/wellflight" --headless --scene "Scenes/Levels/$level" --input "$tmp/run.json" \
  --frames "$frames" --dump "$tmp/dump.json" --store "$tmp/store.sqlite" ${shot:+--screenshot "$shot"} >"$tmp/log.txt" 2>&1 || true
grep -E "WARN|ERROR|hit the ship" "$tmp/log.txt" | grep -v "upload failed" || true
python3 - "$tmp" <<'PY'
import json, sqlite3, sys
tmp = sys.argv[1]
d = json.load(open(tmp + "/dump.json"))
print("scene", d.get("activeScene"))
for o in d["objects"]:
    p = o.get("position", [0, 0])
    if abs(p[0]) > 100: continue  # UI, in pixels
    n = o["name"]
    if n in ("Ship", "Exit") or n.split(" ")[0] in ("Star", "Fuel", "Repair", "Mine", "Patrol", "Drone", "Turret"):
        print(" ", n, "active" if o.get("activeSelf") else "hidden", [round(x, 2) for x in p[:2]], o.get("velocity"))
for k, kind, v in sqlite3.connect(tmp + "/store.sqlite").execute("select key, kind, value from kv"):
    print("  saved", k, "=", v)
PY
