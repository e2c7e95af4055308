#!/usr/bin/env python3
"""Draws the level map's art: spiral galaxies in the map's looks (yellow, blue,
rainbow, a grey locked one and a dim violet one for sale) and the padlock
laid over locked galaxies, as RGBA PNGs with soft, supersampled edges, using
nothing but the standard library.

    python3 tools/make_map_art.py        # writes Assets/Art/Map/*.png

The map's templates (Assets/Resources/Map/*.json) place these images and add
the twinkling stars and the labels.
"""
import colorsys
import math
import os
import struct
import zlib

SIZE = 192
SAMPLES = 3  # per axis, per pixel


def png(path, rows, size):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(r) for r in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def render(shade, size=SIZE):
    """shade(u, v) -> (r, g, b, a) with straight alpha, u and v in -1..1, y up.
    Samples are averaged with their alpha as weight so soft edges keep colour."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = ((x + (sx + 0.5) / SAMPLES) / size) * 2 - 1
                    v = 1 - ((y + (sy + 0.5) / SAMPLES) / size) * 2
                    r, g, b, a = shade(u, v)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if acc[3] > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row.extend(max(0, min(255, round(c * 255))) for c in rgb + [a])
        rows.append(row)
    return rows


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def hash01(i, j):
    """A fixed pseudo-random value in 0..1 for an integer cell."""
    h = (i * 374761393 + j * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def galaxy(core, arm, outer, hue_shift=None, brightness=1.0, tilt=0.82, turn=0.35):
    """A two-armed spiral seen a little from the side. `core`, `arm` and
    `outer` are RGB colours from the centre out; with `hue_shift` the arms run
    through the hues around the galaxy instead."""

    def shade(u, v):
        # Tilt the disc: the image is a round galaxy squashed and turned.
        c, s = math.cos(turn), math.sin(turn)
        x, y = u * c + v * s, -u * s + v * c
        y /= tilt
        r = math.hypot(x, y) / 0.92
        if r > 1.05:
            return (0, 0, 0, 0)
        theta = math.atan2(y, x)
        # Two logarithmic arms.
        phase = 2 * theta - 5.2 * math.log(max(r, 0.02))
        arm_i = (0.5 + 0.5 * math.cos(phase)) ** 3
        fade = math.exp(-(r / 0.62) ** 2) * smoothstep(1.02, 0.7, r)
        disc = 0.28 * math.exp(-(r / 0.5) ** 2)
        bulge = math.exp(-(r / 0.16) ** 2)
        arms = arm_i * fade * smoothstep(0.05, 0.22, r)
        # Star clumps along the arms.
        cell = 0.07
        i, j = math.floor(u / cell), math.floor(v / cell)
        cx, cy = (i + hash01(i, j)) * cell, (j + hash01(j, i)) * cell
        d = math.hypot(u - cx, v - cy)
        clump = 0.0
        if hash01(i + 91, j - 17) > 0.55:
            clump = math.exp(-(d / 0.012) ** 2) * (0.4 + arms * 1.6) * fade
        light = min(1.0, (bulge * 1.1 + arms * 0.95 + disc + clump) * brightness)
        if light <= 0.002:
            return (0, 0, 0, 0)
        # Colour: core -> arm -> outer with the radius.
        if hue_shift is not None:
            h = (theta / (2 * math.pi) + r * 0.35 + hue_shift) % 1.0
            armc = colorsys.hsv_to_rgb(h, 0.75, 1.0)
            outc = colorsys.hsv_to_rgb((h + 0.1) % 1.0, 0.85, 0.9)
        else:
            armc, outc = arm, outer
        t1 = smoothstep(0.0, 0.35, r)
        t2 = smoothstep(0.35, 0.95, r)
        col = [core[k] * (1 - t1) + armc[k] * t1 for k in range(3)]
        col = [col[k] * (1 - t2) + outc[k] * t2 for k in range(3)]
        # The brightest parts burn towards white.
        w = max(0.0, bulge - 0.4) + max(0.0, clump - 0.5)
        col = [min(1.0, col[k] + w) for k in range(3)]
        alpha = min(1.0, light * 1.25)
        return (col[0], col[1], col[2], alpha)

    return shade


def rounded_box(u, v, cx, cy, hw, hh, rad):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(u - cx) - (hw - rad)
    qy = abs(v - cy) - (hh - rad)
    out = math.hypot(max(qx, 0), max(qy, 0))
    return out + min(max(qx, qy), 0) - rad


def padlock(u, v):
    px = 2.0 / SIZE  # one pixel in u/v units
    body = rounded_box(u, v, 0, -0.25, 0.55, 0.42, 0.12)
    # Shackle: a ring band cut off below its centre line.
    ring = abs(math.hypot(u, v - 0.2) - 0.34) - 0.085
    if v < 0.2:
        ring = max(ring, 0.2 - v)  # only the arch, then straight legs
        leg = min(abs(u - 0.34), abs(u + 0.34)) - 0.085
        ring = min(ring, max(leg, v - 0.2, -0.05 - v))
    keyhole = min(math.hypot(u, v + 0.17) - 0.1, rounded_box(u, v, 0, -0.38, 0.045, 0.16, 0.04))
    shape = min(body, ring)
    shape = max(shape, -keyhole)
    a = smoothstep(px, -px, shape)
    if a <= 0:
        # A soft dark halo so the lock reads on any galaxy.
        halo = smoothstep(0.16, 0.0, min(body, ring))
        return (0.05, 0.06, 0.12, 0.55 * halo)
    shine = 0.82 + 0.18 * smoothstep(-0.6, 0.3, v)
    return (0.86 * shine, 0.89 * shine, 0.97 * shine, a)


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "Assets", "Art", "Map")
    os.makedirs(out, exist_ok=True)
    looks = {
        "galaxy_yellow.png": galaxy((1.0, 0.97, 0.85), (1.0, 0.78, 0.3), (0.95, 0.45, 0.18)),
        "galaxy_blue.png": galaxy((0.9, 0.97, 1.0), (0.38, 0.72, 1.0), (0.3, 0.35, 0.95), turn=-0.5),
        "galaxy_rainbow.png": galaxy((1.0, 0.95, 1.0), None, None, hue_shift=0.8, turn=0.9),
        "galaxy_locked.png": galaxy((0.62, 0.64, 0.72), (0.42, 0.44, 0.55), (0.3, 0.31, 0.42),
                                    brightness=0.7, turn=-0.2),
        "galaxy_for_sale.png": galaxy((0.95, 0.9, 1.0), (0.62, 0.45, 0.85), (0.42, 0.3, 0.7),
                                      brightness=0.8, turn=0.6),
    }
    for name, shade in looks.items():
        png(os.path.join(out, name), render(shade), SIZE)
        print("wrote", name)
    png(os.path.join(out, "padlock.png"), render(padlock, SIZE), SIZE)
    print("wrote padlock.png")


if __name__ == "__main__":
    main()
