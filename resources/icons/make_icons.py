#!/usr/bin/env python3
"""Draws the fallback file-type icons (32x32 PNG) with the standard library only.

Run from this folder: python3 make_icons.py
"""
import struct
import zlib

SIZE = 32


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, color):
    for y in range(max(0, y0), min(SIZE, y1 + 1)):
        for x in range(max(0, x0), min(SIZE, x1 + 1)):
            img[y][x] = color


OUTLINE = (74, 98, 138, 255)
PAPER = (255, 255, 255, 255)
FOLD = (214, 224, 238, 255)


def page():
    """A sheet of paper with a folded top-right corner."""
    img = canvas()
    rect(img, 6, 2, 25, 29, OUTLINE)
    rect(img, 7, 3, 24, 28, PAPER)
    for i in range(7):  # the fold
        for x in range(25 - 7 + i, 26):
            img[2 + i][x] = (0, 0, 0, 0)
        for x in range(25 - 7, 25 - 7 + i + 1):
            img[2 + i][x] = FOLD
        img[2 + i][25 - 7 + i] = OUTLINE
    rect(img, 18, 2, 18, 9, OUTLINE)
    rect(img, 18, 9, 25, 9, OUTLINE)
    return img


def text_icon():
    img = page()
    for y in (12, 15, 18, 21, 24):
        rect(img, 10, y, 21 if y != 24 else 17, y, (120, 136, 160, 255))
    return img


def image_icon():
    img = page()
    rect(img, 9, 13, 22, 25, (180, 214, 240, 255))
    for i in range(7):  # a hill
        rect(img, 15 - i, 19 + i // 2, 15 + i, 25, (88, 160, 90, 255))
    rect(img, 19, 14, 20, 15, (245, 200, 60, 255))
    return img


def audio_icon():
    img = page()
    color = (128, 84, 170, 255)
    rect(img, 17, 11, 18, 23, color)
    rect(img, 17, 11, 21, 12, color)
    rect(img, 13, 21, 17, 24, color)
    return img


def video_icon():
    img = page()
    rect(img, 9, 13, 22, 25, (60, 60, 70, 255))
    for y in (14, 17, 20, 23):
        rect(img, 10, y, 10, y + 1, PAPER)
        rect(img, 21, y, 21, y + 1, PAPER)
    for i in range(5):  # play mark
        rect(img, 14 + i, 15 + i, 14 + i, 23 - i, (220, 70, 60, 255))
    return img


def file_icon():
    return page()


def folder_icon():
    img = canvas()
    dark = (196, 150, 40, 255)
    light = (242, 200, 90, 255)
    rect(img, 3, 7, 13, 10, dark)
    rect(img, 3, 10, 28, 26, dark)
    rect(img, 4, 12, 27, 25, light)
    return img


def disc(img, cx, cy, r, color):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = color


def user_icon():
    """A head and shoulders: the login name."""
    img = canvas()
    blue = (58, 102, 160, 255)
    disc(img, 16, 28, 11, blue)
    rect(img, 0, 29, SIZE - 1, SIZE - 1, (0, 0, 0, 0))
    disc(img, 16, 10, 6, blue)
    return img


def key_icon():
    """A key: the password."""
    img = canvas()
    gold = (196, 150, 40, 255)
    disc(img, 9, 16, 7, gold)
    disc(img, 9, 16, 3, (0, 0, 0, 0))
    rect(img, 15, 14, 29, 17, gold)
    rect(img, 22, 18, 24, 22, gold)
    rect(img, 27, 18, 29, 21, gold)
    return img


if __name__ == "__main__":
    for name, draw in [("text", text_icon), ("image", image_icon), ("audio", audio_icon),
                       ("video", video_icon), ("file", file_icon), ("folder", folder_icon),
                       ("user", user_icon), ("key", key_icon)]:
        with open(name + ".png", "wb") as out:
            out.write(png(draw()))
