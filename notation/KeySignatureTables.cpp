/*
 * Works out from a key's kind and count where its accidentals stand, how much room it takes and
 * which command names it, using constant tables and no stored state. The step tables and the clef
 * rows list accidentals in the order they enter, so one index serves both. PlanKeyDrawing and
 * KeyWidth both take their naturals from KeyNaturalCount, so what is drawn and the room kept for
 * it follow one rule.
 */
#include "notation/KeySignatureTables.h"

#include <algorithm>

#include "editing/undo/CommandIds.h"
#include "notation/ClefKinds.h"

namespace {

constexpr int32_t kSharpSteps[kMaxKeyAccidentals] = {3, 0, 4, 1, 5, 2, 6};
// The sharps order read backwards.
constexpr int32_t kFlatSteps[kMaxKeyAccidentals] = {6, 2, 5, 1, 4, 0, 3};

struct TKeyRows {
  int32_t sharps[kMaxKeyAccidentals];
  int32_t flats[kMaxKeyAccidentals];
};

constexpr TKeyRows kTreble = {{8, 5, 9, 6, 3, 7, 4}, {4, 7, 3, 6, 2, 5, 1}};
// Offsets count lines and spaces from the bottom line, so the seventh flat, at -1, sits just below
// the staff.
constexpr TKeyRows kBass = {{6, 3, 7, 4, 1, 5, 2}, {2, 5, 1, 4, 0, 3, -1}};
constexpr TKeyRows kMezzoSoprano = {{5, 2, 6, 3, 7, 4, 8}, {8, 4, 7, 3, 6, 2, 5}};
constexpr TKeyRows kAlto = {{7, 4, 8, 5, 9, 6, 3}, {3, 6, 2, 5, 1, 4, 0}};
constexpr TKeyRows kTenor = {{2, 6, 3, 7, 4, 8, 5}, {5, 8, 4, 7, 3, 6, 2}};

const TKeyRows& RowsForClef(int32_t clefKind) {
  switch (clefKind) {
    case kClefBass:
    case kClefBassOctaveUp:
    case kClefBassOctaveDown: return kBass;
    case kClefMezzoSoprano: return kMezzoSoprano;
    case kClefAlto: return kAlto;
    case kClefTenor: return kTenor;
    default: return kTreble;
  }
}

// Counts are stored as bytes; only seven accidentals exist.
int32_t HeldCount(int32_t count) { return std::clamp(count, 0, kMaxKeyAccidentals); }

}  // namespace

int32_t SignedKey(const TKey& key) {
  if (key.kind == kKeyKindSharps) return key.count;
  if (key.kind == kKeyKindFlats) return -key.count;
  return 0;
}

int32_t KeyAccidentalStep(int32_t kind, int32_t index) {
  const int32_t i = std::clamp(index, 0, kMaxKeyAccidentals - 1);
  return kind == kKeyKindSharps ? kSharpSteps[i] : kFlatSteps[i];
}

bool ClefShowsKey(int32_t clefKind) { return clefKind != kClefPercussion && clefKind != kClefTablature; }

int32_t KeyAccidentalOffset(int32_t clefKind, int32_t kind, int32_t index) {
  const TKeyRows& rows = RowsForClef(clefKind);
  const int32_t i = std::clamp(index, 0, kMaxKeyAccidentals - 1);
  return kind == kKeyKindFlats ? rows.flats[i] : rows.sharps[i];
}

int32_t KeyNaturalCount(const TKey* previous, const TKey& key) {
  if (!previous) return 0;
  if (previous->kind != key.kind) return previous->count;
  return std::max(previous->count - key.count, 0);
}

int32_t KeyWidth(int32_t unit, const TKey* previous, const TKey& key, bool countNaturals) {
  if (countNaturals && previous && previous->kind == key.kind && previous->count == key.count) return 0;
  const int32_t naturals = countNaturals ? KeyNaturalCount(previous, key) : 0;
  // With a unit of 10, two sharps after five sharps take 10 × (2 + 3) + 5 = 55.
  return unit * (key.count + naturals) + unit / 2;
}

// Writes only the slots of the key's own steps; the others keep their values, so the caller must
// pass a cleared table. Two sharps set steps 3 and 0, that is slots 3, 10, 17 and so on, and 0, 7,
// 14 and so on.
void FillKeyAlterations(const TKey& key, TAlterationTable& table) {
  const int8_t alteration = key.kind == kKeyKindSharps ? 1 : -1;
  for (int32_t i = 0; i < HeldCount(key.count); ++i) {
    const int32_t step = KeyAccidentalStep(key.kind, i);
    for (int32_t slot = step; slot < kAlterationSlots; slot += 7) table[static_cast<size_t>(slot)] = alteration;
  }
}

uint32_t KeyCommandId(const TKey& key) {
  if (key.count <= 0 || key.count > kMaxKeyAccidentals) return cmd::kToolKeys.first;
  // Sharps take first + 1 to first + 7 and flats the seven after them: three flats give first +
  // 10.
  const uint32_t flatsBase = cmd::kToolKeys.first + kMaxKeyAccidentals;
  return (key.kind == kKeyKindFlats ? flatsBase : cmd::kToolKeys.first) + static_cast<uint32_t>(key.count);
}

TKeyDrawing PlanKeyDrawing(int32_t clefKind, const TKey* previous, const TKey& key, bool drawNaturals) {
  TKeyDrawing drawing;
  drawing.accidentalKind = key.kind;
  if (!ClefShowsKey(clefKind)) return drawing;
  if (drawNaturals && previous) {
    const int32_t naturals = KeyNaturalCount(previous, key);
    // Within one kind the accidentals dropped are the last to enter: going from four sharps to two
    // cancels indices 2 and 3.
    const int32_t first = previous->kind == key.kind ? key.count : 0;
    for (int32_t i = first; i < first + naturals && i < kMaxKeyAccidentals; ++i)
      drawing.naturals.push_back(KeyAccidentalOffset(clefKind, previous->kind, i));
  }
  for (int32_t i = 0; i < HeldCount(key.count); ++i)
    drawing.accidentals.push_back(KeyAccidentalOffset(clefKind, key.kind, i));
  return drawing;
}
