#!/usr/bin/env python3
"""Writes the about box's resources: its two pictures (resources/bitmaps/196.png
and 198.png), its chime (resources/sounds/200.wav), the four credit pages kept
scrambled in resources/strings/credits.tsv, and the dealers list in
resources/strings/dealers.tsv. Run from the source folder:
    python3 tools/make-about-resources.py
"""
import importlib.util
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("bars", os.path.join(HERE, "make-bar-bitmaps.py"))
bars = importlib.util.module_from_spec(spec)
spec.loader.exec_module(bars)

CREDIT_PAGES = [
    "Varentolio\n\nTurns printed sheet music into scores you can edit and play.\n\n"
    "Published by Dravoni.\nMade with care for every musician who ever wished a page could sing.",
    "Thanks\n\nTo the choirs, bands and teachers who sent us their pages,\n"
    "their smudges and their handwritten corrections:\nevery one of them made the reader better.",
    "The team\n\nPage reading: the recognition group\nScore editing: the notation group\n"
    "Playback: the sound group\nTesting: everyone, every night",
    "Music\n\nThe chime of this box is three notes of a major chord, played softly.\n"
    "The sample pages are short pieces written for this program,\nfree to play, study and share.",
]

# Sellers of the program: name, place, and a web or mail address.
DEALERS = [
    ("Allegro Notes", "North Harbour", "www.allegro-notes.example"),
    ("Bright Stave Music", "Eastfield", "sales@brightstave.example"),
    ("Cadenza Software House", "Westmere", "www.cadenza-house.example"),
    ("Da Capo Distribution", "Southbridge", "orders@dacapo.example"),
    ("Encore Music Tools", "Lakeside", "www.encore-tools.example"),
    ("Fermata Trading", "Hillcrest", "info@fermata-trading.example"),
    ("Glissando Media", "Riverton", "www.glissando-media.example"),
    ("Harmonia Supplies", "Oakvale", "shop@harmonia.example"),
    ("Intermezzo Sales", "Stonebridge", "www.intermezzo-sales.example"),
    ("Jubilate Music Store", "Marshfield", "store@jubilate.example"),
    ("Key Signature Ltd", "Greenhill", "www.keysignature.example"),
    ("Legato Distribution", "Fairport", "sales@legato.example"),
    ("Metronome Works", "Ashford Vale", "www.metronome-works.example"),
    ("Nocturne Software", "Pinewood", "contact@nocturne.example"),
    ("Ostinato Traders", "Clearwater", "www.ostinato.example"),
    ("Pizzicato Partners", "Redcliff", "partners@pizzicato.example"),
    ("Quaver Corner", "Millbrook", "www.quaver-corner.example"),
    ("Rondo Resellers", "Highmoor", "sales@rondo.example"),
    ("Sostenuto Sound", "Baywater", "www.sostenuto-sound.example"),
    ("Tempo Tools", "Elmstead", "orders@tempotools.example"),
    ("Unison Music Supply", "Northgate", "www.unison-supply.example"),
    ("Vivace Media", "Southmere", "info@vivace.example"),
    ("Waltz & Co", "Kingsford", "www.waltz-co.example"),
    ("Xylo Distribution", "Cedarfield", "sales@xylo.example"),
    ("Yodel Music Software", "Alpenrose", "www.yodel-music.example"),
    ("Zither House", "Brookside", "house@zither.example"),
    ("Adagio Direct", "Fernhill", "www.adagio-direct.example"),
    ("Baroque Bytes", "Thornbury", "shop@baroquebytes.example"),
    ("Coda Computing", "Willowby", "www.coda-computing.example"),
    ("Descant Dealers", "Goldcrest", "dealers@descant.example"),
    ("Etude Editions", "Silverlake", "www.etude-editions.example"),
    ("Forte Resellers", "Ironbridge", "sales@forte.example"),
    ("Gavotte Goods", "Rosemead", "www.gavotte-goods.example"),
    ("Hymnal Software", "Chapelton", "info@hymnal.example"),
    ("Interval Music", "Dunmore", "www.interval-music.example"),
    ("Jig & Reel Supply", "Glenbarra", "orders@jigreel.example"),
    ("Kettledrum Traders", "Hollowell", "www.kettledrum.example"),
    ("Lyric Line Distribution", "Seaview", "sales@lyricline.example"),
    ("Minuet Media", "Amberly", "www.minuet-media.example"),
    ("Nonet Network", "Larkspur", "hello@nonet.example"),
    ("Overture Outlet", "Crowhurst", "www.overture-outlet.example"),
    ("Prelude Partners", "Dovecote", "partners@prelude.example"),
]

