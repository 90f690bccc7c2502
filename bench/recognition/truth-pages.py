#!/usr/bin/env python3
"""The truth-page benchmark: MusicXML pieces printed at 300 dpi by a peer
engraver (mscore3), recognised with zidtool, and compared head by head with
what the engraver printed.

The truth comes from the engraver and the file: each bar's box (pos.mpos),
each onset's x (pos.spos), the staff lines and the printed heads and rests
(page.svg), and each note's pitch and duration (the MusicXML). A true head is
put where its onset and pitch place it and then moved onto the printed head
nearest there; a recognised head (zidtool --dump) is paired with the nearest
true head of its staff. Reported per page and in total:

  heads found   true heads paired with a recognised head (recall)
  heads real    recognised heads paired with a true head (precision)
  pitch, dur.   paired heads with the right pitch, and the right type, dots
                and tuplet
  rests         true rests paired with a recognised rest of the right value
  tuplet        true heads inside a tuplet found with the tuplet's number
  bars          bars of a staff whose heads and rests are all found and right
                and that hold no invented head or rest
  clefs, keys,  per printed staff the clef, key and time at its start and
  times         every change inside it, right when the recognised score has
                that value in force at the first note after the sign; a
                change the recognised score makes where the page has none
                counts as one more wrong

Usage: truth-pages.py BUILD [--degraded] [--variants NAME,...] [--pieces DIR]
                       [--only NAME,...] [--out DIR] [--setting ID=VALUE ...] [-v]
  BUILD       a build folder holding zidtool (a release build)
  --degraded  also each page turned by +2 and -2 degrees, with 1 % and 3 %
              of its pixels flipped, blurred before a darker threshold, left
              grey (8 bits, as scanned) and printed at 150 dpi
  --variants  the copies named (clean, turn+2, turn-2, noise1, noise3, blur,
              grey, dpi150)
  --pieces    a folder of MusicXML files to print instead of the fixtures
              (.xml or .musicxml); bench/recognition/held-out-pieces.sh makes
              one from the engraver's own demo scores, which no one here wrote
  --only      the pieces named (file names without the extension)
  --out       where the pages and scores go (BUILD/truth-pages)
  --setting   an option the settings file keeps, other than its default
              (the recognition dialog's own choices start at their defaults
              at every run and cannot be given so); zidtool reads a settings
              file of the benchmark's own, so the user's choices never change
              the figures
  -v          every unpaired or wrong head, rest and bar
"""
import argparse
import json
import math
import os
import random
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
PIECES = os.path.join(HERE, "engraved")
DPI = 300
SVG_SCALE = 1.2      # the engraver's SVG is at 360 dpi
POS_SCALE = 12.0     # its position files at 3600 dpi
MS_PER_QUARTER = 500  # its default tempo, 120 quarters a minute
STEP_INDEX = {s: i for i, s in enumerate("CDEFGAB")}
SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
# The diatonic index (octave * 7 + step) of each clef's top staff line.
CLEF_TOP = {("G", 2): 38, ("F", 4): 26, ("C", 3): 32, ("C", 4): 30, ("C", 1): 36, ("C", 2): 34}


# ---- the truth from the MusicXML ------------------------------------------

class TrueEvent:
    def __init__(self, **fields):
        self.__dict__.update(fields)
        self.match = None


class TrueSigns:
    """The clef, key and time in force at each bar's start on each staff, and
    the clefs that change inside a bar: clef[staff][measure] is the clef at
    the bar's start, inside[staff][measure] the list of (onset, clef) after
    it; key[staff][measure] the fifths; time[measure] "beats/type"."""

    def __init__(self):
        self.clef, self.inside, self.key, self.time = {}, {}, {}, {}
        # (onset in quarters, quarters a minute) of each tempo mark.
        self.tempi = []
        # The onset in quarters of each bar's start.
        self.bar_start = {}

    def milliseconds(self, onset):
        """The engraver's time of an onset: its position files count
        milliseconds at the tempo marked."""
        ms, at, per_quarter = 0.0, 0.0, MS_PER_QUARTER
        for start, tempo in sorted(self.tempi):
            if start >= onset:
                break
            ms += (start - at) * per_quarter
            at, per_quarter = start, 60000.0 / tempo
        return ms + (onset - at) * per_quarter


