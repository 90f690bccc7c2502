#!/usr/bin/env python3
"""The words of the truth-page benchmark: MusicXML pieces printed at 300 dpi
by a peer engraver (mscore3), recognised with zidtool, and their words
compared with the file's.

The truth is the file's: the title block the engraver prints on the first
page (its credits, or the work and movement titles and the creators when it
has none), each lyric syllable and each word of a direction, on the page its
bar is printed on. The recognised words are those zidtool --dump gives for
the page (the score's title and composer, every lyric and every line of a
free text). Reported per piece and in total:

  words     printed words read exactly: each true word taken once from the
            recognised words of its kind on its page (the title block's from
            the title, composer and texts of the first page, lyrics from the
            lyrics, directions from the texts)
  block     the title block's lines (title, subtitle, composer, lyricist,
            arranger) read whole and exactly, as one recognised text
  titles    the title read as the score's title
  extra     recognised words no printed word accounts for (music symbols
            read as words, misread words)

Usage: truth-words.py BUILD [--pieces DIR] [--only NAME,...] [--out DIR] [-v]
  BUILD     a build folder holding zidtool (a release build)
  --pieces  a folder of MusicXML files (.xml or .musicxml) to print instead
            of the fixtures; bench/recognition/held-out-pieces.sh makes one
  --only    the pieces named (file names without the extension)
  --out     where the pages and scores go (BUILD/truth-words); the same
            folder as truth-pages.py's reuses its printed pages
  -v        every word missed and every extra word
"""
import argparse
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
DPI = 300
BLOCK_KINDS = ("title", "subtitle", "composer", "lyricist", "arranger")


def run(command, **kwargs):
    # The tree reads a sharp s as its one byte of Latin-1, never UTF-8.
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          errors="replace", **kwargs)


def words_of(text):
    return text.split()


def one_line(text):
    return " ".join(text.split())


# ---- the truth from the MusicXML ------------------------------------------

class Truth:
    """The title block (kind, text) and, per page index, the lyric syllables
    and the words of directions."""

    def __init__(self):
        self.block = []
        self.lyrics = {}
        self.directions = {}


def read_truth(path, measure_pages):
    root = ET.parse(path).getroot()
    truth = Truth()
    page_height = float(root.findtext("defaults/page-layout/page-height") or 1683)
    credits = []
    for credit in root.findall("credit"):
        runs = credit.findall("credit-words")
        if credit.get("page", "1") != "1" or not runs:
            continue
        # A credit's text may come in several runs; a line break in it starts
        # another printed line.
        text = "".join(w.text or "" for w in runs)
        first = runs[0]
        kind = credit.findtext("credit-type", "")
        if not kind:
            # Untyped, as the engraver writes them: the block is the upper
            # half of the page (the lower holds the copyright), the largest
            # centred credit the title, smaller centred ones subtitles, the
            # right one the composer's, the left one the lyricist's.
            if float(first.get("default-y", page_height)) < page_height / 2:
                continue
            justify = first.get("justify", first.get("halign", "left"))
            kind = {"center": "centre", "right": "composer", "left": "lyricist"}.get(justify, "lyricist")
        credits.append([kind, float(first.get("font-size", 12)), text])
    centred = [c for c in credits if c[0] == "centre"]
    if centred:
        largest = max(centred, key=lambda c: c[1])
        for c in centred:
            c[0] = "title" if c is largest else "subtitle"
    for kind, _, text in credits:
        for line in text.splitlines():
            if line.strip() and kind in BLOCK_KINDS:
                truth.block.append((kind, one_line(line)))
    if not truth.block:
        title = root.findtext("movement-title") or root.findtext("work/work-title")
        if title and title.strip():
            truth.block.append(("title", one_line(title)))
        for creator in root.findall("identification/creator"):
            if creator.get("type") in BLOCK_KINDS and (creator.text or "").strip():
                for line in creator.text.splitlines():
                    if line.strip():
                        truth.block.append((creator.get("type"), one_line(line)))
    for part in root.findall("part"):
        for number, measure in enumerate(part.findall("measure")):
            page = measure_pages[number] if number < len(measure_pages) else 0
            for lyric in measure.iter("lyric"):
                text = "".join(t.text or "" for t in lyric.findall("text"))
                truth.lyrics.setdefault(page, []).extend(words_of(text))
            for words in measure.iter("words"):
                truth.directions.setdefault(page, []).extend(words_of(words.text or ""))
    return truth


