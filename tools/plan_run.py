#!/usr/bin/env python3
"""Writes a scripted play (the --input format of docs/input-script.md) from a
short plan, so a level designer can sketch a winning run and refine it with
headless replays before recording one by hand.

Plan: a JSON list of steps, each one of
  {"tap": [x, y], "at": frame}                      a tap at screen pixels
  {"kick": degrees, "pull": units, "at": frame}     press at the screen centre,
        drag back (opposite to the kick's direction) by `pull` world units over
        `frames` frames (default 12), hold `hold` frames (default 6), release.
  {"swipe": degrees, "length": pixels, "at": frame}  a flick for the swipe
        control: press at the screen centre (or `from`), move `length` pixels
        in the direction of `swipe` over `frames` frames (default 6, a frame
        is 1/60 s), release there. The kick grows with length / time.
  {"guide": degrees, "reach": units, "at": frame, "hold": frames}
        for the guiding control: press `reach` world units from the screen
        centre in the direction `degrees`, keep the pointer there `hold` frames,
        release.
Screen pixels have the origin at the bottom left. `--ppu` is pixels per world
unit (screen height / (2 * orthographic size)); `--size` the screen size.
"""
import argparse
import json
import math
import sys


def plan_events(plan, w=720, h=1280, ppu=80.0):
    """The input events of a plan, sorted by frame."""
    events = []
    for step in plan:
        at = int(step["at"])
        if "tap" in step:
            x, y = step["tap"]
            events.append({"frame": at, "type": "mouse-down", "x": x, "y": y})
            events.append({"frame": at + 2, "type": "mouse-up", "x": x, "y": y})
            continue
        if "swipe" in step:
            angle = math.radians(float(step["swipe"]))
            length = float(step["length"])
            frames = int(step.get("frames", 6))
            x0, y0 = step.get("from", [w / 2, h * 0.35])
            dx, dy = math.cos(angle) * length, math.sin(angle) * length
            events.append({"frame": at, "type": "mouse-down", "x": round(x0), "y": round(y0)})
            for i in range(1, frames + 1):
                t = i / frames
                events.append({"frame": at + i, "type": "mouse-move", "x": round(x0 + dx * t), "y": round(y0 + dy * t)})
            events.append({"frame": at + frames, "type": "mouse-up", "x": round(x0 + dx), "y": round(y0 + dy)})
            continue
        if "guide" in step:
            angle = math.radians(float(step["guide"]))
            reach = float(step["reach"]) * ppu
            x, y = round(w / 2 + math.cos(angle) * reach), round(h / 2 + math.sin(angle) * reach)
            events.append({"frame": at, "type": "mouse-down", "x": x, "y": y})
            events.append({"frame": at + max(1, int(step["hold"])), "type": "mouse-up", "x": x, "y": y})
            continue
        angle = math.radians(float(step["kick"]))
        pull = float(step["pull"]) * ppu
        frames = int(step.get("frames", 12))
        hold = int(step.get("hold", 6))
        x0, y0 = step.get("from", [w / 2, h * 0.35])
        dx, dy = -math.cos(angle) * pull, -math.sin(angle) * pull
        events.append({"frame": at, "type": "mouse-down", "x": round(x0), "y": round(y0)})
        for i in range(1, frames + 1):
            t = i / frames
            events.append({"frame": at + i, "type": "mouse-move", "x": round(x0 + dx * t), "y": round(y0 + dy * t)})
        end = at + frames + hold
        events.append({"frame": end, "type": "mouse-up", "x": round(x0 + dx), "y": round(y0 + dy)})
    events.sort(key=lambda e: e["frame"])
    return events


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("plan")
    ap.add_argument("out")
    ap.add_argument("--size", default="720x1280")
    ap.add_argument("--ppu", type=float, default=80.0)
    a = ap.parse_args()
    w, h = (int(v) for v in a.size.split("x"))
    with open(a.plan) as f:
        plan = json.load(f)
    with open(a.out, "w") as f:
        json.dump({"events": plan_events(plan, w, h, a.ppu)}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