def read_musicxml(path):
    """Every note and rest: part, staff, measure, onset in quarters from the
    start, pitch and diatonic index, type, dots, tuplet, clef top line; and
    the clefs, keys and times."""
    root = ET.parse(path).getroot()
    events = []
    signs = TrueSigns()
    staff_base = 0
    time_now = None
    for part in root.findall("part"):
        divisions = 1
        staves = 1
        clefs = {}
        fifths = 0
        start = 0.0
        for number, measure in enumerate(part.findall("measure")):
            time = 0.0
            last_onset = 0.0
            longest = 0.0
            bar_start = {}
            for item in measure:
                if item.tag == "attributes":
                    divisions = float(item.findtext("divisions", divisions))
                    staves = int(item.findtext("staves", staves))
                    if item.find("key/fifths") is not None:
                        fifths = int(item.findtext("key/fifths"))
                    if item.find("time/beats") is not None:
                        time_now = "%s/%s" % (item.findtext("time/beats"), item.findtext("time/beat-type"))
                    for clef in item.findall("clef"):
                        number_in_part = int(clef.get("number", "1"))
                        clefs[number_in_part] = (clef.findtext("sign"), int(clef.findtext("line")))
                        if number_in_part in bar_start:
                            signs.inside.setdefault(staff_base + number_in_part - 1, {}).setdefault(
                                number, []).append((time, clefs[number_in_part]))
                elif item.tag in ("direction", "sound") and part is root.find("part"):
                    sound = item if item.tag == "sound" else item.find("sound")
                    if sound is not None and sound.get("tempo"):
                        signs.tempi.append((start + time, float(sound.get("tempo"))))
                elif item.tag == "backup":
                    time -= float(item.findtext("duration")) / divisions
                elif item.tag == "forward":
                    time += float(item.findtext("duration")) / divisions
                elif item.tag == "note":
                    staff_in_part = int(item.findtext("staff", "1"))
                    bar_start.setdefault(staff_in_part, clefs.get(staff_in_part, ("G", 2)))
                    if item.find("grace") is not None:
                        continue
                    duration = float(item.findtext("duration", "0")) / divisions
                    onset = last_onset if item.find("chord") is not None else time
                    if item.find("chord") is None:
                        time += duration
                    last_onset = onset
                    longest = max(longest, time)
                    # A note or rest the file keeps from print (a voice's
                    # filler rest) takes its time but is nowhere on the page.
                    if item.get("print-object") == "no":
                        continue
                    staff = int(item.findtext("staff", "1"))
                    modification = item.find("time-modification")
                    tuplet = int(modification.findtext("actual-notes")) if modification is not None else 0
                    # A bar's rest without a type fills the bar, printed as a whole rest.
                    kind = item.findtext("type") or ("whole" if item.find("rest") is not None else None)
                    fields = dict(part=part.get("id"), staff=staff_base + staff - 1, measure=number,
                                  onset=start + onset, kind=kind, dots=len(item.findall("dot")),
                                  tuplet=tuplet, clef=clefs.get(staff, ("G", 2)),
                                  fermata=item.find("notations/fermata") is not None)
                    pitch = item.find("pitch")
                    if pitch is None:
                        # A rest moved off the staff's middle to keep clear
                        # of another voice's notes says where.
                        step = item.findtext("rest/display-step")
                        diatonic = int(item.findtext("rest/display-octave")) * 7 + STEP_INDEX[step] \
                            if step and item.findtext("rest/display-octave") else None
                        events.append(TrueEvent(rest=True, midi=None, diatonic=diatonic, **fields))
                        continue
                    step = pitch.findtext("step")
                    octave = int(pitch.findtext("octave"))
                    alter = int(float(pitch.findtext("alter", "0")))
                    events.append(TrueEvent(rest=False, midi=12 * (octave + 1) + SEMITONES[step] + alter,
                                            diatonic=octave * 7 + STEP_INDEX[step], **fields))
            # Each staff's clef at the bar's start is the one in force at its
            # first note.
            for s in range(staves):
                at_start = bar_start.get(s + 1, clefs.get(s + 1, ("G", 2)))
                signs.clef.setdefault(staff_base + s, {})[number] = at_start
                signs.key.setdefault(staff_base + s, {})[number] = fifths
            signs.time[number] = time_now
            signs.bar_start.setdefault(number, start)
            start += longest
        staff_base += staves
    return events, signs


# ---- the truth from the engraver ------------------------------------------

def read_positions(path):
    """The elements of a position file in 300 dpi pixels, and the time of each."""
    root = ET.parse(path).getroot()
    elements = {}
    for e in root.iter("element"):
        elements[e.get("id")] = dict(x=float(e.get("x")) / POS_SCALE, y=float(e.get("y")) / POS_SCALE,
                                     sx=float(e.get("sx")) / POS_SCALE, sy=float(e.get("sy")) / POS_SCALE,
                                     page=int(e.get("page")))
    events = [(int(e.get("position")), elements[e.get("elid")]) for e in root.iter("event")]
    return elements, events


