#!/usr/bin/env bash
# Makes the held-out pieces of the truth-page benchmark: the demo scores the
# peer engraver's Debian package ships (a fugue for piano, a piano piece,
# a song, a string orchestra and a brass band), which no one here wrote or
# tuned the recogniser on, exported as MusicXML by that engraver.
#
# Usage: bench/recognition/held-out-pieces.sh DIR
#   then: bench/recognition/truth-pages.py BUILD --pieces DIR --out DIR/pages
set -euo pipefail

[[ $# -eq 1 ]] || { sed -n '2,9p' "$0" >&2; exit 2; }
dir=$1
mkdir -p "$dir"
demos=$(ls -d /usr/share/mscore3-*/demos 2>/dev/null | head -1)
[[ -n $demos ]] || { echo "no demo scores: apt-get install musescore3" >&2; exit 1; }
for score in "$demos"/*.mscx "$demos"/*.mscz; do
  [[ -f $score ]] || continue
  name=$(basename "${score%.*}")
  [[ -f "$dir/$name.musicxml" ]] && continue
  QT_QPA_PLATFORM=offscreen mscore3 -o "$dir/$name.musicxml" "$score" >/dev/null 2>&1
done
ls "$dir"/*.musicxml
