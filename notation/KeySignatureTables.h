#pragma once
// Key signatures as tables: the order in which sharps and flats enter, where
// each stands on the staff under each clef, the naturals that cancel the key
// before, the room a key takes, and the palette command that names it.

#include <array>
#include <cstdint>
#include <vector>

#include "import/speller/SpellKey.h"

constexpr int32_t kMaxKeyAccidentals = 7;
// 11 octaves of 7 diatonic steps; index = 7 × octave + step.
constexpr int kAlterationSlots = 77;
using TAlterationTable = std::array<int8_t, kAlterationSlots>;

// A key as a key signature stores it: kind 0x80 sharps, 0x20 flats, else none.
struct TKey {
  int32_t kind = 0;
  int32_t count = 0;
};

// +count for sharps, -count for flats, 0 otherwise.
int32_t SignedKey(const TKey& key);
// The diatonic step (0 = C) of the index-th accidental: the sharps order for
// kind 0x80, the flats order for any other kind.
int32_t KeyAccidentalStep(int32_t kind, int32_t index);
// The row of a clef has positions for the key's accidentals; percussion and
// tablature clefs draw none.
bool ClefShowsKey(int32_t clefKind);
// Offset from the bottom line of the index-th accidental under a clef (the
// octave clefs use their plain clef's row, any kind without a row the treble
// one): the flats row for kind 0x20, the sharps row otherwise.
int32_t KeyAccidentalOffset(int32_t clefKind, int32_t kind, int32_t index);

// Naturals drawn to cancel the previous key (none when there is none): all
// of a key of another kind, else as many as the count drops.
int32_t KeyNaturalCount(const TKey* previous, const TKey& key);
// No room for a key that repeats the previous one when naturals are
// counted; otherwise unit × (count + naturals) + unit / 2.
int32_t KeyWidth(int32_t unit, const TKey* previous, const TKey& key, bool countNaturals);
// Every octave's entry of the key's steps becomes +1 (sharps) or -1.
void FillKeyAlterations(const TKey& key, TAlterationTable& table);
// The palette command of the key; a count of 0 or above 7 is C major.
uint32_t KeyCommandId(const TKey& key);

// What is drawn for a key: the naturals first, at the previous key's
// accidental offsets, then the key's own accidentals.
struct TKeyDrawing {
  std::vector<int32_t> naturals;
  int32_t accidentalKind = 0;  // the key's kind
  std::vector<int32_t> accidentals;
};
TKeyDrawing PlanKeyDrawing(int32_t clefKind, const TKey* previous, const TKey& key, bool drawNaturals);