def path_boxes(svg_text, kind):
    """The page boxes of the paths of a class. The engraver draws the heads
    and rests of a staff printed smaller or larger than the page's (and of
    small notes) about their origin, placed by a transform matrix; without
    it such a box lies at the page's corner."""
    boxes = []
    for match in re.finditer(r'<path class="%s"([^>]*) d="([^"]*)"' % kind, svg_text):
        numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?(?:e-?\d+)?", match.group(2))]
        points = list(zip(numbers[0::2], numbers[1::2]))
        matrix = re.search(r'transform="matrix\(([^)]*)\)"', match.group(1))
        if matrix:
            a, b, c, d, e, f = (float(v) for v in matrix.group(1).split(","))
            points = [(a * x + c * y + e, b * x + d * y + f) for x, y in points]
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        boxes.append(tuple(v / SVG_SCALE for v in (min(xs), min(ys), max(xs), max(ys))))
    return boxes


def read_svg(path):
    """The staves (five lines each) and the boxes of the printed heads and rests."""
    text = open(path).read()
    lines = []
    for match in re.finditer(r'class="StaffLines"[^>]* points="([-\d.]+),([-\d.]+) ([-\d.]+),[-\d.]+"', text):
        x0, y, x1 = (float(v) / SVG_SCALE for v in match.groups())
        lines.append((x0, x1, y))
    staves = [dict(x0=lines[i][0], x1=lines[i][1], top=lines[i][2], space=(lines[i + 4][2] - lines[i][2]) / 4)
              for i in range(0, len(lines) - 4, 5)]
    return staves, path_boxes(text, "Note"), path_boxes(text, "Rest")


class Page:
    def __init__(self, index, staves, heads, rests):
        self.index, self.staves, self.heads, self.rests = index, staves, heads, rests


def place_truth(events, signs, pages, mpos, spos, staff_count):
    """Gives every true event its page, staff lines, bar box and printed place."""
    measures = [mpos[k] for k in sorted(mpos, key=int)]
    onset_x = {}
    for position, element in spos:
        onset_x.setdefault(position, element)
    # Each bar's onsets placed on its segments in order, where the bar has as
    # many of each: the engraver's times count every repeat played, so a
    # time alone places the bars after a repeat on the wrong segments.
    segments = {}
    for _, element in spos:
        for index, measure in enumerate(measures):
            if element["page"] == measure["page"] and measure["x"] <= element["x"] < measure["x"] + measure["sx"] \
                    and abs(element["y"] - measure["y"]) <= 1:
                segments.setdefault(index, {})[id(element)] = element
                break
    onsets = {}
    for event in events:
        onsets.setdefault(event.measure, set()).add(event.onset)
    at_onset = {}
    for index, times in onsets.items():
        found = sorted(segments.get(index, {}).values(), key=lambda e: e["x"])
        if len(found) == len(times):
            for onset, element in zip(sorted(times), found):
                at_onset[(index, onset)] = element
        elif found:
            # A bar may hold more segments than notes (a chord symbol
            # changing on a beat with no note of its own makes one): each
            # onset takes the segment as far in time from the bar's first
            # segment as the onset from the bar's start. The bar's own
            # times hold after a repeat, where the piece's times do not.
            played = {}
            for position, element in spos:
                played[id(element)] = min(position, played.get(id(element), position))
            first = min(played[id(e)] for e in found)
            start = signs.milliseconds(signs.bar_start.get(index, min(times)))
            for onset in times:
                offset = signs.milliseconds(onset) - start
                element = min(found, key=lambda e: abs(played[id(e)] - first - offset))
                if abs(played[id(element)] - first - offset) <= 2:
                    at_onset[(index, onset)] = element
    # A printed rest stands for one rest: two voices' rests at one onset
    # take two boxes.
    taken = set()
    for event in events:
        measure = measures[event.measure]
        page = pages[measure["page"]]
        staves = sorted((s for s in page.staves
                         if s["x0"] < measure["x"] + measure["sx"] and s["x1"] > measure["x"]
                         and measure["y"] - 1 <= s["top"] <= measure["y"] + measure["sy"] + 1),
                        key=lambda s: s["top"])
        if len(staves) != staff_count:
            raise RuntimeError("bar %d: %d staves on the page, %d in the file" %
                               (event.measure + 1, len(staves), staff_count))
        staff = staves[event.staff]
        event.page, event.lines, event.box = measure["page"], staff, measure
        element = at_onset.get((event.measure, event.onset))
        if element is None:
            ms = signs.milliseconds(event.onset)
            element = onset_x.get(int(round(ms))) or onset_x.get(int(ms)) or onset_x.get(int(ms) + 1)
        x = element["x"] if element else measure["x"]
        space = staff["space"]
        if event.rest:
            y = staff["top"] + 2 * space
            if event.diatonic is not None:
                y = staff["top"] + (CLEF_TOP.get(tuple(event.clef), 38) - event.diatonic) * space / 2
            candidates = [box for box in page.rests if (page.index, box) not in taken]
        else:
            top = CLEF_TOP.get(tuple(event.clef), 38)
            y = staff["top"] + (top - event.diatonic) * space / 2
            x += 0.6 * space
            candidates = page.heads
        box = nearest_box(candidates, x, y, space, event.rest, measure, event.diatonic is not None)
        if box:
            if event.rest:
                taken.add((page.index, box))
            event.x, event.y = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        else:
            event.x, event.y = x, y


