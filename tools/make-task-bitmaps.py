#!/usr/bin/env python3
"""Writes the task window's button pictures into resources/bitmaps/: for each
of the eight choices a 60 x 60 picture in three states (normal, pointed at,
pressed) on magenta, which the buttons leave transparent: a rounded tile with
the choice's short word. Run from the source folder:
    python3 tools/make-task-bitmaps.py [FOLDER]
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("bars", os.path.join(HERE, "make-bar-bitmaps.py"))
bars = importlib.util.module_from_spec(spec)
spec.loader.exec_module(bars)

# First bitmap id (normal; pointed at and pressed follow) and the tile's word.
CHOICES = [(41712, "LAST"), (41697, "OPEN"), (41721, "SCAN"), (41718, "OMR"),
           (41709, "NEW"), (41706, "MIDI"), (41703, "REC"), (41700, "EDIT")]
STATES = [((235, 235, 235), bars.INK), (bars.HOT, bars.BLUE), ((200, 200, 200), bars.INK)]


def tile(word, face, ink, pressed):
    picture = bars.Picture(60, 60)
    shift = 1 if pressed else 0
    picture.rect(4 + shift, 2 + shift, 56 + shift, 58 + shift, face)
    picture.rect(2 + shift, 4 + shift, 58 + shift, 56 + shift, face)
    light, dark = (bars.SHADOW, bars.LIGHT) if pressed else (bars.LIGHT, bars.SHADOW)
    picture.frame(2 + shift, 2 + shift, 58 + shift, 58 + shift, light, dark)
    width = len(word) * 6 * 2 - 2
    bars.text(picture, 30 - width // 2 + shift, 23 + shift, word, ink, 2)
    return picture


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join("resources", "bitmaps")
    for first, word in CHOICES:
        for state, (face, ink) in enumerate(STATES):
            tile(word, face, ink, state == 2).save(os.path.join(folder, "%d.png" % (first + state)))


if __name__ == "__main__":
    main()
