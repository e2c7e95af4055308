#!/usr/bin/env python3
"""Writes the CircleWorld scenes (Assets/Scenes/Levels/CircleWorld/N.json) from
the layouts below: orbit rings, circling stars and mines, black holes that
orbit each other. Edit a layout here and run the script again; the scene files
are its output.
  tools/circleworld.py            all five
  tools/circleworld.py 2 3        some of them
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# The CircleWorld ship: heavy and soft (mass 10, slingshot and fuel ratio
# scaled to match, so kicks move it and cost fuel as elsewhere). Its homing is
# not elastic: a ring holds it in a groove that a firm kick (about two thirds
# of a full pull) lifts it out of, instead of the hard rail of a lane.
SHIP_MASS = 10


def camera(y, size=8):
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, y, -10],
            "components": [{"type": "Camera", "orthographicSize": size, "backgroundColor": "#07061A"},
                           {"type": "FixedScroll", "smoothTime": 0.35}]}


def skeleton_head(cam_y, nebula=(3, 4), dust=(-3, 12)):
    return [camera(cam_y),
            {"prefab": "Prefabs/Backdrop/Starfield"},
            {"prefab": "Prefabs/Backdrop/HazeNebula", "position": list(nebula)},
            {"prefab": "Prefabs/Backdrop/HazeDust", "position": list(dust)},
            {"name": "Forces", "components": [{"type": "ForcesController"}]},
            {"name": "Level Monitor", "components": [{"type": "AnalyticsLevelMonitor"}]}]


def skeleton_tail(extra_hud=(), plain_fuel_bar=False):
    """The drag line, the HUD and the victory screen. Without a slingshot the
    fuel bar's cost estimate never shows, so a level flown another way paints
    the bar in the plain colour of fuel held instead of the estimate's."""
    hud = {"prefab": "Prefabs/HUD/HUD"}
    if plain_fuel_bar:
        hud["overrides"] = [{"object": "Fuel/Track/Fuel Bar/Fill", "component": "Image", "fields": {"color": "#3FD8FF"}}]
    return [{"prefab": "Prefabs/Level/DragLine"}, hud, *extra_hud, {"prefab": "Prefabs/HUD/VictoryScreen"}]


def ship(pos, rotation=90, drag=1.0, fuel=None, elastic=False, reversed_dir=False, prefab="Prefabs/Level/Ship",
         slingshot=True, hearts=None):
    ov = [{"component": "Rigidbody2D", "fields": {"mass": SHIP_MASS, "drag": drag}},
          {"component": "Engine", "fields": {"FuelConsumptionRatio": 30 * SHIP_MASS}},
          {"component": "Spaceship", "fields": {"ElasticHoming": elastic, "ReversedPathDirection": reversed_dir}},
          # Rings pull whatever is near them: the ship waits on its ring until the first kick.
          {"component": "ForcePoint", "fields": {"stillUntilFirstKick": True}}]
    if slingshot:
        ov.append({"object": "Slingshot", "component": "SlingshotForceProcessor", "fields": {"forceAmount": 150 * SHIP_MASS}})
    if fuel is not None:
        ov.append({"component": "PlayerTank", "index": 0, "fields": {"Initial": fuel}})
    if hearts is not None:  # the health tank, full with fewer hearts
        ov.append({"component": "PlayerTank", "index": 2, "fields": {"Initial": hearts, "Volume": hearts}})
    return {"prefab": prefab, "position": list(pos), "rotation": rotation, "overrides": ov}


def ring_points(c, r, n=96):
    return [[round(c[0] + r * math.cos(2 * math.pi * i / n), 3), round(c[1] + r * math.sin(2 * math.pi * i / n), 3), 0]
            for i in range(n)]