def read_measure_pages(mpos):
    """The page index of each bar, from the engraver's position file."""
    root = ET.parse(mpos).getroot()
    pages = {}
    for e in root.iter("element"):
        pages[int(e.get("id"))] = int(e.get("page"))
    return [pages[k] for k in sorted(pages)]


# ---- the recognised words ---------------------------------------------------

QUOTED = re.compile(r'^\s*(title|composer|lyric \d+|words) "(.*)"\s*$')


def read_dump_words(text):
    """title, composer: the texts; lyrics, texts: lists of the page's texts."""
    found = dict(title="", composer="", lyrics=[], texts=[])
    for line in text.splitlines():
        match = QUOTED.match(line)
        if not match:
            continue
        kind, value = match.groups()
        if kind in ("title", "composer"):
            found[kind] = value
        elif kind == "words":
            found["texts"].append(value)
        else:
            found["lyrics"].append(value)
    return found


# ---- comparing --------------------------------------------------------------

class Figures:
    NAMES = ("words", "block", "titles")

    def __init__(self):
        self.counts = {n: [0, 0] for n in self.NAMES}
        self.extra = 0

    def add(self, name, good, total):
        self.counts[name][0] += good
        self.counts[name][1] += total

    def merge(self, other):
        for n in self.NAMES:
            self.add(n, *other.counts[n])
        self.extra += other.extra

    def line(self, label):
        def cell(n):
            good, total = self.counts[n]
            return "%5d/%-4d%5s" % (good, total, "%.0f%%" % (100.0 * good / total) if total else "-")
        return "%-24s" % label + "".join(cell(n) for n in self.NAMES) + "%7d" % self.extra


def take(truth_words, read_words, missed):
    """Each true word taken once from the read ones; what is left stays in read_words."""
    right = 0
    for word in truth_words:
        if word in read_words:
            read_words.remove(word)
            right += 1
        else:
            missed.append(word)
    return right


def compare(truth, pages_found, verbose, label):
    figures = Figures()
    notes = []
    for page, found in enumerate(pages_found):
        texts = [w for t in found["texts"] for w in words_of(t)]
        lyrics = [w for t in found["lyrics"] for w in words_of(t)]
        missed = []
        if page == 0:
            heading = words_of(found["title"]) + words_of(found["composer"])
            block_words = [w for _, text in truth.block for w in words_of(text)]
            pool = heading + texts
            right = take(block_words, pool, missed)
            figures.add("words", right, len(block_words))
            texts = [w for w in texts if w in pool]
            pool_lines = [one_line(found["title"]), one_line(found["composer"])] + [one_line(t) for t in found["texts"]]
            for kind, text in truth.block:
                read = text in pool_lines
                if read:
                    pool_lines.remove(text)
                figures.add("block", int(read), 1)
                if kind == "title":
                    good = one_line(found["title"]) == text
                    figures.add("titles", int(good), 1)
                    if not good:
                        notes.append("title %r read as %r" % (text, found["title"]))
                elif not read:
                    notes.append("%s %r not read" % (kind, text))
            extra_heading = [w for w in heading if w in pool]
        else:
            extra_heading = []
        right = take(truth.lyrics.get(page, []), lyrics, missed)
        figures.add("words", right, len(truth.lyrics.get(page, [])))
        right = take(truth.directions.get(page, []), texts, missed)
        figures.add("words", right, len(truth.directions.get(page, [])))
        extra = extra_heading + lyrics + texts
        figures.extra += len(extra)
        if missed:
            notes.append("page %d missed: %s" % (page + 1, " ".join(missed)))
        if extra:
            notes.append("page %d extra: %s" % (page + 1, " ".join(extra)))
    if verbose:
        for n in notes:
            print("  %s %s" % (label, n))
    return figures


