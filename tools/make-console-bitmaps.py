#!/usr/bin/env python3
"""Writes the skins of the playback console into resources/bitmaps/ as
ID.png (its transport buttons share the mini console's faces, which
make-bar-bitmaps.py draws): the sliders' tracks and thumbs with their masks (black where the picture shows,
white where the background does), the drop-down's button and its slider, and
the hand cursor into resources/cursors/. Run from the source folder:
    python3 tools/make-console-bitmaps.py [FOLDER]
"""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "bar_bitmaps", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-bar-bitmaps.py"))
bars = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(bars)
Picture = bars.Picture

MAGENTA = bars.MAGENTA
INK = bars.INK
LIGHT = bars.LIGHT
SHADOW = bars.SHADOW
GREY = bars.GREY
RED = (205, 35, 35)
GREEN = (30, 150, 60)
AMBER = (220, 150, 20)
FACE = (212, 208, 200)
HOT = (236, 240, 250)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

def track(width, height, horizontal=True):
    p = Picture(width, height, FACE)
    mask = Picture(width, height, WHITE)
    if horizontal:
        mid = height // 2
        p.rect(0, mid - 2, width, mid + 2, SHADOW)
        p.rect(1, mid - 1, width - 1, mid + 1, INK)
        mask.rect(0, mid - 2, width, mid + 2, BLACK)
    else:
        mid = width // 2
        p.rect(mid - 2, 0, mid + 3, height, SHADOW)
        p.rect(mid - 1, 1, mid + 2, height - 1, INK)
        mask.rect(mid - 2, 0, mid + 3, height, BLACK)
    return p, mask


def thumb(width, height):
    p = Picture(width, height, FACE)
    mask = Picture(width, height, WHITE)
    p.rect(1, 0, width - 1, height, (90, 110, 160))
    p.frame(1, 0, width - 1, height, (170, 190, 235), (40, 50, 90))
    mask.rect(1, 0, width - 1, height, BLACK)
    return p, mask


def drop_button(pressed):
    p = Picture(14, 14, FACE)
    p.frame(0, 0, 14, 14, SHADOW if pressed else LIGHT, LIGHT if pressed else SHADOW)
    d = 1 if pressed else 0
    for step in range(4):
        p.rect(3 + step + d, 5 + step + d, 11 - step + d, 6 + step + d, INK)
    return p


def hand_cursor():
    p = Picture(16, 16, MAGENTA)
    p.rect(6, 1, 9, 10, WHITE)
    p.rect(9, 5, 13, 10, WHITE)
    p.rect(3, 8, 6, 11, WHITE)
    p.rect(4, 10, 13, 15, WHITE)
    p.frame(6, 1, 9, 9, INK, INK)
    p.frame(4, 10, 13, 15, INK, INK)
    p.rect(9, 5, 13, 6, INK)
    p.rect(12, 5, 13, 10, INK)
    p.rect(3, 8, 6, 9, INK)
    p.rect(3, 8, 4, 11, INK)
    return p


def save_with_alpha(picture, path):
    """Cursors carry an alpha channel: magenta becomes clear."""
    import struct
    import zlib
    rows = []
    for row in picture.pixels:
        out = bytearray(b"\0")
        for x in range(picture.width):
            rgb = tuple(row[3 * x:3 * x + 3])
            out += bytes(rgb) + (b"\0" if rgb == MAGENTA else b"\xff")
        rows.append(bytes(out))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
                  + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources"
    bitmaps = os.path.join(folder, "bitmaps")
    pictures = {}
    pictures[761], pictures[762] = track(100, 14)
    pictures[763], pictures[764] = thumb(9, 14)
    pictures[148] = drop_button(False)
    pictures[150] = drop_button(True)
    mask = Picture(14, 14, BLACK)
    pictures[149] = mask
    pictures[20817], _ = track(11, 120, horizontal=False)
    pictures[20819], _ = thumb(11, 14)
    # The drop-down's arrow buttons, which the program keeps disabled.
    for ident, up in ((20813, True), (20814, False), (20815, True)):
        p = Picture(11, 12, FACE)
        for step in range(4):
            row = 3 + step if up else 8 - step
            p.rect(5 - step, row, 6 + step, row + 1, GREY if ident == 20815 else INK)
        pictures[ident] = p
    for ident, picture in sorted(pictures.items()):
        picture.save(os.path.join(bitmaps, "%d.png" % ident))
    save_with_alpha(hand_cursor(), os.path.join(folder, "cursors", "hand.png"))


if __name__ == "__main__":
    main()