FIRST_CREDIT_PAGE = 1300
FIRST_DEALER = 3200


def scramble(text):
    """The credits' own transform: printable ASCII mirrored, all else kept."""
    return "".join(chr(158 - ord(c)) if 32 <= ord(c) <= 126 else c for c in text)


def table_text(text):
    """A text as a string-table line holds it."""
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def note_picture():
    """Picture 196: a quaver on a staff, in the program's blue."""
    p = bars.Picture(96, 96, (235, 240, 250))
    p.frame(0, 0, 96, 96, bars.LIGHT, bars.SHADOW)
    for line in range(5):
        p.rect(8, 30 + line * 9, 88, 31 + line * 9, bars.INK)
    bars.disc(p, 40, 62, 7, bars.BLUE)
    p.rect(45, 18, 48, 62, bars.BLUE)
    for step in range(14):
        p.rect(48 + step, 18 + step, 51 + step, 21 + step, bars.BLUE)
    bars.text(p, 12, 80, "V4", bars.INK, 2)
    return p


def name_picture():
    """Picture 198: the program's name on a dark band."""
    p = bars.Picture(96, 96, (30, 50, 90))
    for y in range(96):
        shade = 60 + y * 120 // 96
        p.rect(0, y, 96, y + 1, (shade // 3, shade // 2, shade))
    bars.text(p, 8, 30, "VARENT", bars.LIGHT, 2)
    bars.text(p, 8, 52, "OLIO", bars.LIGHT, 2)
    return p


def chime(path, rate=22050, seconds=0.6):
    """Sound 200: a soft major chord that fades, 16-bit stereo."""
    frames = int(rate * seconds)
    data = bytearray()
    for n in range(frames):
        t = n / rate
        envelope = math.exp(-5.0 * t) * min(1.0, n / 200.0)
        value = sum(math.sin(2 * math.pi * f * t) for f in (523.25, 659.25, 783.99)) / 3.0
        sample = int(9000 * envelope * value)
        data += struct.pack("<hh", sample, sample)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(data))


def main():
    root = os.getcwd()
    bitmaps = os.path.join(root, "resources", "bitmaps")
    note_picture().save(os.path.join(bitmaps, "196.png"))
    name_picture().save(os.path.join(bitmaps, "198.png"))
    sounds = os.path.join(root, "resources", "sounds")
    os.makedirs(sounds, exist_ok=True)
    chime(os.path.join(sounds, "200.wav"))
    strings = os.path.join(root, "resources", "strings")
    with open(os.path.join(strings, "credits.tsv"), "w", encoding="utf-8") as out:
        out.write("# The about box's credit pages, scrambled (tools/make-about-resources.py writes them)\n")
        for index, page in enumerate(CREDIT_PAGES):
            out.write("%d\t%s\n" % (FIRST_CREDIT_PAGE + index, table_text(scramble(page))))
    with open(os.path.join(strings, "dealers.tsv"), "w", encoding="utf-8") as out:
        out.write("# The dealers list: name, place and address (tools/make-about-resources.py writes them)\n")
        for index, (name, place, address) in enumerate(DEALERS):
            out.write("%d\t%s\n" % (FIRST_DEALER + index, table_text("%s\n%s\n%s" % (name, place, address))))


if __name__ == "__main__":
    main()
