#!/usr/bin/env python3
"""Draws the home-screen icons of the web build: a ship's glowing trail curving
round a dark well on the night-blue of the game, as opaque RGB PNGs (home
screens mask their own corners), with nothing but the standard library.

    python3 tools/make_web_icons.py      # writes src/platform/web/icon-{192,512}.png
"""
import math
import os
import struct
import zlib


def pixel(u, v):
    # u, v in -1..1, y up.
    bg = (0.02, 0.03, 0.09)
    r = math.hypot(u, v)
    c = list(bg)
    # The well: a dark core with a violet halo.
    halo = max(0.0, 1 - abs(r - 0.30) / 0.12)
    for i, k in enumerate((0.45, 0.25, 0.85)):
        c[i] += k * halo ** 2
    if r < 0.24:
        c = [0.0, 0.0, 0.02]
    # The trail: an arc round the well, brighter towards the ship.
    ang = math.atan2(v, u)
    t = ((ang + math.pi * 0.25) % (2 * math.pi)) / (2 * math.pi)  # 0 at the tail
    d = abs(r - 0.62)
    if t < 0.72:
        w = 0.025 + 0.035 * t
        glow = max(0.0, 1 - d / w) * (0.25 + 0.75 * t / 0.72)
        for i, k in enumerate((0.35, 0.9, 1.0)):
            c[i] += k * glow
    # The ship: a bright dot at the head of the trail.
    head = -math.pi * 0.25 + 0.72 * 2 * math.pi
    hx, hy = 0.62 * math.cos(head), 0.62 * math.sin(head)
    s = math.hypot(u - hx, v - hy)
    ship = max(0.0, 1 - s / 0.11)
    for i in range(3):
        c[i] += ship ** 1.5 * 1.2
    return [min(1.0, x) for x in c]


def write_png(path, size):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = 1 - (y + 0.5) / size * 2
            raw.extend(round(ch * 255) for ch in pixel(u, v))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for size in (192, 512):
        out = os.path.join(root, "src", "platform", "web", "icon-%d.png" % size)
        write_png(out, size)
        print(out)


if __name__ == "__main__":
    main()