# ---- printing and recognising ----------------------------------------------

def piece_file(folder, name):
    for extension in (".xml", ".musicxml"):
        path = os.path.join(folder, name + extension)
        if os.path.exists(path):
            return path
    raise FileNotFoundError(name)


def engrave(folder, pieces, out):
    """Prints the pieces whose pages are older than their files, in one run of the engraver."""
    jobs = []
    for name in pieces:
        source = piece_file(folder, name)
        done = os.path.join(out, name + ".mpos")
        if os.path.exists(done) and os.path.getmtime(done) >= os.path.getmtime(source):
            continue
        base = os.path.join(out, name)
        jobs.append({"in": source, "out": [base + ".png", base + ".mpos"]})
    if not jobs:
        return
    job_file = os.path.join(out, "engrave-words.json")
    with open(job_file, "w") as f:
        json.dump(jobs, f)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run(["mscore3", "-r", str(DPI), "-j", job_file], env=env)


def measure_piece(folder, name, out, zidtool, verbose):
    base = os.path.join(out, name)
    pngs = sorted((f for f in os.listdir(out) if re.fullmatch(re.escape(name) + r"-\d+\.png", f)),
                  key=lambda f: int(f.rsplit("-", 1)[1][:-4]))
    truth = read_truth(piece_file(folder, name), read_measure_pages(base + ".mpos"))
    found = []
    for index in range(len(pngs)):
        png = "%s-%d.png" % (base, index + 1)
        bmp = "%s-%d-clean.bmp" % (base, index + 1)
        if not os.path.exists(bmp) or os.path.getmtime(bmp) < os.path.getmtime(png):
            run(["convert", png, "-background", "white", "-alpha", "remove", "-alpha", "off", "-colorspace", "gray",
                 "-threshold", "50%", "-type", "bilevel", "BMP3:" + bmp])
        zid = bmp[:-4] + "-words.zid"
        if os.path.exists(zid):
            os.remove(zid)
        try:
            run([zidtool, "--recognise", zid, bmp])
            dump = run([zidtool, "--dump", zid]).stdout
        except subprocess.CalledProcessError as failure:
            print("%s: %s" % (os.path.basename(bmp), failure.stdout.strip().splitlines()[-1:]), file=sys.stderr)
            dump = ""
        found.append(read_dump_words(dump))
    return compare(truth, found, verbose, name)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--pieces", default=os.path.join(HERE, "engraved"))
    parser.add_argument("--only", default="")
    parser.add_argument("--out", default="")
    parser.add_argument("-v", action="store_true", dest="verbose")
    args = parser.parse_args()
    zidtool = os.path.join(os.path.abspath(args.build), "zidtool")
    out = os.path.abspath(args.out or os.path.join(args.build, "truth-words"))
    os.makedirs(out, exist_ok=True)
    folder = os.path.abspath(args.pieces)
    pieces = sorted(os.path.splitext(f)[0] for f in os.listdir(folder) if f.endswith((".xml", ".musicxml")))
    if args.only:
        pieces = [p for p in pieces if p in args.only.split(",")]
    engrave(folder, pieces, out)
    print("%-24s%14s%14s%14s%7s" % ("piece", "words", "block", "titles", "extra"))
    total = Figures()
    for name in pieces:
        figures = measure_piece(folder, name, out, zidtool, args.verbose)
        print(figures.line(name))
        total.merge(figures)
    print(total.line("total"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
