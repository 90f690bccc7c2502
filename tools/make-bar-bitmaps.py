#!/usr/bin/env python3
"""Writes the pictures of the mini console, the voice-colour button, the
flyout marker, the status bar's icon panes and the splash window into
resources/bitmaps/ as ID.png. The tool boxes' and the task window's button
faces are drawn by the program itself.

Magenta (255, 0, 255) is the transparent colour of every picture. A button
has four faces in the order normal, hot, disabled, pressed; FACES lists each
button's four ids with its size and glyph. Run from the source folder:
    python3 tools/make-bar-bitmaps.py [FOLDER]
"""
import os
import struct
import sys
import zlib

MAGENTA = (255, 0, 255)
INK = (40, 40, 40)
GREY = (150, 150, 150)
LIGHT = (255, 255, 255)
SHADOW = (110, 110, 110)
HOT = (225, 235, 250)
RED = (200, 30, 30)
BLUE = (40, 80, 170)


class Picture:
    def __init__(self, width, height, fill=MAGENTA):
        self.width = width
        self.height = height
        self.pixels = [list(fill) * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][3 * x:3 * x + 3] = colour

    def rect(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.put(x, y, colour)

    def frame(self, left, top, right, bottom, light, dark):
        for x in range(left, right):
            self.put(x, top, light)
            self.put(x, bottom - 1, dark)
        for y in range(top, bottom):
            self.put(left, y, light)
            self.put(right - 1, y, dark)

    def save(self, path):
        raw = b"".join(b"\0" + bytes(row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                      + chunk(b"IEND", b""))


# A 5 x 7 font for the labels.
FONT = {
    "A": "01110100011000111111100011000110001", "B": "11110100011000111110100011000111110",
    "C": "01110100011000010000100001000101110", "D": "11110100011000110001100011000111110",
    "E": "11111100001000011110100001000011111", "F": "11111100001000011110100001000010000",
    "G": "01110100011000010111100011000101111", "H": "10001100011000111111100011000110001",
    "I": "01110001000010000100001000010001110", "K": "10001100101010011000101001001010001",
    "L": "10000100001000010000100001000011111", "M": "10001110111010110101100011000110001",
    "N": "10001110011010110011100011000110001", "O": "01110100011000110001100011000101110",
    "P": "11110100011000111110100001000010000", "R": "11110100011000111110101001001010001",
    "S": "01111100001000001110000010000111110", "T": "11111001000010000100001000010000100",
    "U": "10001100011000110001100011000101110", "V": "10001100011000110001100010101000100",
    "W": "10001100011000110101101011101110001", "Y": "10001100010101000100001000010000100",
    "1": "00100011000010000100001000010001110", "2": "01110100010000100010001000100011111",
    "3": "11110000010000101110000010000111110", "4": "00010001100101010010111110001000010",
    " ": "0" * 35, ".": "00000000000000000000000000110001100",
    "X": "10001100010101000100010101000110001", "Z": "11111000010001000100010001000011111",
    "<": "00010001000100010000010000010000010", ">": "01000001000001000001000100010001000",
    "/": "00001000010001000100010001000010000",
}


def text(picture, left, top, label, colour, scale=1):
    for index, letter in enumerate(label):
        bits = FONT.get(letter, FONT[" "])
        for row in range(7):
            for column in range(5):
                if bits[row * 5 + column] == "1":
                    picture.rect(left + (index * 6 + column) * scale, top + row * scale,
                                 left + (index * 6 + column + 1) * scale, top + (row + 1) * scale, colour)


def triangle_right(picture, left, top, size, colour):
    for step in range(size):
        picture.rect(left + step, top + step // 2, left + step + 1, top + size - step // 2, colour)


def triangle_left(picture, right, top, size, colour):
    for step in range(size):
        picture.rect(right - step - 1, top + step // 2, right - step, top + size - step // 2, colour)


def disc(picture, cx, cy, radius, colour):
    for y in range(cy - radius, cy + radius + 1):
        for x in range(cx - radius, cx + radius + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                picture.put(x, y, colour)


def glyph_play(p, colour, dx):
    triangle_right(p, p.width // 2 - 4 + dx, p.height // 2 - 5 + dx, 10, colour)


def glyph_stop(p, colour, dx):
    p.rect(p.width // 2 - 5 + dx, p.height // 2 - 5 + dx, p.width // 2 + 5 + dx, p.height // 2 + 5 + dx, colour)


def glyph_begin(p, colour, dx):
    p.rect(p.width // 2 - 6 + dx, p.height // 2 - 5 + dx, p.width // 2 - 4 + dx, p.height // 2 + 5 + dx, colour)
    triangle_left(p, p.width // 2 + 6 + dx, p.height // 2 - 5 + dx, 10, colour)


def glyph_record(p, colour, dx):
    disc(p, p.width // 2 + dx, p.height // 2 + dx, 5, RED if colour == INK else colour)


def glyph_voice_colour(mode):
    colours = [(200, 30, 30), (30, 140, 30), (40, 80, 200), (200, 140, 0)]

    def draw(p, colour, dx):
        fill = colours[mode - 1] if colour == INK else colour
        p.rect(10 + dx, 10 + dx, 30 + dx, 30 + dx, fill)
        text(p, 18 + dx, 16 + dx, str(mode) if str(mode) in FONT else "V", LIGHT)
    return draw


def face(width, height, state, glyph):
    """state 0 normal, 1 hot, 2 disabled, 3 pressed."""
    p = Picture(width, height)
    if state == 1:
        p.rect(1, 1, width - 1, height - 1, HOT)
        p.frame(0, 0, width, height, LIGHT, SHADOW)
    elif state == 3:
        p.rect(1, 1, width - 1, height - 1, (200, 200, 200))
        p.frame(0, 0, width, height, SHADOW, LIGHT)
    glyph(p, GREY if state == 2 else INK, 1 if state == 3 else 0)
    return p


# (normal, hot, disabled, pressed), width, height, glyph
FACES = [
    ((653, 655, 654, 652), 29, 24, glyph_play),
    ((665, 667, 666, 664), 29, 24, glyph_stop),
    ((661, 663, 662, 660), 31, 24, glyph_begin),
    ((657, 659, 658, 656), 31, 24, glyph_record),
] + [
    # The voice-colour button, colour modes 1 to 4.
    ((629 + 4 * m, 631 + 4 * m, 630 + 4 * m, 628 + 4 * m), 40, 40, glyph_voice_colour(m + 1)) for m in range(4)
]


def flyout_marker():
    p = Picture(10, 10)
    for step in range(6):
        p.rect(8 - step, 3 + step, 9, 4 + step, INK)
    return p


def slider_track(enabled):
    p = Picture(120, 16)
    p.rect(7, 6, 113, 10, LIGHT if enabled else (220, 220, 220))
    p.frame(7, 6, 113, 10, SHADOW if enabled else GREY, LIGHT)
    for x in (7, 60, 112):  # slow, middle, fast
        p.rect(x, 12, x + 1, 15, INK if enabled else GREY)
    return p


def slider_thumb(colour):
    p = Picture(15, 16)
    p.rect(2, 1, 13, 15, colour)
    p.frame(2, 1, 13, 15, LIGHT, SHADOW)
    p.rect(7, 4, 8, 12, SHADOW)
    return p


def pane_icon(pane, state):
    """pane 0 add page, 1 horizontal paging, 2 vertical, 3 facing pages, 4 long view."""
    p = Picture(30, 20)
    ink = GREY if state == 3 else (BLUE if state == 2 else INK)
    if state == 1:
        p.rect(0, 0, 30, 20, HOT)
    elif state == 2:
        p.rect(0, 0, 30, 20, (200, 215, 240))
        p.frame(0, 0, 30, 20, SHADOW, LIGHT)

    def page(left, top, width, height):
        p.rect(left, top, left + width, top + height, LIGHT)
        p.frame(left, top, left + width, top + height, ink, ink)

    if pane == 0:
        page(9, 3, 11, 14)
        p.rect(12, 9, 18, 11, ink)
        p.rect(14, 7, 16, 13, ink)
    elif pane == 1:
        page(5, 4, 9, 12)
        page(16, 4, 9, 12)
        p.rect(5, 17, 25, 18, ink)
    elif pane == 2:
        page(10, 1, 10, 8)
        page(10, 11, 10, 8)
    elif pane == 3:
        page(6, 3, 9, 14)
        page(15, 3, 9, 14)
    else:
        page(11, 1, 8, 18)
        for y in (5, 9, 13):
            p.rect(13, y, 17, y + 1, ink)
    return p


def splash():
    p = Picture(454, 548, (30, 50, 90))
    for y in range(548):
        shade = 60 + y * 120 // 548
        p.rect(0, y, 454, y + 1, (shade // 3, shade // 2, shade))
    p.frame(0, 0, 454, 548, LIGHT, SHADOW)
    for line in range(5):  # a staff
        p.rect(47, 200 + line * 12, 407, 201 + line * 12, LIGHT)
    for index, x in enumerate(range(90, 400, 50)):
        y = 236 - (index % 4) * 6
        disc(p, x, y, 5, LIGHT)
        p.rect(x + 4, y - 34, x + 6, y, LIGHT)
    text(p, 47, 120, "VARENTOLIO", LIGHT, 6)
    text(p, 47, 320, "SCAN. RECOGNISE. PLAY.", (220, 230, 255), 3)
    text(p, 47, 480, "STARTING", (200, 210, 230), 2)
    return p


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/bitmaps"
    os.makedirs(folder, exist_ok=True)
    pictures = {334: flyout_marker(), 668: slider_track(True), 669: slider_track(False),
                670: slider_thumb((210, 210, 210)), 671: slider_thumb(HOT), 672: slider_thumb((235, 235, 235)),
                290: splash()}
    for ids, width, height, glyph in FACES:
        for state, picture_id in enumerate(ids):
            pictures[picture_id] = face(width, height, state, glyph)
    for pane in range(5):
        for state in range(4):
            pictures[40900 + 4 * pane + state] = pane_icon(pane, state)
    for picture_id, picture in sorted(pictures.items()):
        picture.save(os.path.join(folder, "%d.png" % picture_id))


if __name__ == "__main__":
    main()
