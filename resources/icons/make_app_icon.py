#!/usr/bin/env python3
"""Draws the application icon moxia.png (256x256 PNG) with the standard library only:
a lacquered document case holding two sheets, on an ink-blue tile.

Run from this folder: python3 make_app_icon.py
"""
import math

from make_icons import png

SIZE = 256
SAMPLES = 4  # per axis, for smooth edges


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rotated(x, y, cx, cy, degrees):
    """The point seen in a frame turned by degrees around (cx, cy)."""
    a = math.radians(-degrees)
    dx, dy = x - cx, y - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


INK_TOP, INK_BOTTOM = (52, 92, 150), (26, 48, 88)
PAPER_BACK, PAPER = (236, 230, 214), (252, 251, 247)
LINE = (150, 160, 178)
LACQUER_TOP, LACQUER_BOTTOM = (196, 66, 50), (140, 38, 30)
LID = (112, 30, 24)
BRASS, BRASS_DARK = (236, 190, 84), (176, 128, 40)
SHADOW = (14, 26, 50)


def sheet(x, y, cx, cy, degrees, lines):
    """Colour of a sheet of paper at (x, y), or None outside it."""
    px, py = rotated(x, y, cx, cy, degrees)
    if not in_round_rect(px, py, cx - 48, cy - 62, cx + 48, cy + 62, 5):
        return None
    if lines:
        for i in range(5):
            ly = cy - 44 + i * 14
            right = cx + (30 if i % 2 else 36)
            if ly <= py <= ly + 5 and cx - 34 <= px <= right:
                return LINE
    return PAPER if lines else PAPER_BACK


def colour(x, y):
    """Colour (r, g, b, a) of the icon at the point (x, y)."""
    if not in_round_rect(x, y, 8, 8, 248, 248, 44):
        return None
    c = mix(INK_TOP, INK_BOTTOM, (y - 8) / 240)
    # The case's shadow on the tile.
    if in_round_rect(x, y, 40, 140, 224, 226, 14):
        c = mix(c, SHADOW, 0.45)
    for cx, cy, deg, lines in ((112, 98, -9, False), (140, 92, 7, True)):
        s = sheet(x, y, cx, cy, deg, lines)
        if s:
            c = s
    # The lid's band and the body of the case.
    if in_round_rect(x, y, 34, 122, 222, 148, 8):
        c = LID
    elif in_round_rect(x, y, 42, 136, 214, 216, 12):
        c = mix(LACQUER_TOP, LACQUER_BOTTOM, (y - 136) / 80)
        if y < 142:
            c = mix(c, LID, 0.5)
    # The brass clasp over the seam.
    if in_round_rect(x, y, 113, 130, 143, 176, 7):
        c = BRASS_DARK
        if in_round_rect(x, y, 116, 133, 140, 173, 5):
            c = BRASS
            if (x - 128) ** 2 + (y - 158) ** 2 <= 20:
                c = BRASS_DARK
    return c


def main():
    rows = []
    step = 1 / SAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    if c:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                row.append(tuple(round(v / hits) for v in acc) + (round(255 * hits / SAMPLES ** 2),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    with open("moxia.png", "wb") as f:
        f.write(png(rows))


if __name__ == "__main__":
    main()
