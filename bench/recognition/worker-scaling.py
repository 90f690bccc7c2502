#!/usr/bin/env python3
"""How the recognition driver's workers scale: 1, 2 and 4 workers on the
same pages, as the table of docs/performance.md gives them.

Two sets of twelve pages, made in OUT from the pages of speed-pages.py:

  mixed  the engraved pieces beams, chords, clefs-keys, notes, ornaments,
         rests and song, the dense piano page, and the sample pages Brevane,
         Chorale, Fandango and Songbook (one page costs a quarter of the rest)
  even   four copies each of the song, chords and Chorale pages (pages of
         like cost: how the workers slow one another, free of how the pages
         fall to them)

Each set is recognised by `recognition_bench --benchmark_filter=PageFiles`
(bench/recognition/PageFilesBench.cpp) on the cores given, RUNS processes for
each number of workers, three recognitions of the set in each; the first of
the three is left out (it pays for the first touch of the memory the pages
use). Printed: the least and most seconds of the rest from start to end, the
processor time of all threads, page faults a page, and each number of
workers' speed against one worker's (the least times' ratio and the most
times'), with the machine's load before and after.

Usage: worker-scaling.py BUILD [--pages DIR] [--out DIR] [--cores LIST] [--runs N]
  BUILD    a release build folder holding bench/recognition/recognition_bench
           (and zidtool, when the pages are made here)
  --pages  the pages of speed-pages.py (none: speed-pages.py's are made in
           OUT/speed-pages, which needs MuseScore 3)
  --out    where the sets go (BUILD/worker-scaling)
  --cores  the four cores the workers run on, as taskset takes them (2-5)
  --runs   processes for each number of workers (2)
"""
import argparse
import importlib.util
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "..", "resources", "samples")
PIECES = ["beams", "chords", "clefs-keys", "dense", "notes", "ornaments", "rests", "song"]
MIXED_SAMPLES = ["Brevane", "Chorale", "Fandango", "Songbook"]
EVEN = ["song", "chords", "Chorale"]
WORKERS = [1, 2, 4]


def find_page(pages, name):
    """The page file of a piece or sample: NAME.bmp, NAME-1-clean.bmp or NAME.tif."""
    for candidate in (name + ".bmp", name + "-1-clean.bmp", name + ".tif"):
        path = os.path.join(pages, candidate)
        if os.path.exists(path):
            return path
    sample = os.path.join(SAMPLES, name + ".tif")
    if os.path.exists(sample):
        return sample
    sys.exit("no page for %s in %s" % (name, pages))


def make_sets(pages, out):
    sets = {}
    mixed = os.path.join(out, "mixed")
    even = os.path.join(out, "even")
    for folder in (mixed, even):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    for name in PIECES + MIXED_SAMPLES:
        source = find_page(pages, name)
        shutil.copy(source, os.path.join(mixed, name + os.path.splitext(source)[1]))
    for name in EVEN:
        source = find_page(pages, name)
        for copy in range(1, 5):
            shutil.copy(source, os.path.join(even, "%s%d%s" % (name, copy, os.path.splitext(source)[1])))
    sets["mixed"] = mixed
    sets["even"] = even
    return sets


def speed_pages(build, out):
    spec = importlib.util.spec_from_file_location("speed_pages", os.path.join(HERE, "speed-pages.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    folder = os.path.join(out, "speed-pages")
    os.makedirs(folder, exist_ok=True)
    return module.make_pages(folder)


def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def run_bench(bench, folder, workers, cores):
    """The repetitions of one process: (seconds, cpu seconds, faults a page) each."""
    command = ["taskset", "-c", cores, bench, "--benchmark_filter=PageFiles/workers:%d/" % workers,
               "--benchmark_format=json"]
    result = subprocess.run(command, capture_output=True, text=True, check=True,
                            env=dict(os.environ, RECOGNITION_BENCH_PAGES=folder))
    runs = []
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("recognised") != b.get("pages"):
            sys.exit("%s: %s of %s pages recognised" % (folder, b.get("recognised"), b.get("pages")))
        runs.append((b["real_time"] / 1000, b["cpu s"], b.get("faults/page", 0)))
    return runs


def span(values, digits=2):
    return "%.*f - %.*f" % (digits, min(values), digits, max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--pages", default="")
    parser.add_argument("--out", default="")
    parser.add_argument("--cores", default="2-5")
    parser.add_argument("--runs", type=int, default=2)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    bench = os.path.join(build, "bench", "recognition", "recognition_bench")
    out = os.path.abspath(args.out or os.path.join(build, "worker-scaling"))
    os.makedirs(out, exist_ok=True)
    pages = os.path.abspath(args.pages) if args.pages else speed_pages(build, out)
    sets = make_sets(pages, out)
    print("load average before: %s, cores %s" % (load(), args.cores))
    table = {}
    for name, folder in sets.items():
        for workers in WORKERS:
            runs = []
            for _ in range(args.runs):
                runs += run_bench(bench, folder, workers, args.cores)[1:]
            table[(name, workers)] = runs
    print("load average after: %s" % load())
    print()
    print("| workers | 12 pages | processor time | 12 even pages | processor time | faults a page (mixed, even) |")
    print("|---|---|---|---|---|---|")
    for workers in WORKERS:
        mixed = table[("mixed", workers)]
        even = table[("even", workers)]
        print("| %d | %s s | %s s | %s s | %s s | %.0f, %.0f |" % (
            workers, span([r[0] for r in mixed]), span([r[1] for r in mixed]), span([r[0] for r in even]),
            span([r[1] for r in even]), max(r[2] for r in mixed), max(r[2] for r in even)))
    print()
    for name in sets:
        one = [r[0] for r in table[(name, 1)]]
        for workers in WORKERS[1:]:
            many = [r[0] for r in table[(name, workers)]]
            ratios = sorted([min(one) / min(many), max(one) / max(many)])
            print("%s: %d workers %.2f - %.2f times as fast as one (least times, most times)" % (
                name, workers, ratios[0], ratios[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