def orbit_ring(name, centre, radius, colour, glow, multiplier=0.6, comment=None, lights=8):
    """A closed guide ring: the path itself (drawn by PathRenderer) with a wide
    soft glow and a few lights along it."""
    o = {"name": name, "position": list(centre),
         "components": [
             {"type": "BezierPath", "circleRadius": radius, "spacing": 0.2},
             {"type": "PathConfiguration", "EnablePathForwardBoosting": False, "EnablePathStabilizing": False,
              "PathSpeedMultiplier": multiplier},
             {"type": "LineRenderer", "startWidth": 0.1, "endWidth": 0.1, "startColor": colour, "endColor": colour,
              "sortingOrder": 1},
             {"type": "PathRenderer"}],
         "children": [
             {"name": "Glow", "components": [
                 {"type": "LineRenderer", "points": ring_points((0, 0), radius), "loop": True, "useWorldSpace": False,
                  "startWidth": 0.7, "endWidth": 0.7, "startColor": glow, "endColor": glow, "sortingOrder": -2}]}]}
    for i in range(lights):
        a = 2 * math.pi * (i + 0.5) / lights
        o["children"].append({"name": "Light %d" % (i + 1),
                              "position": [round(radius * math.cos(a), 3), round(radius * math.sin(a), 3)],
                              "components": [{"type": "SpriteRenderer", "shape": "Glow", "size": [0.38, 0.38],
                                              "color": colour + "CC", "sortingOrder": 2}]})
    if comment:
        o["comment"] = comment
    return o


def orbit(centre=None, around=None, radius=3, speed=30, clockwise=False, phase=0):
    c = {"type": "OrbitMover", "radius": radius, "angularSpeed": speed, "clockwise": clockwise, "phase": phase}
    if around:
        c["around"] = {"ref": around}
    else:
        c["center"] = list(centre)
    return c


def circling(prefab, name, orbit_c, start):
    """A placed template that circles: its position is where the orbit starts."""
    return {"prefab": prefab, "name": name, "position": list(start), "components": [orbit_c]}


def start_of(centre, radius, phase):
    a = math.radians(phase)
    return [round(centre[0] + radius * math.cos(a), 3), round(centre[1] + radius * math.sin(a), 3)]


def star(name, pos, orbit_c=None):
    o = {"prefab": "Prefabs/Level/StarPickup", "name": name, "position": list(pos)}
    if orbit_c:
        o["components"] = [orbit_c]
    return o


def black_hole(name, pos, mass, horizon, orbit_c=None):
    o = {"prefab": "Prefabs/Level/BlackHole", "name": name, "position": list(pos), "scale": [horizon, horizon],
         "overrides": [{"component": "BlackHole", "fields": {"Mass": mass, "EventHorizonRadius": horizon}}]}
    if orbit_c:
        o["components"] = [orbit_c]
    return o


def hint(title, picture, message):
    return {"prefab": "Prefabs/Tutorial/LevelHint",
            "overrides": [{"component": "LevelHint", "fields": {"Title": title, "Picture": picture, "Message": message}}]}


def level_area(objects, margin=5.0):
    """The level's area: everything placed (rings and vortices with their
    radius), with room for a wide swing on every side."""
    xs, ys = [], []
    for o in objects:
        if "position" not in o or o.get("name") == "Main Camera" or "Backdrop" in o.get("prefab", ""):
            continue
        x, y = o["position"][0], o["position"][1]
        r = 0
        for c in o.get("components", []):
            r = max(r, c.get("circleRadius", 0), c.get("radius", 0) if c.get("type") == "OrbitMover" else 0)
        for ov in o.get("overrides", []):
            r = max(r, ov.get("fields", {}).get("Radius", 0))
        xs += [x - r, x + r]
        ys += [y - r, y + r]
    lo_x, hi_x, lo_y, hi_y = min(xs) - margin, max(xs) + margin, min(ys) - margin, max(ys) + margin
    return {"name": "Level Area", "position": [round((lo_x + hi_x) / 2, 2), round((lo_y + hi_y) / 2, 2)],
            "components": [{"type": "LevelArea", "size": [round(hi_x - lo_x, 2), round(hi_y - lo_y, 2)]}]}


