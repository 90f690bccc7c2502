#!/usr/bin/env python3
"""Onsets, pitches and beams of imported MusicXML files held against an
independent reading of the files.

    bench/import/musicxml-onsets.py BUILD FILE.musicxml... [-v] [--keep DIR]

Each file is imported with `BUILD/zidtool --import-xml IN OUT.zid --notes
LOG`, which lists the note-ons of the new score's MIDI twin (bar, tick in the
bar, division, key) and the bars each beam starts and ends in. The file is
read here with the standard library's XML parser: every sounding note that
starts a note (not a grace note, not the stop of a tie) at its bar and place
in quarters, at the key of its written pitch (the twin keeps written keys
and its instruments transpose). A file note is right when the score plays a
note of its key in its bar within a tick of the twin's division of its
place, each played note answering one file note.
Beams: how many of the score's beams end in a later bar than they start,
against how many beam groups of the file do.
"""

import argparse
import collections
import os
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from fractions import Fraction

STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def text(element, path, default=None):
    found = element.find(path)
    return found.text.strip() if found is not None and found.text else default


def file_notes(path):
    """([(bar, quarters, key)], beams crossing barlines in the file)."""
    root = ET.parse(path).getroot()
    notes = []
    crossing = 0
    for part in root.findall("part"):
        divisions = 1
        open_beams = {}
        for bar, measure in enumerate(part.findall("measure")):
            position = Fraction(0)
            last_start = Fraction(0)
            for item in measure:
                if item.tag == "attributes":
                    divisions = int(text(item, "divisions", divisions) or divisions)
                elif item.tag == "backup":
                    position -= Fraction(int(text(item, "duration", "0")), divisions)
                elif item.tag == "forward":
                    position += Fraction(int(text(item, "duration", "0")), divisions)
                elif item.tag == "note":
                    grace = item.find("grace") is not None
                    chord = item.find("chord") is not None
                    duration = Fraction(int(text(item, "duration", "0") or 0), divisions)
                    start = last_start if chord else position
                    if not chord and not grace:
                        last_start = position
                        position += duration
                    voice = text(item, "voice", "1")
                    for beam in item.findall("beam"):
                        if beam.get("number", "1") != "1" or grace or chord:
                            continue
                        kind = beam.text.strip() if beam.text else ""
                        if kind == "begin":
                            open_beams[voice] = bar
                        elif kind == "end" and voice in open_beams:
                            if open_beams.pop(voice) != bar:
                                crossing += 1
                    pitch = item.find("pitch")
                    if grace or pitch is None:
                        continue
                    if any(t.get("type") == "stop" for t in item.findall("tie")):
                        continue
                    key = (int(text(pitch, "octave", "4")) + 1) * 12 + STEPS.get(text(pitch, "step", "C"), 0)
                    key += round(float(text(pitch, "alter", "0")))
                    notes.append((bar, start, key))
    return notes, crossing


def played_notes(path):
    notes = collections.defaultdict(list)
    beams_crossing = 0
    beams = 0
    with open(path) as log:
        for line in log:
            parts = line.split()
            if parts and parts[0] == "note":
                bar, tick, division, key = map(int, parts[1:5])
                notes[(bar, key)].append((Fraction(tick, division), Fraction(1, division)))
            elif parts and parts[0] == "beam":
                beams += 1
                if parts[1] != parts[2]:
                    beams_crossing += 1
    return notes, beams, beams_crossing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("files", nargs="+")
    parser.add_argument("-v", action="store_true", help="list the notes that miss")
    parser.add_argument("--keep", help="folder for the scores and logs (a temporary one otherwise)")
    args = parser.parse_args()
    keep = args.keep or tempfile.mkdtemp(prefix="musicxml-onsets-")
    os.makedirs(keep, exist_ok=True)
    total = collections.Counter()
    print(f"{'file':40} {'notes':>6} {'right':>6} {'%':>7} {'beams':>6} {'cross':>6} {'file':>5} {'s':>6}")
    for path in args.files:
        name = os.path.basename(path)[:40]
        notes, file_crossing = file_notes(path)
        zid = os.path.join(keep, os.path.basename(path) + ".zid")
        log = os.path.join(keep, os.path.basename(path) + ".notes")
        started = time.time()
        run = subprocess.run([os.path.join(args.build, "zidtool"), "--import-xml", path, zid, "--notes", log],
                             capture_output=True, text=True)
        seconds = time.time() - started
        total["notes"] += len(notes)
        total["file crossing"] += file_crossing
        if run.returncode != 0 or not os.path.exists(log):
            print(f"{name:40} failed ({run.returncode}): {run.stderr.strip()[:200]}")
            continue
        played, beams, crossing = played_notes(log)
        right = 0
        misses = []
        for bar, start, key in notes:
            times = played.get((bar, key), [])
            best = None
            for i, (t, tick) in enumerate(times):
                if abs(t - start) <= tick and (best is None or abs(t - start) < abs(times[best][0] - start)):
                    best = i
            if best is None:
                misses.append((bar, start, key))
                continue
            times.pop(best)
            right += 1
        share = 100.0 * right / len(notes) if notes else 100.0
        print(f"{name:40} {len(notes):6} {right:6} {share:7.2f} {beams:6} {crossing:6} {file_crossing:5} {seconds:6.2f}")
        if args.v:
            for bar, start, key in misses[:40]:
                near = sorted((t for t, _ in played.get((bar, key), [])), key=lambda t: abs(t - start))[:1]
                print(f"    bar {bar + 1} at {float(start):.3f} key {key}: "
                      + (f"nearest at {float(near[0]):.3f}" if near else "no note of the key in the bar"))
        total["right"] += right
        total["beams"] += beams
        total["crossing"] += crossing
    share = 100.0 * total["right"] / total["notes"] if total["notes"] else 100.0
    print(f"{'total':40} {total['notes']:6} {total['right']:6} {share:7.2f} {total['beams']:6} "
          f"{total['crossing']:6} {total['file crossing']:5}")
    print(f"onsets right {share:.2f} %, beams across a barline {total['crossing']} (the files: {total['file crossing']})")


if __name__ == "__main__":
    main()