def nearest_box(boxes, x, y, space, rest, measure, rest_placed=False):
    """The printed box nearest where an event should stand, or None."""
    best, best_distance = None, None
    for box in boxes:
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        if rest:
            if not (measure["x"] <= cx <= measure["x"] + measure["sx"]) or abs(cy - y) > 3 * space:
                continue
            distance = math.hypot(cx - x, cy - y) if rest_placed else abs(cx - x)
        else:
            # A head's centre lies on its step: the printed head a step away
            # is a second's other head, which stands beside it.
            if abs(cy - y) > 0.3 * space or abs(cx - x) > 2.5 * space:
                continue
            distance = math.hypot(cx - x, 2 * (cy - y))
        if best_distance is None or distance < best_distance:
            best, best_distance = box, distance
    return best


# ---- the recognised score --------------------------------------------------

RECT = re.compile(r"rect (-?\d+):(-?\d+),(-?\d+)-(-?\d+),(-?\d+)")


def read_dump(text, page_index):
    """Recognised heads and rests: page place, pitch, type, dots, tuplet."""
    heads, rests = [], []
    chord = None
    bar_page = None
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "bar":
            # A symbol lies on its bar's page (builds that merged pages kept
            # every symbol's page index at the page's own 0).
            place = RECT.search(line)
            bar_page = int(place.group(1)) if place else None
        if words[0] in ("chord", "rest"):
            kind = words[words.index("at") + 2]
            dots = int(words[words.index("dots") + 1])
            tuplet = int(words[words.index("tuplet") + 1].split(":")[0]) if "tuplet" in words else 0
            chord = dict(kind=kind, dots=dots, tuplet=tuplet, fermata="fermata" in words)
            if words[0] == "rest":
                place = RECT.search(line)
                if place:
                    rests.append(recognised(place, chord, None, page_index, bar_page))
        elif words[0] == "head" and chord:
            place = RECT.search(line)
            if place:
                heads.append(recognised(place, chord, int(words[1]), page_index, bar_page))
    return heads, rests


BAR = re.compile(r"\s*bar (\d+) clef (\S+) key (\S+) time (\S+) .*" + RECT.pattern)


def read_dump_bars(text, page_index):
    """Each recognised staff's bars: staff index in the score, page place, the
    clef, key and time at the bar's start, the clefs changed inside it
    (column position, name) and the column position of its first note or rest."""
    bars = []
    staff = -1
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "staff":
            staff += 1
            continue
        match = BAR.match(line)
        if match:
            number, clef, key, time = match.group(1, 2, 3, 4)
            page, left, top, right, bottom = (int(v) for v in match.groups()[4:])
            bars.append(dict(staff=staff, number=int(number), page=page_index + page, left=left, top=top,
                             right=right, bottom=bottom, clef=clef, key=0 if key == "-" else int(key),
                             time=None if time == "-" else time, inside=[], first=None))
        elif bars and words[0] == "clef" and "at" in words:
            bars[-1]["inside"].append((int(words[words.index("at") + 1]), words[1]))
        elif bars and words[0] in ("chord", "rest") and bars[-1]["first"] is None:
            bars[-1]["first"] = int(words[words.index("at") + 1])
    return bars


