#!/usr/bin/env python3
"""Writes the truth-page benchmark's MusicXML pieces beside itself from the
short note lists below, so that a piece can be read and changed by hand.

A piece is a title, a time and key to start with, and its parts; a part is a
name and its staves; a staff is a first clef and its bars, separated by "|".
A bar is a list of tokens:

  C5/q       a note: step, accidental (# or b), octave, "/", type (w h q 8 16
             32 64) and a dot for each dot ("E4/q." is a dotted quarter)
  C4+E4+G4/h a chord
  r/q        a rest ("r/w" fills a bar)
  ...!tr     an ornament or mark after a note or rest: tr (trill), mord
             (mordent), imord (inverted mordent), turn, ferm (fermata), trs
             and tre (a trill whose wavy line starts, the note where it ends);
             !caut after a note (the first of a chord) prints its accidental
             in parentheses, as a reminder; stacc (staccato), acc (accent),
             arp (an arpeggio's wavy line before the chord)
  [ ... ]    the notes inside are beamed together
  3{ ... }   the notes inside are a triplet (three in the time of two)
  clef:F     a clef change on this staff (G, F, C3 alto, C4 tenor)
  key:-1     a key change (fifths), in the first staff of the part only
  time:3/4   a time change, in the first staff of the part only

Usage: make-pieces.py  (writes every piece's .xml beside this file)
"""
import os

DIVISIONS = 24
TYPES = {"w": ("whole", 96), "h": ("half", 48), "q": ("quarter", 24), "8": ("eighth", 12),
         "16": ("16th", 6), "32": ("32nd", 3), "64": ("64th", 1.5)}
CLEFS = {"G": ("G", 2), "F": ("F", 4), "C3": ("C", 3), "C4": ("C", 4)}
ACCIDENTALS = {-1: "flat", 0: "natural", 1: "sharp"}
# The engraver's reader steps one node too far after a mordent and loses the
# rest of the part unless a node it may pass over follows: a space does.
ORNAMENTS = {"tr": "<ornaments><trill-mark/></ornaments>", "mord": "<ornaments><mordent/> </ornaments>",
             "imord": "<ornaments><inverted-mordent/> </ornaments>",
             "trs": "<ornaments><trill-mark/><wavy-line type=\"start\"/></ornaments>",
             "tre": "<ornaments><wavy-line type=\"stop\"/></ornaments>",
             "turn": "<ornaments><turn/></ornaments>", "ferm": "<fermata type=\"upright\"/>",
             "stacc": "<articulations><staccato/></articulations>",
             "acc": "<articulations><accent/></articulations>"}

