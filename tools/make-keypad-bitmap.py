#!/usr/bin/env python3
"""Writes the picture of the step-record keypad (259.png) into
resources/bitmaps/: a numeric keypad with the two arrow pairs beside it, each
key on the area the keypad's button table gives it, labelled in a small
pixel font. Run from the source folder:
    python3 tools/make-keypad-bitmap.py [FOLDER]
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("bars", os.path.join(HERE, "make-bar-bitmaps.py"))
bars = importlib.util.module_from_spec(spec)
spec.loader.exec_module(bars)

FACE = (228, 228, 228)
BACK = (200, 200, 200)

# 3 x 5 glyphs, one string a row, "#" set.
GLYPHS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"], "3": ["###", "..#", "###", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"], "7": ["###", "..#", "..#", "..#", "..#"],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "###"],
    "/": ["..#", "..#", ".#.", "#..", "#.."], "*": ["#.#", ".#.", "###", ".#.", "#.#"],
    "-": ["...", "...", "###", "...", "..."], "+": ["...", ".#.", "###", ".#.", "..."],
    ".": ["...", "...", "...", "...", ".#."], "<": ["..#", ".#.", "#..", ".#.", "..#"],
    ">": ["#..", ".#.", "..#", ".#.", "#.."], "E": ["###", "#..", "##.", "#..", "###"],
    "C": ["###", "#..", "#..", "#..", "###"],
}

# (left, top, right, bottom, label) in the order of the button table.
KEYS = [
    (150, 14, 199, 49, "/"), (200, 14, 249, 49, "*"), (250, 14, 298, 49, "-"),
    (101, 50, 149, 99, "7"), (150, 50, 199, 99, "8"), (200, 50, 249, 99, "9"),
    (101, 101, 149, 149, "4"), (150, 101, 199, 149, "5"), (200, 101, 249, 149, "6"),
    (101, 150, 149, 199, "1"), (150, 150, 199, 199, "2"), (200, 150, 249, 199, "3"),
    (101, 200, 199, 234, "0"), (200, 200, 249, 234, "."),
    (8, 53, 37, 80, "<"), (58, 53, 87, 80, ">"), (250, 126, 298, 234, "E"),
    (8, 152, 37, 179, "C<"), (58, 152, 87, 179, "C>"), (250, 50, 298, 124, "+"),
]


def label(picture, text, cx, cy, scale=3):
    width = len(text) * 4 * scale - scale
    x0 = cx - width // 2
    y0 = cy - 5 * scale // 2
    for k, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    left = x0 + (4 * k + col) * scale
                    picture.rect(left, y0 + row * scale, left + scale, y0 + (row + 1) * scale, bars.INK)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join("resources", "bitmaps")
    picture = bars.Picture(300, 236, BACK)
    for left, top, right, bottom, text in KEYS:
        picture.rect(left + 1, top + 1, right, bottom, FACE)
        picture.frame(left, top, right + 1, bottom + 1, bars.LIGHT, bars.SHADOW)
        label(picture, text, (left + right) // 2, (top + bottom) // 2, 2 if len(text) > 1 else 3)
    picture.save(os.path.join(folder, "259.png"))


if __name__ == "__main__":
    main()
