/*
 * Limits, rounds and converts the numbers of the tempo dialog, matching a base note by its packed
 * beat unit and dots.
 */
#include "formatting/newscore/TempoValues.h"

#include <algorithm>

#include "notation/NoteValue.h"

int TempoBaseNoteItem(int32_t beatUnit, int32_t dots) {
  // A dotted quarter packs to 256 + 4 = 260, item 2; a dotted half gives 259, which is not listed,
  // so item 1 returns.
  const int32_t data = TempoBaseNoteData(beatUnit, dots);
  for (size_t i = 0; i < kTempoBaseNoteData.size(); ++i) {
    if (kTempoBaseNoteData[i] == data) return static_cast<int>(i);
  }
  return kTempoQuarterItem;
}

int32_t TypedTempo(int32_t typed) {
  if (typed < kTempoLowest) return kTempoLowest;
  if (typed > kTempoHighest - 1) return kTempoHighest;
  return typed;
}

int32_t ClampTempo(int32_t value) { return std::clamp(value, kTempoLowest, kTempoHighest); }

// Adding 5 rounds to the nearest ten: 94 gives 9, 95 gives 10.
int32_t TempoSliderPosition(int32_t beatsPerMinute) { return (beatsPerMinute + 5) / 10; }

int32_t ScaleTempoToBaseNote(int32_t beatsPerMinute, int32_t oldUnit, int32_t oldDots, int32_t newUnit,
                             int32_t newDots) {
  // With lengths in the ratio 2 to 3, 120 quarters become (120 * 2 * 2 + 3) / 6 = 80 dotted
  // quarters.
  const int64_t oldLength = NoteValueTicks(oldUnit, oldDots);
  const int64_t newLength = NoteValueTicks(newUnit, newDots);
  // Multiplied first, so that a dotted note's third is not lost.
  const int64_t scaled = (static_cast<int64_t>(beatsPerMinute) * oldLength * 2 + newLength) / (newLength * 2);
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, kTempoLowest, kTempoHighest));
}