PIECES = {
    "notes": dict(time="4/4", key=0, parts=[("Flute", [("G", [
        "C5/w", "G4/h E5/h", "F4/q A4/q C5/q E5/q", "B4/h. r/q",
        "D5/q r/q E4/q r/q", "G5/h r/h", "C5/8 r/8 A4/8 r/8 F5/8 r/8 D4/8 r/8", "E5/q. F5/8 G4/h",
        "A4/16 r/16 r/8 B4/16 r/16 r/8 r/h", "r/h r/q C5/q", "D4/h. C6/q", "G4/w"])])]),
    "rests": dict(time="4/4", key=0, parts=[("Oboe", [("G", [
        "r/w", "r/h r/q G4/q", "C5/q r/q r/h", "r/h. A4/q", "r/q. B4/8 r/h",
        "r/8 C5/8 r/q r/h", "r/16 D5/16 r/8 r/q r/h", "E5/h r/h!ferm", "r/w!ferm", "F4/h r/q. G4/8", "A4/w"])])]),
    "chords": dict(time="4/4", key=0, parts=[("Piano", [("G", [
        "C4+E4+G4/q D4+F4+A4/q E4+G4+C5/h", "F4+A4+C5+F5/h G4+B4+D5/h", "C5+E5/8 r/8 A4+C5/8 r/8 F4+A4/q G4+B4/q",
        "C4+E4+G4+C5/w", "E4+G4/h. r/q", "A4+C5+E5/q r/q B4+D5/h", "C4+E4+G4+C5/h D4+F4+A4+D5/h"]),
        ("F", ["C3+G3/h E3+G3/h", "F2+C3/q G2+D3/q C3+E3/h", "A2+E3/h F2+C3/h", "C2+G2+C3/w",
               "G2+D3/q G2+B2/q C3/h", "F2+A2+C3/h G2+B2+D3/h", "C2+C3/w"])])]),
    "beams": dict(time="4/4", key=0, parts=[("Violin", [("G", [
        "[C5/8 D5/8] [E5/8 F5/8] [G5/8 F5/8] [E5/8 D5/8]", "[C5/16 D5/16 E5/16 F5/16] [G5/16 A5/16 B5/16 C6/16] C5/h",
        "3{[C5/8 D5/8 E5/8]} 3{[F5/8 E5/8 D5/8]} C5/h", "[A4/8. B4/16] [C5/8. D5/16] E5/h",
        "[G4/8 B4/8 D5/8 G5/8] [F5/16 E5/16 D5/16 C5/16] B4/q", "C5/w"])])]),
    "clefs-keys": dict(time="4/4", key=0, parts=[("Cello", [("F", [
        "C3/q E3/q G3/q C4/q", "clef:G C5/q B4/q A4/q G4/q", "key:-1 F4/q Bb4/q A4/q G4/q",
        "clef:C3 C4/q D4/q E4/q F4/q", "key:1 G4/q F#4/q E4/q D4/q", "clef:F G3/q F#3/q E3/q D3/q",
        "key:0 C3/h G2/h", "clef:C4 A3/q B3/q C4/q D4/q", "clef:F C3/w"])])]),
    "ornaments": dict(time="4/4", key=0, parts=[("Recorder", [("G", [
        "C5/q!tr D5/q E5/h!mord", "F5/q!turn E5/q D5/h!tr", "G4/h!ferm r/q!ferm A4/q",
        "B4/q!mord C5/q!turn D5/q!tr E5/q", "F5/h!tr E5/h!mord", "A4/q!imord B4/q C5/h!imord",
        "E4/q!tr F4/q!mord G4/q!turn A4/q!imord", "D4/h!tr E4/h!mord", "F4/h!imord G4/h!turn",
        "G4/h!trs A4/q B4/q!tre", "E4/w!mord", "F4/w!tr", "D5/h!trs C5/h!tre", "C5/w!ferm"])])]),
    "song": dict(time="3/4", key=-2, parts=[
        ("Voice", [("G", ["Bb4/q C5/q D5/q", "Eb5/h D5/q", "C5/q. Bb4/8 A4/q", "Bb4/h r/q",
                          "F5/q Eb5/q D5/q", "C5/h. ", "D5/q C5/q Bb4/q", "Bb4/h."])]),
        ("Piano", [("G", ["Bb3+D4+F4/h. ", "G3+Bb3+Eb4/h F3+Bb3+D4/q", "F3+A3+C4/h. ", "Bb3+D4+F4/h r/q",
                          "Bb3+D4+F4/h. ", "F3+A3+C4+Eb4/h. ", "Bb3+D4+F4/q Eb4+G4/q D4+F4/q", "Bb3+D4+F4/h."]),
                   ("F", ["Bb2/h. ", "Eb2/h Bb2/q", "F2/h. ", "Bb1+Bb2/h r/q", "D3/h Bb2/q", "F2/h. ",
                          "Eb2/q F2/q F2/q", "Bb1+F2/h."])])]),
    # Chords far from the middle line, whose stems reach it and are long;
    # single flagged notes and eighth chords with and without rests beside.
    "long-stems": dict(time="4/4", key=0, parts=[("Piano", [
        ("G", ["A5+C6+E6/q G5+B5+D6/q F5+A5+C6/q E5+G5+C6/q", "C6+E6/8 r/8 B5+D6/8 r/8 A5+C6/h",
               "D4/8 r/8 E5/8 r/8 G4/16 r/16 r/8 B5/8 r/8", "C4+E4/8 r/8 A5+C6/8 r/8 F4+A4+C5/8 r/8 r/q",
               "G5+B5+D6/q. r/8 C6+E6/h"]),
        ("F", ["C2+E2+G2/q D2+F2+A2/q E2+G2/q F1+C2+F2/q", "G3+B3+D4/8 r/8 F3+A3+C4/8 r/8 C2+G2/h",
               "C2+E2/q. r/8 G1+D2/h", "F2+A2+C3/8 r/8 E4+G4/8 r/8 C2+G2/q r/q",
               "C2+G2+C3/h r/h"])])]),
    # Reminders in parentheses: after a bar that altered the step, and
    # repeating an accidental of the same bar; on lines and in spaces, with
    # stems up and down, on a ledger line and in a chord.
    "cautionary": dict(time="4/4", key=1, parts=[("Flute", [("G", [
        "F4/q G4/q A4/q Bb4/q", "F#4/q!caut G4/q B4/q!caut C5/q", "C#5/q D5/q Eb5/q F5/q",
        "C5/q!caut D5/q E5/q!caut F#5/q!caut", "G#4/q A4/q G#4/q!caut A4/q", "Ab4/q G4/q Ab4/q!caut E4/q",
        "D#4/q E4/q C#4/q D4/q", "D4/q!caut E4/q C4/q!caut D4/q", "Bb5/q A5/q Bb5/q!caut G5/q",
        "B5/q!caut D#5/q E5/q D#5/q!caut", "F4+A4/h C5+E5/h", "F#4+A4/h!caut C5+E5/h", "G4/w"])])]),
    # Symbols other engravers print that were read as others: the wavy line
    # of arpeggios (once a barline and a rest), seconds with both signs in
    # front (once lost), staccatos of the engraver's size and fermatas over
    # whole notes.
    "marks": dict(time="4/4", key=0, parts=[("Piano", [("G", [
        "C4+E4+G4/8!arp D4+F4+A4/8!arp E4+G4+B4/8!arp F4+A4+C5/8!arp G4+B4+D5/8!arp A4+C5+E5/8!arp "
        "B4+D5+F5/q!arp",
        "Eb5+F#5/q C#5+D5/q Bb4+C#5/q F4+G#4/q", "C5/q!stacc D5/q!stacc A4/q!stacc F5/q!stacc",
        "[G4/8!stacc A4/8!stacc] [B4/8!stacc C5/8!stacc] D5/q!acc B4/q!acc", "C5/w!ferm", "G4/w!ferm"])])]),
    # Metres of two-digit numerators and of 32nds and 64ths.
    "metres": dict(time="16/4", key=0, parts=[("Flute", [("G", [
        "C5/w D5/w E5/w F5/w", "time:2/64 G5/32", "time:3/32 [E5/32 D5/32 C5/32]",
        "time:12/8 C5/h. D5/h.", "time:16/4 G4/w A4/w B4/w C5/w"])])]),
}