def recognised(place, chord, midi, page_index, bar_page=None):
    page, left, top, right, bottom = (int(v) for v in place.groups())
    if bar_page is not None:
        page = bar_page
    return dict(page=page_index + page, x=(left + right) / 2, y=(top + bottom) / 2, midi=midi, match=None, **chord)


# ---- pairing and figures ---------------------------------------------------

def pair(truth, found, rest):
    """Greedy pairing by distance, nearest first, within a head's reach."""
    pairs = []
    for t_index, t in enumerate(truth):
        space = t.lines["space"]
        for f_index, f in enumerate(found):
            if f["page"] != t.page:
                continue
            dx, dy = abs(f["x"] - t.x), abs(f["y"] - t.y)
            if rest:
                ok = dx <= 2 * space and dy <= 3 * space
            else:
                ok = dx <= 1.2 * space and dy <= 0.8 * space
            if ok:
                pairs.append((math.hypot(dx, 2 * dy), t_index, f_index))
    pairs.sort()
    for _, t_index, f_index in pairs:
        if truth[t_index].match is None and found[f_index]["match"] is None:
            truth[t_index].match = found[f_index]
            found[f_index]["match"] = truth[t_index]


def right_value(t, f):
    return f["kind"] == t.kind and f["dots"] == t.dots and (f["tuplet"] or 0) == (t.tuplet or 0)


def bar_of(f, truth_bars):
    """The true bar (page, staff, measure) whose staff and box hold a recognised symbol."""
    for key, (box, lines) in truth_bars.items():
        if key[0] != f["page"]:
            continue
        space = lines["space"]
        if box["x"] <= f["x"] <= box["x"] + box["sx"] and lines["top"] - 4 * space <= f["y"] <= \
                lines["top"] + 8 * space:
            return key
    return None


class Figures:
    NAMES = ("heads", "real", "pitch", "duration", "both", "rests", "bars", "clefs", "keys", "times", "tuplet")

    def __init__(self):
        self.counts = {n: [0, 0] for n in self.NAMES}

    def add(self, name, good, total):
        self.counts[name][0] += good
        self.counts[name][1] += total

    def merge(self, other):
        for n in self.NAMES:
            self.add(n, *other.counts[n])

    def line(self, label):
        def cell(n):
            good, total = self.counts[n]
            return "%6.1f" % (100.0 * good / total) if total else "     -"
        return "%-24s" % label + "".join(cell(n) for n in self.NAMES) + \
            "   (%d heads, %d bars)" % (self.counts["heads"][1], self.counts["bars"][1])


def compare(events, found_heads, found_rests, verbose, label):
    heads = [e for e in events if not e.rest]
    rests = [e for e in events if e.rest]
    pair(heads, found_heads, False)
    pair(rests, found_rests, True)
    figures = Figures()
    matched = [e for e in heads if e.match]
    figures.add("heads", len(matched), len(heads))
    figures.add("real", sum(1 for f in found_heads if f["match"]), len(found_heads))
    figures.add("pitch", sum(1 for e in matched if e.match["midi"] == e.midi), len(matched))
    figures.add("duration", sum(1 for e in matched if right_value(e, e.match)), len(matched))
    figures.add("both", sum(1 for e in matched if right_value(e, e.match) and e.match["midi"] == e.midi), len(heads))
    figures.add("rests", sum(1 for e in rests if e.match and right_value(e, e.match)), len(rests))
    in_tuplets = [e for e in heads if e.tuplet]
    figures.add("tuplet", sum(1 for e in in_tuplets if e.match and (e.match["tuplet"] or 0) == e.tuplet),
                len(in_tuplets))
    bars = {}
    for e in events:
        bars.setdefault((e.page, e.staff, e.measure), (e.box, e.lines))
    wrong = {}
    for e in events:
        good = e.match is not None and right_value(e, e.match) and (e.rest or e.match["midi"] == e.midi)
        if not good:
            wrong.setdefault((e.page, e.staff, e.measure), []).append(describe_truth(e))
    for f in found_heads + found_rests:
        if f["match"] is None:
            key = bar_of(f, bars)
            if key:
                wrong.setdefault(key, []).append("invented %s %s %s at %d,%d" % (
                    "rest" if f["midi"] is None else "head %d" % f["midi"], f["kind"], f["dots"], f["x"], f["y"]))
    figures.add("bars", sum(1 for key in bars if key not in wrong), len(bars))
    if verbose:
        for key in sorted(wrong):
            print("  %s page %d staff %d bar %d: %s" % (label, key[0] + 1, key[1] + 1, key[2] + 1,
                                                        "; ".join(wrong[key])))
    return figures


