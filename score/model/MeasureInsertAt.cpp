// Notes and rests placed at a fraction of the bar: the way imports and
// conversions, which know times rather than positions, fill a measure.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "editing/undo/EditLevel.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/NoteSpellingBatch.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// DecodeMask turns 512, which is bit 9 alone, into code 2 without dots.
constexpr int32_t kWholeRestMask = 512;
constexpr int32_t kNewNotePosition = 0x88000;

// These defaults are what DecodeMask returns for a mask with no bit from 10 down to 2, such as 0
// or 3.
struct TDuration {
  int32_t code = 4;
  int32_t dots = 0;
};

// The highest set bit among 10 to 2 gives the code as 11 minus its number, and the unbroken run of
// set bits directly below it gives the dots. For example, 0x180 has bits 8 and 7 set, so the code
// is 3 with one dot, while 0x140 has a gap after bit 8 and gives code 3 with no dot.
TDuration DecodeMask(int32_t mask) {
  TDuration duration;
  for (int bit = 10; bit >= 2; --bit) {
    if ((mask & (1 << bit)) == 0) continue;
    duration.code = 11 - bit;
    for (int below = bit - 1; below >= 0 && (mask & (1 << below)) != 0; --below) ++duration.dots;
    break;
  }
  return duration;
}

bool IsValidSlot(int32_t voice) { return voice >= 0 && voice < CVerticalEventChunk::kVoiceCount; }

}  // namespace

// The column that starts at the fraction's time, made when missing.
static CVerticalEventChunk* ColumnForFraction(CMeasure& measure, CEditTransaction& transaction, double fraction,
                                              bool fromEnd) {
  // Time is rounded up to a whole unit, so a third of a bar of length 1000 is looked up at 334.
  // The lookup goes by this time, and the position below matters just when a column has to be
  // made.
  const auto time = static_cast<int32_t>(std::ceil(measure.GetBarLength() * fraction));
  if (CVerticalEventChunk* column = measure.FindColumnAtTime(time, fromEnd)) return column;
  const auto position = static_cast<int32_t>(std::trunc(fraction * CMeasureChunk::kMaxPosition));
  CVerticalEventChunk* column =
      CVerticalEventChunk::CreateColumn(transaction, &measure, std::clamp(position, 0, CMeasureChunk::kMaxPosition));
  // The column was created by position alone, so it is given the time that was searched for.
  if (column) column->SetTime(time);
  return column;
}

// Returns null without a note when the voice is out of range, the fraction is not finite, or the
// voice already holds something other than a chord of the same value. With mask 0x180, a note
// joins a chord of code 3 with one dot; an empty voice gets a new chord first.
CNoteChunk* CMeasure::InsertNoteAt(CEditTransaction& transaction, int32_t pitch, double fraction, int32_t mask,
                                   int32_t voice) {
  // The fraction must be finite because ColumnForFraction casts its products to integers, which is
  // undefined for NaN or infinity.
  if (!IsValidSlot(voice) || !std::isfinite(fraction)) return nullptr;
  const TDuration duration = DecodeMask(mask);
  CEditLevel level(transaction, 0);
  CVerticalEventChunk* column = ColumnForFraction(*this, transaction, fraction, true);
  if (!column) return nullptr;
  CDurationChunk* slot = column->GetVoiceChunk(voice);
  auto* chord = DynCast<CStemChunk>(slot);
  const bool sameValue = chord && chord->GetTag() == tags::kStem && chord->GetDurationCode() == duration.code &&
                         chord->GetDots() == duration.dots;
  if (!sameValue) {
    if (slot) return nullptr;
    chord = DynCast<CStemChunk>(CStemChunk::InsertChordInColumn(transaction, column, voice, duration.code));
    if (!chord) return nullptr;
    if (duration.dots > 0) chord->ChangeDots(transaction, duration.dots, false);
  }
  // The note starts at a fixed position and gets its real pitch just below, either from the open
  // batch or directly.
  CNoteChunk* note = CNoteChunk::InsertNote(transaction, chord, kNewNotePosition);
  if (note && m_spellingBatch) {
    m_spellingBatch->AddNote(*note, pitch, transaction);
  } else if (note) {
    note->SetMidiPitch(pitch, transaction);
  }
  return note;
}

// Does nothing when a batch is already open or the measure cannot be batched; in the latter case
// InsertNoteAt keeps setting each pitch at once. Pair it with EndSpellingBatch, which settles the
// collected notes.
void CMeasure::BeginSpellingBatch() {
  if (!m_spellingBatch && CNoteSpellingBatch::CanBatch(*this)) {
    m_spellingBatch = std::make_unique<CNoteSpellingBatch>(*this);
  }
}

void CMeasure::EndSpellingBatch(CEditTransaction& transaction) {
  if (!m_spellingBatch) return;
  // The notes settle while the propagation still waits, then it runs once.
  m_spellingBatch->Settle(transaction);
  // From here on InsertNoteAt sets pitches directly again.
  m_spellingBatch.reset();
  PropagateClefs();
}

// Unlike a note, a rest has nothing to join: an occupied voice gives null, whatever its value.
CDurationChunk* CMeasure::InsertRestAt(CEditTransaction& transaction, double fraction, int32_t mask, int32_t voice) {
  if (!IsValidSlot(voice) || !std::isfinite(fraction)) return nullptr;
  const TDuration duration = DecodeMask(mask);
  CEditLevel level(transaction, 0);
  CVerticalEventChunk* column = ColumnForFraction(*this, transaction, fraction, false);
  if (!column || column->GetVoiceChunk(voice)) return nullptr;
  CDurationChunk* rest = InsertRestInColumn(transaction, column, voice, duration.code);
  if (rest && duration.dots > 0) rest->ChangeDots(transaction, duration.dots, false);
  return rest;
}

// The rest goes into voice 0 of the column at half the bar, and the result is null when that voice
// is taken.
CDurationChunk* CMeasure::InsertWholeBarRest(CEditTransaction& transaction) {
  return InsertRestAt(transaction, 0.5, kWholeRestMask, 0);
}
