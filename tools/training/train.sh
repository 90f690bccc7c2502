#!/bin/sh
# Remakes the nets' weights tables: renders training pages (seeds 1 to
# TRAIN_PAGES) and held-out pages (seeds 1001 on, never trained on) with the
# program's painter, trains each net and checks it through the program's own
# net code, then writes recognition/classifiers/data/NAME.bin and its MANIFEST
# row. Re-running with the same seeds remakes the same examples; name nets to
# train only those.
#
#   tools/training/train.sh [NET...]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build/test}
work=${WORK:-$root/build/training}
train_pages=${TRAIN_PAGES:-80}
heldout_pages=${HELDOUT_PAGES:-20}
"$root/tools/training/install-deps.sh"
cmake --build "$build" -j "${JOBS:-2}" --target render_examples
renderer=$build/tests/render_examples
export ASAN_OPTIONS=detect_leaks=0
half=$((train_pages / 2))
mkdir -p "$work/a" "$work/b" "$work/heldout-a" "$work/heldout-b"
[ -f "$work/a/done" ] || { "$renderer" "$work/a" 1 "$half" && touch "$work/a/done"; } &
[ -f "$work/b/done" ] || { "$renderer" "$work/b" $((half + 1)) "$train_pages" && touch "$work/b/done"; } &
wait
mkdir -p "$work/glyphs" "$work/glyphs-heldout" "$work/marks" "$work/marks-heldout"
[ -f "$work/marks/done" ] || { "$renderer" --marks "$work/marks" 1 "$half" && touch "$work/marks/done"; } &
[ -f "$work/marks-heldout/done" ] || { "$renderer" --marks "$work/marks-heldout" 1001 1010 && touch "$work/marks-heldout/done"; } &
wait
# The marks pages of an older run still held the numbers and semicircle nets'
# examples, framed as those nets' callers no longer frame them.
rm -f "$work"/marks*/timeSignNumbersNet.bin "$work"/marks*/semicircleTimeSignNet.bin
mkdir -p "$work/timesigns-a" "$work/timesigns-b" "$work/timesigns-heldout"
quarter=$((half / 2))
[ -f "$work/timesigns-a/done" ] || { "$renderer" --time-signs "$work/timesigns-a" 1 "$quarter" && touch "$work/timesigns-a/done"; } &
[ -f "$work/timesigns-b/done" ] || { "$renderer" --time-signs "$work/timesigns-b" $((quarter + 1)) "$half" && touch "$work/timesigns-b/done"; } &
wait
[ -f "$work/timesigns-heldout/done" ] || { "$renderer" --time-signs "$work/timesigns-heldout" 1001 1010 && touch "$work/timesigns-heldout/done"; }
mkdir -p "$work/signs" "$work/signs-heldout" "$work/symbols" "$work/symbols-heldout"
[ -f "$work/symbols/done" ] || { "$renderer" --symbols "$work/symbols" 1 24 && touch "$work/symbols/done"; } &
[ -f "$work/symbols-heldout/done" ] || { "$renderer" --symbols "$work/symbols-heldout" 1001 1006 && touch "$work/symbols-heldout/done"; } &
wait
[ -f "$work/signs/done" ] || { "$renderer" --signs "$work/signs" 1 "$half" && touch "$work/signs/done"; } &
[ -f "$work/signs-heldout/done" ] || { "$renderer" --signs "$work/signs-heldout" 1001 1010 && touch "$work/signs-heldout/done"; } &
wait
mkdir -p "$work/chords-a" "$work/chords-b" "$work/chords-heldout"
[ -f "$work/chords-a/done" ] || { "$renderer" --chords "$work/chords-a" 1 "$quarter" && touch "$work/chords-a/done"; } &
[ -f "$work/chords-b/done" ] || { "$renderer" --chords "$work/chords-b" $((quarter + 1)) "$half" && touch "$work/chords-b/done"; } &
wait
[ -f "$work/chords-heldout/done" ] || { "$renderer" --chords "$work/chords-heldout" 1001 1010 && touch "$work/chords-heldout/done"; }
[ -f "$work/glyphs/done" ] || { "$renderer" --glyphs "$work/glyphs" 1 "$half" && touch "$work/glyphs/done"; } &
[ -f "$work/glyphs-heldout/done" ] || { "$renderer" --glyphs "$work/glyphs-heldout" 1001 1010 && touch "$work/glyphs-heldout/done"; } &
wait
held=$((heldout_pages / 2))
[ -f "$work/heldout-a/done" ] || { "$renderer" "$work/heldout-a" 1001 $((1000 + held)) && touch "$work/heldout-a/done"; } &
[ -f "$work/heldout-b/done" ] || { "$renderer" "$work/heldout-b" $((1001 + held)) $((1000 + heldout_pages)) && touch "$work/heldout-b/done"; } &
wait
nets=""
[ $# -gt 0 ] && nets="--nets $*"
# shellcheck disable=SC2086
/usr/bin/python3 "$root/tools/training/train_nets.py" --train "$work/a" "$work/b" "$work/glyphs" "$work/marks" "$work/timesigns-a" "$work/timesigns-b" "$work/signs" "$work/symbols" "$work/chords-a" "$work/chords-b" \
  --heldout "$work/heldout-a" "$work/heldout-b" "$work/glyphs-heldout" "$work/marks-heldout" "$work/timesigns-heldout" "$work/signs-heldout" "$work/symbols-heldout" "$work/chords-heldout" \
  --checker "$renderer" --out "$root/recognition/classifiers/data" \
  --seeds-note "1-$train_pages/1001-$((1000 + heldout_pages))" $nets