CLEF_NAMES = {("G", 2): "treble", ("F", 4): "bass", ("C", 3): "alto", ("C", 4): "tenor", ("C", 2): "mezzo-soprano"}


class RecognisedSigns:
    """The recognised bars placed on the true bars (staff, measure) that hold
    them, with what is in force at the first note and at the end of each."""

    def __init__(self, found_bars, truth_bars):
        self.at = {}
        for b in sorted(found_bars, key=lambda b: (b["page"], b["top"], b["left"])):
            key = self.true_bar(b, truth_bars)
            if key is None or key in self.at:
                continue
            clef_start = b["clef"]
            clef_end = b["clef"]
            late = []
            for position, name in b["inside"]:
                if b["first"] is None or position < b["first"]:
                    clef_start = name
                elif name != clef_end:
                    late.append(name)
                clef_end = name
            self.at[key] = dict(clef=clef_start, clef_end=clef_end, late=late, key=b["key"], time=b["time"],
                                inside=[name for _, name in b["inside"]])

    @staticmethod
    def true_bar(b, truth_bars):
        cx, cy = (b["left"] + b["right"]) / 2, (b["top"] + b["bottom"]) / 2
        for (page, staff, measure), (box, lines) in truth_bars.items():
            if page == b["page"] and box["x"] <= cx <= box["x"] + box["sx"] and \
                    abs(cy - (lines["top"] + 2 * lines["space"])) <= 2 * lines["space"]:
                return staff, measure
        return None


def compare_signs(signs, events, found_bars, figures, verbose, label):
    """Scores the clef, key and time at each printed staff's start and at every
    change inside it."""
    geometry = {}
    for e in events:
        geometry.setdefault((e.staff, e.measure), (e.page, e.box, e.lines))
    truth_bars = {(page, staff, measure): (box, lines) for (staff, measure), (page, box, lines) in geometry.items()}
    found = RecognisedSigns(found_bars, truth_bars)
    wrong = []

    def truth_values(staff, measure):
        clef = signs.clef[staff][measure]
        inside = signs.inside.get(staff, {}).get(measure, [])
        return dict(clef=CLEF_NAMES.get(clef, "unknown"),
                    clef_end=CLEF_NAMES.get(inside[-1][1] if inside else clef, "unknown"),
                    key=signs.key[staff][measure], time=signs.time[measure],
                    inside=[CLEF_NAMES.get(c, "unknown") for _, c in inside])

    for (staff, measure), (page, box, _) in sorted(geometry.items()):
        truth = truth_values(staff, measure)
        got = found.at.get((staff, measure))
        previous = geometry.get((staff, measure - 1))
        line_start = previous is None or previous[0] != page or abs(previous[1]["y"] - box["y"]) > 1
        before = None if line_start else truth_values(staff, measure - 1)
        got_before = None if line_start else found.at.get((staff, measure - 1))
        following = geometry.get((staff, measure + 1))
        truth_after = truth_values(staff, measure + 1) if following else None
        for kind, name in (("clef", "clefs"), ("key", "keys"), ("time", "times")):
            end = "clef_end" if kind == "clef" else kind
            changed = before is not None and truth[kind] != before[end]
            if line_start or changed:
                good = got is not None and got[kind] == truth[kind]
                figures.add(name, int(good), 1)
                if not good:
                    wrong.append("staff %d bar %d %s %s read as %s" % (staff + 1, measure + 1, kind, truth[kind],
                                                                     got[kind] if got else "nothing"))
            elif got is not None and got_before is not None and got[kind] != got_before[end]:
                figures.add(name, 0, 1)
                wrong.append("staff %d bar %d invented %s %s" % (staff + 1, measure + 1, kind, got[kind]))
        for clef in truth["inside"]:
            good = got is not None and clef in got["inside"]
            figures.add("clefs", int(good), 1)
            if not good:
                wrong.append("staff %d bar %d clef %s inside the bar missed" % (staff + 1, measure + 1, clef))
        explained = truth["inside"] or (truth_after is not None and truth_after["clef"] != truth["clef_end"])
        if got is not None and got["late"] and not explained:
            figures.add("clefs", 0, len(got["late"]))
            wrong.append("staff %d bar %d invented clef %s" % (staff + 1, measure + 1, " ".join(got["late"])))
    if verbose:
        for w in wrong:
            print("  %s %s" % (label, w))