def write(n, comment, objects):
    objects = objects + [level_area(objects)]
    path = os.path.join(ROOT, "Assets/Scenes/Levels/CircleWorld/%d.json" % n)
    with open(path, "w") as f:
        json.dump({"comment": comment, "physics": {"gravity": [0, 0]}, "objects": objects}, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------------------
def mine_gate(name, centre, heading, half_gap):
    """Two mines either side of a flight line: `centre` is the middle of the
    gap, `heading` the way the ship flies through it, `half_gap` the distance
    from the middle to each mine's centre."""
    across = (heading[1], -heading[0])
    return [mine(name + " West", (round(centre[0] - half_gap * across[0], 3), round(centre[1] - half_gap * across[1], 3))),
            mine(name + " East", (round(centre[0] + half_gap * across[0], 3), round(centre[1] + half_gap * across[1], 3)))]


GATE2, HALF2 = (0.86, 14.64), 1.2


def level1():
    r = 3.5
    objs = skeleton_head(r, nebula=(-3, 2), dust=(3, 9))
    objs.append(orbit_ring("Orbit A", (0, 0), r, "#7CF9FF", "#2EC8FF22",
                           comment="The first ring: a closed guide path that carries the ship round."))
    objs.append(orbit_ring("Orbit B", (0, 9.6), 3.0, "#FFB0F0", "#FF6BD622",
                           comment="The second ring, three units above the first: a ship lifted off the first "
                                   "is caught by this one once it is nearer."))
    # One heart: a mine ends the flight, so the gates between the mines are
    # the level's two exacting moves (the rings forgive everything else).
    objs.append(ship((0, r), rotation=180, hearts=1))
    objs.append(star("Star 1", (r, 0)))
    # The leap from the right of ring A, a firm kick upwards as the ring carries
    # the ship up, flies up-left through the first gate, where the second star waits.
    objs += mine_gate("Gate 1", (1.5, 5.5), (-0.669, 0.743), 1.05)
    objs.append(star("Star 2", (1.5, 5.5)))
    # From the top of ring B a firm kick upwards hops out through the second
    # gate, past the third star, to the exit; a hop that misses falls back
    # onto the ring for another go.
    objs += mine_gate("Gate 2", GATE2, (0.857, 0.515), HALF2)
    objs.append(star("Star 3", (1.8, 14.9)))
    objs.append({"prefab": "Prefabs/Level/Exit", "position": [2.85, 14.5]})
    objs += skeleton_tail()
    objs.append(hint("Orbits", "Orbit",
                     "A <color=#7CF9FF>ring</color> carries your ship round and round;\n"
                     "a firm kick lifts you off. One heart here:\nleap through the gaps between the mines."))
    write(1, "CircleWorld 1, the first orbits: the ship rests on a ring; a kick along it starts the ride past the "
             "first star. A firm kick upwards as the ring carries the ship up its right side lifts it off, through "
             "a gap between two mines to the second star, and the second ring catches it; from that ring's top a "
             "firm kick upwards hops out through a second gap, past the third star, to the exit. The ship has one "
             "heart: a mine ends the flight.", objs)


def track(name, centre, radius, colour="#FFFFFF18"):
    """A faint line where something circles, so the player can read its way."""
    return {"name": name, "position": list(centre),
            "components": [{"type": "LineRenderer", "points": ring_points((0, 0), radius, 72), "loop": True,
                            "useWorldSpace": False, "startWidth": 0.05, "endWidth": 0.05, "startColor": colour,
                            "endColor": colour, "sortingOrder": -1}]}


def mine(name, pos, orbit_c=None):
    o = {"prefab": "Prefabs/Level/Mine", "name": name, "position": list(pos)}
    if orbit_c:
        o["components"] = [orbit_c]
    return o


# CircleWorld 2's turnstile: two mines circling the second star, half a turn
# apart, and the moment (their angle) they stand across the leap's line.
TURN_C, TURN_R, TURN_V, TURN_PHASE = (1.5, 5.5), 0.95, 90, -61
GATE2_2, HALF2_2 = (0.86, 14.64), 1.2


def level2():
    r = 3.5
    objs = skeleton_head(r, nebula=(2, 3), dust=(-3, 10))
    objs.append(orbit_ring("Orbit A", (0, 0), r, "#7CF9FF", "#2EC8FF22"))
    objs.append(orbit_ring("Orbit B", (0, 9.6), 3.0, "#FFB0F0", "#FF6BD622"))
    objs.append(ship((0, r), rotation=180, hearts=1))
    # The first star rides ring A the other way round and meets the ship.
    objs.append(star("Star 1", (r, 0), orbit((0, 0), radius=r, speed=25, clockwise=True, phase=0)))
    # The second star waits in a turnstile: two mines circle it, half a turn
    # apart, so the leap from the right of ring A goes through while the
    # mines stand across its line.
    objs.append(track("Turnstile Track", TURN_C, TURN_R, "#FF5C5C30"))
    objs.append(star("Star 2", TURN_C))
    for name, a in (("Turnstile North", TURN_PHASE), ("Turnstile South", TURN_PHASE + 180)):
        objs.append(mine(name, start_of(TURN_C, TURN_R, a), orbit(TURN_C, radius=TURN_R, speed=TURN_V, phase=a)))
    # The third star circles on ring B against the ship; from the ring's top a
    # hop goes out through a gap between two mines to the exit.
    objs.append(star("Star 3", start_of((0, 9.6), 3.0, 305), orbit((0, 9.6), radius=3.0, speed=20, phase=305)))
    objs += mine_gate("Gate", GATE2_2, (0.857, 0.515), HALF2_2)
    objs.append({"prefab": "Prefabs/Level/Exit", "position": [2.85, 14.5]})
    objs += skeleton_tail()
    objs.append(hint("Circling", "Orbit",
                     "Stars and <color=#FF5C5C>mines</color> circle too, each on its own\n"
                     "faint track. Watch the two mines go round\nand leap while they stand aside."))
    write(2, "CircleWorld 2, things that circle: the ship has one heart; a star rides the first ring the wrong "
             "way round and meets the ship; the second star waits in a turnstile of two mines circling it, so "
             "the leap off the first ring is timed for the moment they stand aside; a third star circles on the "
             "second ring, and from its top a hop through a gap between two mines reaches the exit.", objs)


# The swipe control on the heavy ship: a flick of 2 pixels per millisecond gives
# the kick of a one-unit pull; the fuel ratio is the slingshot ship's.
SWIPE_POWER = 75 * SHIP_MASS


# The gap circle turns once while the ship rides once round ring B (about
# 5.2 s), so the star's side of it comes round at the same spot of ring B on
# every lap: a player who sees where the flick works can flick there again.
# The exit gap is wide enough to hop through by eye, and far enough out that a
# hop well off it falls back onto ring C.
GAP_R, GAP_V, GAP_PHASE = 1.0, 69, -86
GATE3, HALF3 = (0.1, 22.8), 1.4


def level3():
    objs = skeleton_head(-3.0, nebula=(-2, 6), dust=(3, 14))
    a, b, c = ((0, 0), 3.0), ((-1.6, 8.2), 2.6), ((1.7, 17.0), 2.6)
    objs.append(orbit_ring("Orbit A", a[0], a[1], "#7CF9FF", "#2EC8FF22"))
    objs.append(orbit_ring("Orbit B", b[0], b[1], "#FFB0F0", "#FF6BD622"))
    objs.append(orbit_ring("Orbit C", c[0], c[1], "#B8FF8C", "#7CFF5C22"))
    objs.append(ship((0, -a[1]), rotation=0, prefab="Prefabs/Level/ShipWithoutSlingshot", slingshot=False, hearts=1))
    objs.append({"prefab": "Prefabs/Level/SwipeControl",
                 "overrides": [{"component": "SwipeForceProcessor", "fields": {"ForcePower": SWIPE_POWER}}]})
    objs.append(star("Star 1", (a[1], 0)))
    objs.append(star("Star 2", start_of(b[0], b[1], 180)))
    gap_c = (0.3, 12.5)  # far enough from rings B and C that riding either passes its mine
    objs.append(track("Gap Track", gap_c, GAP_R))
    # The star in the gap shares its circle with a mine half a turn behind it:
    # the flick to ring C is timed for the star's side.
    for name, a_ in (("Star 3", GAP_PHASE), ("Gap Mine", GAP_PHASE + 180)):
        make = star if name.startswith("Star") else mine
        objs.append(make(name, start_of(gap_c, GAP_R, a_), orbit(gap_c, radius=GAP_R, speed=GAP_V, phase=a_)))
    # From ring C's top a quick flick upwards hops out through a gap between
    # two mines to the exit; a hop that misses falls back onto the ring.
    objs += mine_gate("Gate", GATE3, (-0.67, 0.74), HALF3)
    objs.append({"prefab": "Prefabs/Level/Exit", "position": [-1.14, 23.37]})
    objs += skeleton_tail(plain_fuel_bar=True)
    objs.append(hint("Swipe", "Swipe",
                     "No slingshot here: <color=#FFD54A>flick</color> to kick the ship\n"
                     "that way, harder the quicker. One heart:\na <color=#FF5C5C>mine</color> circles with the gap star."))
    write(3, "CircleWorld 3, the swipe: no slingshot; a flick kicks the ship the way it goes, harder the "
             "faster it is, and the ship has one heart. A gentle flick along the first ring starts the ride past "
             "the first star, a quick flick up-left crosses to the second ring, which carries the ship past the "
             "second star; a quick flick up-right crosses to the third, timed for the star that circles in the "
             "gap with a mine half a turn behind it on its circle; from the top of the third ring a quick flick upwards hops out "
             "through a gap between two mines to the exit.", objs)


def level4():
    a, b, dance = ((0, 0), 3.0), ((0, 16.5), 3.0), (0, 8.0)
    objs = skeleton_head(-3.0, nebula=(3, 8), dust=(-3, 14))
    objs.append(orbit_ring("Orbit A", a[0], a[1], "#7CF9FF", "#2EC8FF22"))
    objs.append(orbit_ring("Orbit B", b[0], b[1], "#FFB0F0", "#FF6BD622"))
    # Between the rings two black holes whirl round their common centre (a
    # turn in 3 s), a star at its middle. Their wells are deep enough (mass 14
    # on the heavy ship) to hold a ship that leaps in and swing it round with
    # them, turn after turn, until a full kick lets it go: kicked as it swings
    # up and to the right (for about a third of each turn) it breaks free
    # through the third star to the second ring. Mass 12-13 let the ship slip
    # out at once, 15 held it against all but a perfectly timed kick.
    dance_r = 1.2
    objs.append(track("Dance Track", dance, dance_r, "#B983FF30"))
    for name, ph in (("Black Hole West", 180), ("Black Hole East", 0)):
        objs.append(black_hole(name, start_of(dance, dance_r, ph), 14, 0.5,
                               orbit(dance, radius=dance_r, speed=120, clockwise=True, phase=ph)))
    objs.append(ship((0, -a[1]), rotation=0))
    objs.append(star("Star 1", (a[1], 0)))
    objs.append(star("Star 2", list(dance)))
    objs.append(star("Star 3", (2.6, 10.2)))
    objs.append({"prefab": "Prefabs/Level/Exit", "position": [0, b[0][1] + b[1] + 1.5]})
    objs += skeleton_tail()
    objs.append(hint("A dance", "BlackHole",
                     "Two <color=#B983FF>black holes</color> whirl round each other\n"
                     "and swing you round with them. Kick as you\nswing the right way to break free."))
    write(4, "CircleWorld 4, black holes in orbit: between the rings two holes whirl round their common "
             "centre. The first ring takes the ship past the first star; a leap from its top falls into the "
             "dance, which holds the ship and swings it round past the second star at its middle, as long as the "
             "player likes; a kick as the ship swings towards the third star, above and to the side, breaks free "
             "through it to the second ring, which carries the ship up to the exit above its top.", objs)


def level5():
    a = ((0, 0), 3.0)
    b = ((0, 10.5), 3.5)
    vortex_c = (0, 19.5)
    objs = skeleton_head(-3.0, nebula=(-3, 9), dust=(3, 18))
    objs.append(orbit_ring("Orbit A", a[0], a[1], "#7CF9FF", "#2EC8FF22"))
    objs.append(orbit_ring("Orbit B", b[0], b[1], "#FFB0F0", "#FF6BD622"))
    # A patrol crosses the gap between the rings: the leap waits for it to pass.
    objs.append({"prefab": "Prefabs/Enemies/PatrolMine", "name": "Gap Patrol", "position": [-3.2, 5.3],
                 "overrides": [{"component": "PatrolMover", "fields": {"points": [[0, 0], [6.4, 0]], "speed": 2.0}}]})
    # Inside the second ring two small black holes dance round its centre.
    pair_r, pair_v = 1.2, 50
    objs.append(track("Dance Track", b[0], pair_r, "#B983FF30"))
    objs.append(black_hole("Black Hole West", start_of(b[0], pair_r, 90), SHIP_MASS, 0.5,
                           orbit(b[0], radius=pair_r, speed=pair_v, phase=90)))
    objs.append(black_hole("Black Hole East", start_of(b[0], pair_r, 270), SHIP_MASS, 0.5,
                           orbit(b[0], radius=pair_r, speed=pair_v, phase=270)))
    # Above it all a vortex catches the last leap; a star circles in its swirl.
    objs.append({"prefab": "Prefabs/Level/Vortex", "name": "Vortex", "position": list(vortex_c),
                 "overrides": [{"component": "Vortex", "fields": {"Radius": 4.0, "RadialStrength": 10 * SHIP_MASS,
                                                                   "TangentialStrength": 6 * SHIP_MASS}}]})
    objs.append(track("Swirl Track", vortex_c, 1.6))
    objs.append(ship((0, -a[1]), rotation=0))
    objs.append(star("Star 1", (a[1], 0), orbit(a[0], radius=a[1], speed=25, clockwise=True, phase=0)))
    objs.append(star("Star 2", start_of(b[0], 3.2, 150)))
    objs.append({"prefab": "Prefabs/Level/FuelPickup", "position": start_of(b[0], b[1], 8)})
    objs.append(star("Star 3", start_of(vortex_c, 1.6, 195), orbit(vortex_c, radius=1.6, speed=60, phase=195)))
    # The exit waits beside the swirl, out of it (5 units from its centre) and
    # low enough to stay clear of the HUD while the ship circles: the ship can
    # circle in the vortex for the star as long as it likes, then a firm kick
    # as it swings towards the exit takes it out.
    objs.append({"prefab": "Prefabs/Level/Exit", "position": [vortex_c[0] + 5.0, vortex_c[1] + 0.5]})
    objs += skeleton_tail()
    write(5, "CircleWorld 5, the finale: everything at once. A star rides the first ring the wrong way and "
             "meets the ship; a patrol mine crosses the gap to the second ring, where two small black holes "
             "dance round the centre and pull the rider as they pass; the second star and a fuel can lie on "
             "that ring; from its top a firm kick reaches a vortex that swirls the ship in past a circling "
             "star; the exit waits beside the swirl, out of it, and a firm kick out of the vortex reaches it.", objs)

LEVELS = {1: level1, 2: level2, 3: level3, 4: level4, 5: level5}

if __name__ == "__main__":
    which = [int(a) for a in sys.argv[1:]] or sorted(LEVELS)
    for n in which:
        LEVELS[n]()
