#!/usr/bin/env python3
"""Draws the in-level HUD icons (stars, hearts, the fuel drop, the restart
arrow, the pause bars, the edge marker's arrow) as RGBA PNGs with soft, supersampled edges, using nothing but the
standard library.

    python3 tools/make_hud_art.py        # writes Assets/Art/HUD/*.png
"""
import math
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4  # per axis, per pixel


def png(path, rows):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(r) for r in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def render(shade):
    """shade(u, v) -> (r, g, b, a) or None, u and v in -1..1 with y up."""
    rows = []
    n = SAMPLES * SAMPLES
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / SIZE * 2 - 1
                    v = 1 - (y + (sy + 0.5) / SAMPLES) / SIZE * 2
                    c = shade(u, v)
                    if c:
                        a = c[3]
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            a = acc[3] / n
            if a > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += [round(max(0, min(1, c)) * 255) for c in rgb] + [round(a * 255)]
        rows.append(row)
    return rows


def hexc(h, a=1.0):
    return (int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255, a)


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def star_polygon(outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        ang = math.pi / 2 + i * math.pi / 5
        pts.append((r * math.cos(ang), r * math.sin(ang) - 0.06))
    return pts


def inside(poly, u, v):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        (xi, yi), (xj, yj) = poly[i], poly[j]
        if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


STAR_OUT = star_polygon(0.98, 0.46)
STAR_IN = star_polygon(0.80, 0.37)


def star(u, v):
    if not inside(STAR_OUT, u, v):
        return None
    if not inside(STAR_IN, u, v):
        return hexc("#B8650A")
    c = mix(hexc("#FFF1A8"), hexc("#FFB020"), (0.75 - v) / 1.4)
    if inside(star_polygon(0.5, 0.22), u + 0.12, v - 0.16) and v > 0.05:
        c = mix(c, hexc("#FFFFFF"), 0.35)
    return c


def star_empty(u, v):
    if not inside(STAR_OUT, u, v):
        return None
    if not inside(STAR_IN, u, v):
        return hexc("#9AA3D9", 0.9)
    return hexc("#1A1F45", 0.55)


def heart_f(u, v, s):
    x, y = u / s, (v + 0.12) / s
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3


def heart(u, v):
    if heart_f(u, v, 0.78) > 0:
        return None
    if heart_f(u, v, 0.64) > 0:
        return hexc("#9E1B32")
    c = mix(hexc("#FF8FA3"), hexc("#E5304F"), (0.7 - v) / 1.3)
    if math.hypot(u + 0.3, v - 0.25) < 0.16:
        c = mix(c, hexc("#FFFFFF"), 0.45)
    return c


def heart_empty(u, v):
    if heart_f(u, v, 0.78) > 0:
        return None
    if heart_f(u, v, 0.64) > 0:
        return hexc("#9AA3D9", 0.9)
    return hexc("#1A1F45", 0.55)


def drop_inside(u, v, k):
    # A round bottom and a point on top joined by the circle's tangents; k
    # shrinks the drop about the circle's centre (for the inner fill).
    r, cy, tip = 0.6, -0.3, 0.95
    u, v = u / k, (v - cy) / k + cy
    if math.hypot(u, v - cy) <= r:
        return True
    d = tip - cy
    touch = cy + r * r / d  # height where the tangents meet the circle
    if v < touch or v > tip:
        return False
    half = math.tan(math.asin(r / d)) * (tip - v)
    return abs(u) <= half


def fuel(u, v):
    if not drop_inside(u, v, 1.0):
        return None
    if not drop_inside(u, v, 0.82):
        return hexc("#0B5FA8")
    c = mix(hexc("#8CF6FF"), hexc("#1E88FF"), (0.6 - v) / 1.4)
    if math.hypot(u + 0.2, v + 0.25) < 0.13:
        c = mix(c, hexc("#FFFFFF"), 0.6)
    return c


def restart(u, v):
    r = math.hypot(u, v)
    ang = math.degrees(math.atan2(v, u)) % 360
    white = hexc("#FFFFFF")
    # The arc leaves a gap at the upper right, where the arrowhead sits.
    if 0.48 <= r <= 0.72 and not (20 < ang < 75):
        return white
    # Arrowhead at the arc's end (angle 75), pointing clockwise along it.
    a = math.radians(75)
    cx, cy = 0.60 * math.cos(a), 0.60 * math.sin(a)
    tx, ty = math.cos(a - math.pi / 2), math.sin(a - math.pi / 2)  # clockwise tangent
    nx, ny = math.cos(a), math.sin(a)
    tri = [(cx + nx * 0.34, cy + ny * 0.34), (cx - nx * 0.34, cy - ny * 0.34), (cx + tx * 0.36, cy + ty * 0.36)]
    if inside(tri, u, v):
        return white
    return None


def pause(u, v):
    # Two upright bars with rounded ends.
    for cx in (-0.25, 0.25):
        dx, dy = abs(u - cx), max(0.0, abs(v) - 0.42)
        if dx <= 0.13 and dy == 0 or math.hypot(dx, dy) <= 0.13 and dx <= 0.13:
            return hexc("#FFFFFF")
    return None


def marker(u, v):
    # A white arrowhead pointing right (the HUD tints it and turns it towards
    # the target), with a dark rim so it reads over bright backdrops.
    tri = [(0.9, 0.0), (-0.55, 0.62), (-0.25, 0.0), (-0.55, -0.62)]
    if inside(tri, u, v):
        return hexc("#FFFFFF")
    grown = [(1.0, 0.0), (-0.68, 0.74), (-0.36, 0.0), (-0.68, -0.74)]
    if inside(grown, u, v):
        return hexc("#1A1F4B", 0.9)
    return None


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Art", "HUD")
    os.makedirs(out, exist_ok=True)
    for name, shade in [("star", star), ("star_empty", star_empty), ("heart", heart),
                        ("heart_empty", heart_empty), ("fuel", fuel), ("restart", restart),
                        ("pause", pause), ("marker", marker)]:
        png(os.path.join(out, name + ".png"), render(shade))
        print("wrote", name + ".png")


if __name__ == "__main__":
    main()