def describe_truth(e):
    what = "rest" if e.rest else "head %d" % e.midi
    value = "%s%s%s" % (e.kind, "." * e.dots, " tuplet %d" % e.tuplet if e.tuplet else "")
    if e.match is None:
        return "lost %s %s at %d,%d" % (what, value, e.x, e.y)
    got = "%s%s%s" % (e.match["kind"], "." * e.match["dots"], " tuplet %d" % e.match["tuplet"]
                      if e.match["tuplet"] else "")
    pitch = "" if e.rest else " pitch %s" % e.match["midi"]
    return "%s %s read as %s%s" % (what, value, got, pitch)


# ---- printing and recognising ----------------------------------------------

SETTINGS_ENV = {}


def use_settings(out, settings):
    """A settings file of the benchmark's own, holding only the options given."""
    home = os.path.join(out, "settings")
    folder = os.path.join(home, "Dravoni")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Varentolio.ini"), "w") as f:
        f.write("[Settings]\n")
        for setting in settings:
            number, value = setting.split("=")
            # The file names an option by its number in hexadecimal.
            f.write("%x=%d\n" % (int(number), int(value)))
    SETTINGS_ENV["XDG_CONFIG_HOME"] = home


def run(command, **kwargs):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)


def piece_file(name):
    for extension in (".xml", ".musicxml"):
        path = os.path.join(PIECES, name + extension)
        if os.path.exists(path):
            return path
    raise FileNotFoundError(name)


def engrave(pieces, out):
    """Prints the pieces whose pages are older than their files, in one run of the engraver."""
    jobs = []
    for name in pieces:
        source = piece_file(name)
        done = os.path.join(out, name + ".spos")
        if os.path.exists(done) and os.path.getmtime(done) >= os.path.getmtime(source):
            continue
        base = os.path.join(out, name)
        jobs.append({"in": source, "out": [base + ".png", base + ".svg", base + ".mpos", base + ".spos"]})
    if not jobs:
        return
    job_file = os.path.join(out, "engrave.json")
    with open(job_file, "w") as f:
        json.dump(jobs, f)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run(["mscore3", "-r", str(DPI), "-j", job_file], env=env)


def flip_pixels(pgm_in, pgm_out, share, seed):
    """Flips the given share of a binary PGM's pixels, the speckle of a scan."""
    data = open(pgm_in, "rb").read()
    header_end = 0
    fields = 0
    while fields < 4:
        while data[header_end:header_end + 1].isspace():
            header_end += 1
        while not data[header_end:header_end + 1].isspace():
            header_end += 1
        fields += 1
    header_end += 1
    pixels = bytearray(data[header_end:])
    rng = random.Random(seed)
    for _ in range(int(len(pixels) * share)):
        i = rng.randrange(len(pixels))
        pixels[i] = 255 - pixels[i]
    with open(pgm_out, "wb") as f:
        f.write(data[:header_end] + bytes(pixels))


# A copy's name, what ImageMagick does before the threshold, the threshold
# and the share of pixels flipped after it. A blurred copy is thresholded
# darker, as a scan's ink spreads: a staff line two pixels thick, blurred,
# is no darker than 60 % grey, so a threshold at 60 % would erase whole
# lines by the rounding of its grey, a page no scan gives; a turned page is straightened by the
# recogniser, whose rectangles are then those of the straight page.
VARIANTS = {
    "clean": ([], 50, 0),
    "turn+2": (["-distort", "SRT", "2"], 50, 0),
    "turn-2": (["-distort", "SRT", "-2"], 50, 0),
    "noise1": ([], 50, 0.01),
    "noise3": ([], 50, 0.03),
    "blur": (["-blur", "0x1.5"], 66, 0),
    # An 8-bit grey page as a scanner gives it, the threshold left to the
    # recogniser; and the page printed at half the resolution.
    "grey": ([], None, 0),
    "dpi150": (["-resize", "50%"], 50, 0),
}
# The resolution of each copy's page: a recognised place is scaled to the
# 300-dpi truth.
VARIANT_DPI = {"dpi150": 150}


def make_page(png, bmp, variant):
    before, threshold, share = VARIANTS[variant]
    flat = ["-background", "white", "-alpha", "remove", "-alpha", "off", "-colorspace", "gray"]
    dpi = VARIANT_DPI.get(variant, DPI)
    if threshold is None:
        run(["convert", png] + flat + before + ["-depth", "8", "-type", "grayscale", "-units", "PixelsPerInch",
                                                 "-density", str(dpi), "BMP3:" + bmp])
        return
    threshold = "%d%%" % threshold
    if share:
        pgm = bmp + ".pgm"
        run(["convert", png] + flat + before + ["-threshold", threshold, pgm])
        flip_pixels(pgm, pgm + ".n.pgm", share, 135)
        run(["convert", pgm + ".n.pgm", "-threshold", "50%", "-type", "bilevel", "BMP3:" + bmp])
        os.remove(pgm)
        os.remove(pgm + ".n.pgm")
    else:
        run(["convert", png] + flat + ["-virtual-pixel", "white"] + before +
            ["-threshold", threshold, "-type", "bilevel", "-units", "PixelsPerInch", "-density", str(dpi),
             "BMP3:" + bmp])