STEPS = "CDEFGAB"


def pitch_xml(text):
    step, rest = text[0], text[1:]
    alter = 0
    while rest and rest[0] in "#b":
        alter += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    out = "<pitch><step>%s</step>" % step
    if alter:
        out += "<alter>%d</alter>" % alter
    return out + "<octave>%s</octave></pitch>" % rest


def alteration(text):
    return sum(1 if c == "#" else -1 for c in text[1:] if c in "#b")


def tokenise(bar):
    return bar.replace("[", " [ ").replace("]", " ] ").replace("3{", " 3{ ").replace("}", " } ").split()


class Writer:
    def __init__(self, staff_number):
        self.staff = staff_number
        self.beam = None
        self.tuplet = False
        self.tuplet_first = False
        self.tuplet_count = 0

    def event(self, token, out, extra_last):
        marks = token.split("!")
        body, marks = marks[0], marks[1:]
        notes, kind = body.split("/")
        dots = len(kind) - len(kind.rstrip("."))
        kind = kind.rstrip(".")
        name, length = TYPES[kind]
        duration = length * (2 - 0.5 ** dots)
        if self.tuplet:
            duration = duration * 2 / 3
        duration = int(round(duration))
        heads = notes.split("+")
        for i, head in enumerate(heads):
            out.append("<note>")
            if i > 0:
                out.append("<chord/>")
            out.append("<rest/>" if head == "r" else pitch_xml(head))
            out.append("<duration>%d</duration><voice>1</voice><type>%s</type>" % (duration, name))
            out.append("<dot/>" * dots)
            if i == 0 and "caut" in marks:
                out.append("<accidental parentheses=\"yes\">%s</accidental>" % ACCIDENTALS[alteration(head)])
            if self.tuplet:
                out.append("<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                           "</time-modification>")
            out.append("<staff>%d</staff>" % self.staff)
            if self.beam is not None and head != "r" and i == 0:
                out.append("<beam number=\"1\">%s</beam>" % self.beam)
            notations = ""
            if self.tuplet and i == 0 and (self.tuplet_first or extra_last):
                notations += "<tuplet type=\"%s\"/>" % ("start" if self.tuplet_first else "stop")
            if i == 0:
                notations += "".join(ORNAMENTS[m] for m in marks if m in ORNAMENTS)
            if "arp" in marks:
                notations += "<arpeggiate/>"
            if notations:
                out.append("<notations>%s</notations>" % notations)
            out.append("</note>")
        return duration


def write_staff_bar(bar, staff, first_staff, out):
    tokens = tokenise(bar)
    writer = Writer(staff)
    total = 0
    for index, token in enumerate(tokens):
        if token == "[":
            writer.beam = "begin"
        elif token == "]":
            writer.beam = None
        elif token == "3{":
            writer.tuplet, writer.tuplet_first, writer.tuplet_count = True, True, 0
        elif token == "}":
            writer.tuplet = False
        elif token.startswith("clef:"):
            sign, line = CLEFS[token[5:]]
            out.append("<attributes><clef number=\"%d\"><sign>%s</sign><line>%d</line></clef></attributes>"
                       % (staff, sign, line))
        elif token.startswith("key:"):
            if first_staff:
                out.append("<attributes><key><fifths>%s</fifths></key></attributes>" % token[4:])
        elif token.startswith("time:"):
            if first_staff:
                beats, kind = token[5:].split("/")
                out.append("<attributes><time><beats>%s</beats><beat-type>%s</beat-type></time></attributes>"
                           % (beats, kind))
        else:
            if writer.tuplet:
                writer.tuplet_count += 1
            last_in_tuplet = writer.tuplet and writer.tuplet_count == 3
            next_token = tokens[index + 1] if index + 1 < len(tokens) else ""
            if writer.beam is not None and next_token == "]":
                writer.beam = "end"
            total += writer.event(token, out, last_in_tuplet)
            writer.tuplet_first = False
            if writer.beam == "begin":
                writer.beam = "continue"
    return total


def write_piece(name, piece):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" '
           '"http://www.musicxml.org/dtds/partwise.dtd">',
           '<score-partwise version="3.1"><work><work-title>%s</work-title></work><part-list>' % name]
    for p, (part_name, _) in enumerate(piece["parts"]):
        out.append('<score-part id="P%d"><part-name>%s</part-name></score-part>' % (p + 1, part_name))
    out.append("</part-list>")
    beats, kind = piece["time"].split("/")
    for p, (_, staves) in enumerate(piece["parts"]):
        out.append('<part id="P%d">' % (p + 1))
        bars = [staff[1] for staff in staves]
        for m in range(len(bars[0])):
            out.append('<measure number="%d">' % (m + 1))
            if m == 0:
                out.append("<attributes><divisions>%d</divisions><key><fifths>%d</fifths></key>"
                           "<time><beats>%s</beats><beat-type>%s</beat-type></time>" % (DIVISIONS, piece["key"],
                                                                                         beats, kind))
                if len(staves) > 1:
                    out.append("<staves>%d</staves>" % len(staves))
                for s, (clef, _) in enumerate(staves):
                    sign, line = CLEFS[clef]
                    out.append('<clef number="%d"><sign>%s</sign><line>%d</line></clef>' % (s + 1, sign, line))
                out.append("</attributes>")
            for s in range(len(staves)):
                length = write_staff_bar(bars[s][m], s + 1, s == 0, out)
                if s + 1 < len(staves):
                    out.append("<backup><duration>%d</duration></backup>" % length)
            if m == len(bars[0]) - 1:
                out.append('<barline location="right"><bar-style>light-heavy</bar-style></barline>')
            out.append("</measure>")
        out.append("</part>")
    out.append("</score-partwise>")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, piece in PIECES.items():
        with open(os.path.join(here, name + ".xml"), "w") as f:
            f.write(write_piece(name, piece))


if __name__ == "__main__":
    main()
