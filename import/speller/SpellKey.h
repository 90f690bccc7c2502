#pragma once
// Spelling of a MIDI key in a key signature: which staff step, octave and
// accidental a note of that key is written with. Shared by the conversion of
// MIDI into notation and by the renotation of note heads, so both spell alike.

// Key kinds of a key signature; any other kind reads as no key.
constexpr int kKeyKindFlats = 0x20;
constexpr int kKeyKindSharps = 0x80;

// Accidental codes of a note head that the speller can ask for.
constexpr int kAccidentalNone = 0;
constexpr int kAccidentalFlat = 0x20;
constexpr int kAccidentalDoubleFlat = 0x30;
constexpr int kAccidentalSharp = 0x80;
constexpr int kAccidentalDoubleSharp = 0xC0;

struct TSpelledKey {
  int step = 0;        // 0 to 6 for C to B
  int octave = 0;      // octave × 7 + step is the diatonic step
  int accidental = 0;  // one of the kAccidental codes
};

// Spells key (a MIDI key, octave shifts already removed) in a key of keyKind
// with keyCount sharps or flats. The written note always sounds key:
// octave × 12 + natural pitch of step + alteration of accidental == key, so a
// B sharp or C flat lies in the octave next to key / 12, and key 0 spelled B
// sharp has octave -1. Any key is accepted (keys outside 0 to 127 give octaves
// outside 0 to 10); a keyCount outside 0 to 7 is held to that range.
TSpelledKey SpellKey(int key, int keyKind, int keyCount);