def measure_piece(name, out, zidtool, variant, verbose):
    base = os.path.join(out, name)
    svgs = sorted((f for f in os.listdir(out) if re.fullmatch(re.escape(name) + r"-\d+\.svg", f)),
                  key=lambda f: int(f.rsplit("-", 1)[1][:-4]))
    pages = []
    for index, svg in enumerate(svgs):
        pages.append(Page(index, *read_svg(os.path.join(out, svg))))
    mpos, _ = read_positions(base + ".mpos")
    _, spos = read_positions(base + ".spos")
    events, signs = read_musicxml(piece_file(name))
    staff_count = max(e.staff for e in events) + 1
    place_truth(events, signs, pages, mpos, spos, staff_count)
    found_heads, found_rests, found_bars = [], [], []
    # The pages of a piece are recognised together into one score, as a user
    # recognises a piece: a later page prints no time signature, and the
    # score keeps the first page's in force.
    bmps = []
    for index in range(len(pages)):
        png = "%s-%d.png" % (base, index + 1)
        bmp = "%s-%d-%s.bmp" % (base, index + 1, variant)
        make_page(png, bmp, variant)
        bmps.append(bmp)
    zid = "%s-%s.zid" % (base, variant)
    if os.path.exists(zid):
        os.remove(zid)
    dump = ""
    try:
        recognised = run([zidtool, "--recognise", zid] + bmps, env=dict(os.environ, **SETTINGS_ENV))
        with open(zid[:-4] + ".log", "w") as f:
            f.write(recognised.stdout + recognised.stderr)
        dump = run([zidtool, "--dump", zid]).stdout
    except subprocess.CalledProcessError as failure:
        # A piece the recogniser gives up on finds nothing.
        print("%s: %s" % (os.path.basename(zid), failure.stdout.strip().splitlines()[-1:]), file=sys.stderr)
    with open(zid[:-4] + ".txt", "w") as f:
        f.write(dump)
    heads, rests = read_dump(dump, 0)
    bars = read_dump_bars(dump, 0)
    scale = DPI / VARIANT_DPI.get(variant, DPI)
    for f in heads + rests:
        f["x"] *= scale
        f["y"] *= scale
    for b in bars:
        for side in ("left", "top", "right", "bottom"):
            b[side] *= scale
    found_heads += heads
    found_rests += rests
    found_bars += bars
    label = "%s %s" % (name, variant)
    figures = compare(events, found_heads, found_rests, verbose, label)
    compare_signs(signs, events, found_bars, figures, verbose, label)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--degraded", action="store_true")
    parser.add_argument("--variants", default="")
    parser.add_argument("--pieces", default="")
    parser.add_argument("--only", default="")
    parser.add_argument("--out", default="")
    parser.add_argument("--setting", action="append", default=[])
    parser.add_argument("-v", action="store_true", dest="verbose")
    args = parser.parse_args()
    zidtool = os.path.join(os.path.abspath(args.build), "zidtool")
    out = os.path.abspath(args.out or os.path.join(args.build, "truth-pages"))
    os.makedirs(out, exist_ok=True)
    use_settings(out, args.setting)
    global PIECES
    if args.pieces:
        PIECES = os.path.abspath(args.pieces)
    pieces = sorted(os.path.splitext(f)[0] for f in os.listdir(PIECES) if f.endswith((".xml", ".musicxml")))
    if args.only:
        pieces = [p for p in pieces if p in args.only.split(",")]
    engrave(pieces, out)
    variants = list(VARIANTS) if args.degraded else ["clean"]
    if args.variants:
        variants = args.variants.split(",")
    print("%-24s%s" % ("page", "".join("%6s" % n[:6] for n in Figures.NAMES)))
    for variant in variants:
        total = Figures()
        for name in pieces:
            figures = measure_piece(name, out, zidtool, variant, args.verbose)
            print(figures.line("%s %s" % (name, variant)))
            total.merge(figures)
        print(total.line("total %s" % variant))
    return 0


if __name__ == "__main__":
    sys.exit(main())
