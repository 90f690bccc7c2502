#!/usr/bin/env python3
"""The page-speed benchmark: how long zidtool takes to recognise a page.

Prints the pieces of bench/recognition/engraved/ and a dense piano page made
here (five systems of beamed three-note chords over running eighths and
sixteenths) with MuseScore 3 at 300 dpi, makes each first page a clean
bilevel BMP as truth-pages.py does, and adds the sample pages of
resources/samples. Each page is then recognised RUNS times:

  exit    zidtool --recognise OUT PAGE, from start to exit (the program's
          start, the page's load, recognition and the score's writing)
  cpu     the processor time of that run (user and system): on a loaded
          machine the time a page would take on a free core
  stages  the page's stages alone, the sum of zidtool --page PAGE --stages

and the least and most of each are printed, in seconds. The pages stay in
OUT/pages for the recognition driver's benchmark over 1, 2 and 4 workers:
  RECOGNITION_BENCH_PAGES=OUT/pages BUILD/bench/recognition/recognition_bench \\
      --benchmark_filter=PageFiles

Usage: speed-pages.py BUILD [--runs N] [--out DIR] [--cores LIST]
  BUILD     a release build folder holding zidtool
  --runs    runs of each page (3)
  --out     where the pages go (BUILD/speed-pages)
  --cores   the cores zidtool runs on, as taskset takes them (none: any)
"""
import argparse
import importlib.util
import json
import os
import re
import resource
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PIECES = os.path.join(HERE, "engraved")
SAMPLES = os.path.join(HERE, "..", "..", "resources", "samples")
DPI = 300


def dense_piece():
    """Twenty bars of piano: beamed triads over eighths and sixteenths."""
    chords = ["C5+E5+G5", "D5+F5+A5", "E5+G5+B5", "F5+A5+C6", "G4+B4+D5", "A4+C5+E5", "B4+D5+F5", "C5+E5+A5"]
    bass = ["C3", "G3", "E3", "G3", "D3", "A3", "F3", "A3", "B2", "G3", "D3", "G3", "A2", "E3", "C3", "E3"]
    upper, lower = [], []
    for bar in range(20):
        c = [chords[(bar + k) % 8] for k in range(8)]
        if bar % 3 == 2:
            upper.append("[%s/8 %s/8] [%s/8 %s/8] %s/q %s/q" % tuple(c[:6]))
        else:
            upper.append("[%s/8 %s/8 %s/8 %s/8] [%s/8 %s/8 %s/8 %s/8]" % tuple(c))
        b = [bass[(bar * 2 + k) % 16] for k in range(16)]
        if bar % 2:
            lower.append("[%s/16 %s/16 %s/16 %s/16] [%s/16 %s/16 %s/16 %s/16] [%s/8 %s/8] [%s/8 %s/8]" % tuple(b[:12]))
        else:
            lower.append("[%s/8 %s/8 %s/8 %s/8] [%s/8 %s/8 %s/8 %s/8]" % tuple(b[:8]))
    return dict(time="4/4", key=0, parts=[("Piano", [("G", upper), ("F", lower)])])


def write_dense(out):
    spec = importlib.util.spec_from_file_location("make_pieces", os.path.join(PIECES, "make-pieces.py"))
    pieces = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(pieces)
    path = os.path.join(out, "dense.xml")
    with open(path, "w") as f:
        f.write(pieces.write_piece("dense", dense_piece()))
    return path


def make_pages(out):
    pages = os.path.join(out, "pages")
    os.makedirs(pages, exist_ok=True)
    sources = [os.path.join(PIECES, f) for f in sorted(os.listdir(PIECES)) if f.endswith(".xml")]
    sources.append(write_dense(out))
    jobs = [{"in": s, "out": os.path.join(out, os.path.basename(s)[:-4] + ".png")} for s in sources]
    with open(os.path.join(out, "print.json"), "w") as f:
        json.dump(jobs, f)
    subprocess.run(["mscore3", "-r", str(DPI), "-j", os.path.join(out, "print.json")], check=True,
                   capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    for s in sources:
        name = os.path.basename(s)[:-4]
        subprocess.run(["convert", os.path.join(out, name + "-1.png"), "-background", "white", "-alpha", "remove",
                        "-alpha", "off", "-colorspace", "gray", "-threshold", "50%", "-type", "bilevel",
                        "BMP3:" + os.path.join(pages, name + ".bmp")], check=True)
    for f in sorted(os.listdir(SAMPLES)):
        if f.endswith(".tif"):
            shutil.copy(os.path.join(SAMPLES, f), pages)
    return pages


def timed(command):
    """Wall seconds, processor seconds of the command and its result."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(command, capture_output=True, text=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return wall, cpu, result


def stage_seconds(output):
    return sum(float(m) for m in re.findall(r"^\s{4}\S.*?\s([\d.]+) ms", output, re.M)) / 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--out", default="")
    parser.add_argument("--cores", default="")
    args = parser.parse_args()
    zidtool = os.path.join(os.path.abspath(args.build), "zidtool")
    out = os.path.abspath(args.out or os.path.join(args.build, "speed-pages"))
    os.makedirs(out, exist_ok=True)
    pages = make_pages(out)
    prefix = ["taskset", "-c", args.cores] if args.cores else []
    print("%-14s %15s %15s %15s" % ("page", "exit s", "cpu s", "stages s"))
    for f in sorted(os.listdir(pages)):
        page = os.path.join(pages, f)
        exits, cpus, stages = [], [], []
        for _ in range(args.runs):
            score = os.path.join(out, f + ".zid")
            if os.path.exists(score):
                os.remove(score)
            seconds, cpu, _ = timed(prefix + [zidtool, "--recognise", score, page])
            exits.append(seconds)
            cpus.append(cpu)
            _, _, result = timed(prefix + [zidtool, "--page", page, "--stages"])
            stages.append(stage_seconds(result.stdout))
        print("%-14s %7.2f - %5.2f %7.2f - %5.2f %7.2f - %5.2f" % (
            f.rsplit(".", 1)[0], min(exits), max(exits), min(cpus), max(cpus), min(stages), max(stages)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
