#!/usr/bin/env python3
"""Times of imported MIDI files as the program plays them, held against an
independent reader of the files.

    bench/import/midi-timing.py BUILD FILE.mid... [-v] [--keep DIR]

Each file is converted with `BUILD/zidtool --import-midi IN OUT.zid --played
LOG`, which writes the score, opens it again and plays it through the
program's playback path into a log of note-ons. The file's own note-ons are
read with mido (Debian's python3-mido), their times in milliseconds by the
file's tempo map (or its SMPTE rate); a key struck twice at one tick on one
channel is one note. For every file note the nearest unused
played note-on of its key is taken; a note "on the grid" starts on a
sixteenth of the file's division. Printed per file and in total: notes of the
file, notes kept (a played note-on of the key, on any channel, within a
quarter note of it: each played note-on answers one file note, the nearest
pairs first, so a key struck twice must sound twice), notes on the grid and
how many of them sound within 10 ms, and the conversion's CPU seconds.
"""

import argparse
import bisect
import os
import resource
import subprocess
import sys
import tempfile
import time

try:
    import mido
except ImportError:
    sys.exit("midi-timing.py needs mido: apt-get install python3-mido")

TOLERANCE_MS = 10.0


def file_notes(path):
    """[(ms, tick, key, quarter_ms)] of every note-on with a velocity."""
    midi = mido.MidiFile(path, clip=True)
    division = midi.ticks_per_beat
    raw = bytearray(open(path, "rb").read(14))
    smpte = None
    at = raw.find(b"MThd")
    if at >= 0 and len(raw) >= at + 14 and raw[at + 12] & 0x80:
        frames = 256 - raw[at + 12]
        smpte = (frames if frames != 29 else 29.97) * raw[at + 13]
    events = []
    for track in midi.tracks:
        tick = 0
        for message in track:
            tick += message.time
            if message.type == "set_tempo":
                events.append((tick, 0, message.tempo))
            elif message.type == "note_on" and message.velocity > 0:
                events.append((tick, 1, message.note, message.channel))
    events.sort(key=lambda e: (e[0], e[1]))
    # A channel sounds a key struck twice at one tick once: such doubled
    # note-ons are one note.
    seen = set()
    unique = []
    for event in events:
        if event[1] == 1:
            if event in seen:
                continue
            seen.add(event)
        unique.append(event[:3])
    events = unique
    notes = []
    tempo = 500000
    last_tick = 0
    last_ms = 0.0
    for tick, kind, value in events:
        if smpte:
            ms = tick * 1000.0 / smpte
            quarter = 500.0
        else:
            ms = last_ms + (tick - last_tick) * tempo / 1000.0 / division
            last_tick, last_ms = tick, ms
            quarter = tempo / 1000.0
        if kind == 0:
            tempo = value
        else:
            notes.append((ms, tick, value, quarter))
    sixteenth = max(division // 4, 1) if not smpte else None
    return notes, sixteenth


def played_notes(path):
    by_key = {}
    with open(path) as log:
        for line in log:
            parts = line.split()
            if len(parts) < 3:
                continue
            by_key.setdefault(int(parts[1]), []).append(float(parts[0]))
    for times in by_key.values():
        times.sort()
    return by_key


def match(notes, played, window):
    """For each file note the distance to the played note-on of its key that
    answers it (None when none within window): the nearest first, each
    played note-on answering one note."""
    pairs = []
    for index, (ms, _, key, quarter) in enumerate(notes):
        times = played.get(key, [])
        limit = window(quarter)
        at = bisect.bisect_left(times, ms - limit)
        while at < len(times) and times[at] <= ms + limit:
            pairs.append((abs(times[at] - ms), index, key, at))
            at += 1
    pairs.sort()
    used = set()
    distance = [None] * len(notes)
    for gap, index, key, at in pairs:
        if distance[index] is not None or (key, at) in used:
            continue
        used.add((key, at))
        distance[index] = gap
    return distance


def convert(build, path, keep):
    zid = os.path.join(keep, os.path.basename(path) + ".zid")
    log = os.path.join(keep, os.path.basename(path) + ".played")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.time()
    run = subprocess.run([os.path.join(build, "zidtool"), "--import-midi", path, zid, "--played", log],
                         capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return run, log, cpu, time.time() - started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("files", nargs="+")
    parser.add_argument("-v", action="store_true", help="list the notes on the grid that miss")
    parser.add_argument("--keep", help="folder for the scores and logs (a temporary one otherwise)")
    parser.add_argument("--reuse", action="store_true",
                        help="take the logs an earlier run left in --keep (another build's) instead of converting")
    args = parser.parse_args()
    keep = args.keep or tempfile.mkdtemp(prefix="midi-timing-")
    os.makedirs(keep, exist_ok=True)
    total = {"notes": 0, "kept": 0, "grid": 0, "near": 0, "cpu": 0.0}
    print(f"{'file':40} {'notes':>6} {'kept':>6} {'grid':>6} {'<=10ms':>6} {'%':>6} {'cpu s':>6}")
    for path in args.files:
        name = os.path.basename(path)[:40]
        notes, sixteenth = file_notes(path)
        log = os.path.join(keep, os.path.basename(path) + ".played")
        if args.reuse and os.path.exists(log):
            run, cpu = subprocess.CompletedProcess([], 0, "", ""), 0.0
        else:
            run, log, cpu, _ = convert(args.build, path, keep)
        if run.returncode != 0 or not os.path.exists(log):
            print(f"{name:40} failed ({run.returncode}): {run.stderr.strip()[:200]}")
            total["notes"] += len(notes)
            if sixteenth:
                total["grid"] += sum(1 for n in notes if n[1] % sixteenth == 0)
            continue
        played = played_notes(log)
        kept = match(notes, played, lambda quarter: quarter)
        near = match(notes, played, lambda quarter: TOLERANCE_MS)
        on_grid = [i for i, n in enumerate(notes) if sixteenth is None or n[1] % sixteenth == 0]
        near_count = sum(1 for i in on_grid if near[i] is not None)
        kept_count = sum(1 for d in kept if d is not None)
        total["grid kept"] = total.get("grid kept", 0) + sum(1 for i in on_grid if kept[i] is not None)
        share = 100.0 * near_count / len(on_grid) if on_grid else 100.0
        print(f"{name:40} {len(notes):6} {kept_count:6} {len(on_grid):6} {near_count:6} {share:6.1f} {cpu:6.2f}")
        if args.v:
            for i in on_grid:
                if near[i] is None:
                    ms, tick, key, _ = notes[i]
                    gap = kept[i]
                    print(f"    tick {tick} key {key} at {ms:.1f} ms: "
                          + ("not played" if gap is None else f"off by {gap:.1f} ms"))
        total["notes"] += len(notes)
        total["kept"] += kept_count
        total["grid"] += len(on_grid)
        total["near"] += near_count
        total["cpu"] += cpu
    kept_share = 100.0 * total["kept"] / total["notes"] if total["notes"] else 100.0
    near_share = 100.0 * total["near"] / total["grid"] if total["grid"] else 100.0
    print(f"{'total':40} {total['notes']:6} {total['kept']:6} {total['grid']:6} {total['near']:6} "
          f"{near_share:6.1f} {total['cpu']:6.2f}")
    grid_kept = 100.0 * total.get("grid kept", 0) / total["grid"] if total["grid"] else 100.0
    print(f"kept {kept_share:.2f} % (of the notes on the grid {grid_kept:.2f} %), "
          f"on the grid within {TOLERANCE_MS:.0f} ms {near_share:.2f} %")


if __name__ == "__main__":
    main()
