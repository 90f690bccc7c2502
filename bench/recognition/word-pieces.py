#!/usr/bin/env python3
"""Writes MusicXML pieces of words for the words benchmark, each set in a
text face of its own: a title block (title, composer, lyricist),
a verse of one syllable a note, words of expression over the staff, and the
music signs that lie near words on a printed page (hairpins, fermatas,
dynamics, pedal marks), which must give no word.

Usage: bench/recognition/word-pieces.py DIR
  then: bench/recognition/truth-words.py BUILD --pieces DIR -v

The faces are those Debian packages give (fonts-freefont, fonts-dejavu,
fonts-liberation, fonts-texgyre, fonts-linuxlibertine, fonts-ebgaramond,
fonts-urw-base35); a face the engraver cannot find is printed in its
default, so the page says less than its name.
"""
import html
import os
import sys

# name, face, title, composer, lyricist, verse, words of expression
PIECES = [
    ("free-serif", "FreeSerif", "29 - LA CUCARACHA", "Traditional", "Words: anonymous",
     "La cu- -ca- -ra- -cha ya no pue- -de ca- -mi- -nar por- -que no tie- -ne",
     ["Allegro", "dolce", "cresc.", "a tempo"]),
    ("dejavu-serif", "DejaVu Serif", "Evening Hymn", "Emma Merriment", "Text: John Ellerton",
     "Evening memory gentle summer come home time me sweet tree dream moment where heaven seem remember",
     ["Andante", "dim.", "legato", "rit."]),
    ("dejavu-sans", "DejaVu Sans", "The Merry Miller", "James Redmond", "Words by Mary Field",
     "Merry men came over the meadow and sang of the morning free in the green meadows",
     ["Moderato", "poco rit.", "meno mosso", "sempre"]),
    ("texgyre-termes", "TeX Gyre Termes", "Winter Lament", "Helen Bennett", "Poem by Ruth Hale",
     "Gentle echoes whisper seven melodies remain never ending tender embers glimmer over empty meadows here",
     ["Lento", "calmando", "tranquillo", "con moto"]),
    ("texgyre-pagella", "TeX Gyre Pagella", "Lullaby of the Valley", "Margaret Ashworth",
     "Lyrics: Anne Blake",
     "Sleep- -ing gent- -ly dar- -ling lit- -tle one the mor- -ning will bring flow- -ers bright",
     ["Allegretto", "rall.", "sotto voce", "animato"]),
    ("texgyre-schola", "TeX Gyre Schola", "Autumn Fields", "Thomas Whitfield", "Verse by Clara Moss",
     "Golden fields of barley bending under skies of amber light where the swallows gather",
     ["Larghetto", "espressivo", "morendo", "sempre legato"]),
    ("libertine", "Linux Libertine O", "Song of the Harbour", "William Thorne", "Words: Peter Quill",
     "Haul away the anchor boys the wind is rising fast and we must sail before the tide",
     ["Vivace", "marcato", "subito", "molto"]),
    ("ebgaramond", "EB Garamond", "The Quiet River", "Charlotte Lindqvist", "Text: Ida Marsh",
     "Quiet river flowing slowly through the valley in the night beneath the silver moon",
     ["Adagio", "semplice", "perdendosi", "calando"]),
    ("nimbus-roman", "Nimbus Roman", "Morning Prayer", "Frederick Hall", "Words by Jane Irving",
     "Morning light is breaking over hills and waters wide and all the world is waking",
     ["Grave", "sostenuto", "pesante", "allargando"]),
    ("c059", "C059", "Dance of the Reapers", "Nikolai Varga", "Text: Olga Petrova",
     "Swing the sickle reap the grain dance around the fire again sing until the stars",
     ["Presto", "leggiero", "scherzando", "stringendo"]),
]

STEPS = "CDEFGAB"


def piece(face, title, composer, lyricist, verse, words):
    lyrics = verse.split()
    font = html.escape(face)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<score-partwise version="3.1">',
           '<defaults><page-layout><page-height>1683</page-height><page-width>1190</page-width></page-layout>'
           '<word-font font-family="%s" font-size="10"/><lyric-font font-family="%s" font-size="11"/></defaults>'
           % (font, font)]

    def credit(x, y, justify, valign, size, text):
        out.append('<credit page="1"><credit-words default-x="%d" default-y="%d" justify="%s" valign="%s" '
                   'font-size="%d" font-family="%s">%s</credit-words></credit>'
                   % (x, y, justify, valign, size, font, html.escape(text)))

    credit(595, 1626, "center", "top", 22, title)
    # The engraver sets a subtitle's credit over its title's: the block
    # prints title, composer and lyricist only.
    credit(1133, 1500, "right", "bottom", 12, composer)
    credit(57, 1500, "left", "bottom", 12, lyricist)
    out.append('<part-list><score-part id="P1"><part-name></part-name></score-part></part-list><part id="P1">')
    for i, w in enumerate(lyrics):
        out.append('<measure number="%d">' % (i + 1))
        if i == 0:
            out.append('<attributes><divisions>1</divisions><key><fifths>0</fifths></key>'
                       '<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>'
                       '</clef></attributes>')
        elif i % 4 == 0:
            out.append('<print new-system="yes"/>')
        # Over every other bar a word of expression, over the others a
        # hairpin; under the staff a dynamics sign or a pedal mark.
        if i % 2 == 0 and words:
            out.append('<direction placement="above"><direction-type><words font-style="italic">%s</words>'
                       '</direction-type></direction>' % html.escape(words[(i // 2) % len(words)]))
        else:
            out.append('<direction placement="above"><direction-type><wedge type="%s"/></direction-type></direction>'
                       % ("crescendo" if i % 4 == 1 else "diminuendo"))
        if i % 4 == 0:
            out.append('<direction placement="below"><direction-type><dynamics><%s/></dynamics></direction-type>'
                       '</direction>' % ("mf", "p", "f")[(i // 4) % 3])
        elif i % 4 == 2:
            out.append('<direction placement="below"><direction-type><pedal type="start"/></direction-type>'
                       '</direction>')
        syllabic = {(False, False): "single", (False, True): "begin", (True, True): "middle",
                    (True, False): "end"}[(w.startswith("-"), w.endswith("-"))]
        fermata = "<notations><fermata type=\"upright\"/></notations>" if i % 4 == 3 else ""
        out.append('<note><pitch><step>%s</step><octave>4</octave></pitch><duration>2</duration><type>half</type>'
                   '%s<lyric number="1"><syllabic>%s</syllabic><text>%s</text></lyric></note>'
                   % (STEPS[(i * 3) % 7], fermata, syllabic, html.escape(w.strip("-"))))
        out.append('<note><rest/><duration>2</duration><type>half</type></note>')
        if i % 2 == 1:
            out.append('<direction><direction-type><wedge type="stop"/></direction-type></direction>')
        if i % 4 == 2:
            out.append('<direction placement="below"><direction-type><pedal type="stop"/></direction-type>'
                       '</direction>')
        out.append('</measure>')
    out.append('</part></score-partwise>')
    return "\n".join(out)


def main():
    if len(sys.argv) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, *fields in PIECES:
        with open(os.path.join(folder, name + ".xml"), "w") as f:
            f.write(piece(*fields))
    return 0


if __name__ == "__main__":
    sys.exit(main())
