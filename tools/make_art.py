#!/usr/bin/env python3
"""Draws the sample art of the engine's world sample: a ringed planet with a
soft edge on a transparent background, written as an RGBA PNG with nothing
but the standard library.

    python3 tools/make_art.py            # writes Assets/Art/planet.png
"""
import math
import os
import struct
import zlib

SIZE = 128


def planet_pixel(x, y):
    # Coordinates -1..1, y up.
    u = (x + 0.5) / SIZE * 2 - 1
    v = 1 - (y + 0.5) / SIZE * 2
    r = math.hypot(u, v)
    body = 0.62
    colour = None
    if r < body:
        # Light from the upper left; bands across the planet.
        nz = math.sqrt(max(0.0, body * body - r * r)) / body
        light = max(0.15, (-u * 0.5 + v * 0.6 + nz * 0.8) / 1.2)
        band = 0.5 + 0.5 * math.sin(v * 14 + math.sin(u * 3) * 1.5)
        base = (0.95 * (0.7 + 0.3 * band), 0.55 + 0.25 * band, 0.35 + 0.2 * (1 - band))
        edge = min(1.0, (body - r) * SIZE / 2)  # one soft pixel at the rim
        colour = [c * light for c in base] + [edge]
    # A tilted ring: an ellipse band in front of the lower half.
    ru, rv = u, (v + u * 0.25) * 3.2
    rr = math.hypot(ru, rv)
    if 0.78 < rr < 0.98 and (rv < 0 or r >= body):
        a = 0.85 * min(1.0, (rr - 0.78) * 40, (0.98 - rr) * 40)
        ring = (0.85, 0.9, 1.0)
        if colour is None:
            colour = list(ring) + [a]
        else:
            colour = [colour[i] * (1 - a) + ring[i] * a for i in range(3)] + [max(colour[3], a)]
    return colour or [0, 0, 0, 0]


def write_png(path, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for p in row:
            raw.extend(max(0, min(255, round(c * 255))) for c in p)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "Assets", "Art", "planet.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_png(out, [[planet_pixel(x, y) for x in range(SIZE)] for y in range(SIZE)])
    print(out)


if __name__ == "__main__":
    main()
