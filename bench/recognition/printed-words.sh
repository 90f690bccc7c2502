#!/usr/bin/env bash
# Prints pages of words with MuseScore 3 in its default fonts (a title, a
# composer, a verse of one word a bar, italic words of expression over every
# other bar), makes them 1-bit at 300 dpi, and counts the words the
# recogniser reads right on them (recognition_accuracy's PrintedWords case).
#
# Usage: bench/recognition/printed-words.sh BUILD DIR
#   BUILD  a build folder holding bench/recognition/recognition_accuracy
#   DIR    where the pages and their words go
set -euo pipefail

[[ $# -eq 2 ]] || { sed -n '2,10p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
dir=$2
mkdir -p "$dir"

# page title | composer | verse | words of expression; a syllable sung on
# into the next ends with a hyphen, its follower starts with one
pages=(
  "Evening Hymn|Emma Merriment|Evening memory gentle summer come home time me sweet tree dream moment where heaven seem remember|dim.|cresc.|espressivo|legato|dolce|morendo|sempre|rit."
  "The Merry Miller|James Redmond|Merry men came over the meadow and sang of the morning free in the green meadows|mf cantabile|poco rit.|a tempo|smorzando|meno mosso|molto espressivo|tempo primo|dim. e rit."
  "Winter Lament|Helen Bennett|Gentle echoes whisper seven melodies remain never ending tender embers glimmer over empty meadows here|Andante|sempre legato|semplice|calmando|tranquillo|con moto|mezza voce|perdendosi"
  "Lullaby of the Quiet Valley|Margaret Ashworth|Sleep- -ing gent- -ly dar- -ling lit- -tle one, the mor- -ning will bring flow- -ers bright|Allegretto grazioso|rall.|a piacere|sotto voce|ritenuto|animato|lusingando|con fuoco"
)

for i in "${!pages[@]}"; do
  IFS='|' read -r title composer verse rest <<<"${pages[$i]}"
  name="$dir/words-$((i + 1))"
  python3 - "$name" "$title" "$composer" "$verse" "$rest" <<'PY'
import html, sys
name, title, composer, verse, rest = sys.argv[1:6]
lyrics = verse.split()
words = rest.split('|') if rest else []
out = ['<?xml version="1.0" encoding="UTF-8"?>', '<score-partwise version="3.1">',
       f'<work><work-title>{html.escape(title)}</work-title></work>',
       f'<identification><creator type="composer">{html.escape(composer)}</creator></identification>',
       '<part-list><score-part id="P1"><part-name></part-name></score-part></part-list><part id="P1">']
steps = 'CDEFGAB'
used = []
for i, w in enumerate(lyrics):
    out.append(f'<measure number="{i + 1}">')
    if i == 0:
        out.append('<attributes><divisions>1</divisions><key><fifths>0</fifths></key>'
                   '<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>')
    elif i % 4 == 0:
        out.append('<print new-system="yes"/>')
    if i % 2 == 1 and words:
        e = words[(i // 2) % len(words)]
        used.append(e)
        out.append('<direction placement="above"><direction-type>'
                   f'<words font-style="italic">{html.escape(e)}</words></direction-type></direction>')
    syllabic = {(False, False): 'single', (False, True): 'begin', (True, True): 'middle', (True, False): 'end'}[
        (w.startswith('-'), w.endswith('-'))]
    out.append(f'<note><pitch><step>{steps[(i * 3) % 7]}</step><octave>5</octave></pitch><duration>4</duration>'
               f'<type>whole</type><lyric number="1"><syllabic>{syllabic}</syllabic><text>{html.escape(w.strip("-"))}</text></lyric></note>')
    out.append('</measure>')
out.append('</part></score-partwise>')
open(name + '.xml', 'w').write('\n'.join(out))
with open(name + '.words', 'w') as f:
    f.write(f'title {title}\ncomposer {composer}\n')
    for w in lyrics: f.write(f'lyric {w.strip("-")}\n')
    for e in used: f.write(f'words {e}\n')
PY
  QT_QPA_PLATFORM=offscreen mscore3 -r 300 -o "$name.png" "$name.xml" >/dev/null 2>&1
  convert "$name-1.png" -background white -flatten -colorspace gray -threshold 50% -type bilevel \
    -compress group4 "$name.tif"
  rm -f "$name"-*.png
done

VARENTOLIO_WORD_PAGES=$dir "$build/bench/recognition/recognition_accuracy" --gtest_filter='PrintedWords.*'
