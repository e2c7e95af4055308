#!/usr/bin/env python3
"""Writes bench/StepWorkload.json: the physics-step workload of step_bench.

A bare ship on one guide path of 200 vertices, 50 trigger circles along the
path, and 200 black holes on a grid above it (rows 6 units apart, the first
row 5 units from the path). step_bench plays it with the first 20 or all 200
holes active; the far rows pull so little that their pull underflows to 0.
"""
import json
import os

objects = [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 8}]},
    {"name": "Forces", "components": [{"type": "ForcesController"}]},
    {"name": "Ship", "tag": "Player", "position": [-45, 0.5],
     "components": [
         {"type": "Rigidbody2D", "mass": 1, "drag": 1, "angularDrag": 0, "gravityScale": 0},
         {"type": "CircleCollider2D", "radius": 0.35},
         {"type": "Spaceship"},
         {"type": "ForcePoint"}]},
    {"name": "Path", "components": [
        {"type": "BezierPath", "spacing": 0.5, "anchors": [[-50, 0], [49.5, 0]]},
        {"type": "PathConfiguration", "EnablePathForwardBoosting": True, "EnablePathStabilizing": True,
         "PathSpeedMultiplier": 1}]},
]
for i in range(50):
    objects.append({"name": f"Trigger {i}", "position": [-49 + i * 2, 0.8 if i % 2 else -0.8],
                    "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True}]})
for i in range(200):
    row, col = divmod(i, 20)
    objects.append({"name": f"Black Hole {i}", "tag": "Static object",
                    "position": [-57 + col * 6, 5 + row * 6],
                    "components": [{"type": "BlackHole", "Mass": 3 + i % 4, "EventHorizonRadius": 1}]})

scene = {"comment": "Physics-step workload of bench/step_bench.cpp (written by bench/make_step_workload.py).",
         "physics": {"gravity": [0, 0]}, "objects": objects}
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "StepWorkload.json")
with open(out, "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
