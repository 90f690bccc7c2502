// The slurs, trill lines, tuplets and ties of a NIFF import.

#include <algorithm>
#include <memory>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffScoreBuilder.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

constexpr int32_t kMeasureEnd = CMeasureChunk::kMaxPosition;

// Null for a missing chord, a chord without a column or a column without a measure. A measure from
// here therefore proves that the chord itself is not null, and the callers rely on that when they
// dereference it.
CMeasure* MeasureOf(const CStemChunk* chord) {
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  return column ? column->GetMeasure() : nullptr;
}

// Span ends stand one position outside the chord's column, so that the span encloses it: a chord
// at 100 gives 99 and 101. At the edges of the measure the result is held inside it, so a chord at
// 0 gives 0 and 1.
int32_t Before(const CStemChunk& chord) { return std::max(chord.GetColumnPosition() - 1, 0); }
int32_t After(const CStemChunk& chord) { return std::min(chord.GetColumnPosition() + 1, kMeasureEnd); }

}  // namespace

void CNiffScoreBuilder::CreateSlur(CStemChunk* first, CStemChunk* last, int32_t side, bool hidden) {
  CMeasure* start = MeasureOf(first);
  CMeasure* end = MeasureOf(last);
  if (!m_transaction || !start || !end) return;
  // A slur whose end comes before its start is no slur.
  const int32_t startColumn = start->GetColumnIndex();
  const int32_t endColumn = end->GetColumnIndex();
  // Within one measure the widened positions are compared, so a slur from a chord to itself
  // passes: at 500 it runs from 499 to 501.
  if (endColumn < startColumn || (endColumn == startColumn && After(*last) < Before(*first))) return;
  // The leading colons select the free function; without them the name would find this method.
  CSlurChunkData* slur = ::CreateSlur(*m_transaction, start, Before(*first), end, After(*last));
  if (!slur) return;
  // Only 1, below, gives true; every other value counts as above.
  slur->SetSide(*m_transaction, side == 1);
  slur->SetHidden(hidden);
}

void CNiffScoreBuilder::CreateTrill(int32_t startX, int32_t endX, uint8_t accidental, bool hidden) {
  int32_t startPosition = 0;
  int32_t endPosition = 0;
  CMeasure* start = m_transaction ? MeasureAt(startX, startPosition) : nullptr;
  // The end is looked up only if the start was found, so the single test of end also covers a
  // missing start or transaction. An end past the last measure is moved to the end of the system
  // by SpanEndAt.
  CMeasure* end = start ? SpanEndAt(endX, endPosition) : nullptr;
  if (!end) return;
  const int32_t startColumn = start->GetColumnIndex();
  const int32_t endColumn = end->GetColumnIndex();
  if (endColumn < startColumn || (endColumn == startColumn && endPosition < startPosition)) return;
  CTrillChunkData* trill = CreateTrillSpan(*m_transaction, start, startPosition, end, endPosition);
  if (!trill) return;
  trill->SetAccidental(accidental);
  trill->SetHidden(hidden);
}

// The tuplet first encloses a single chord, and ExtendTuplet stretches it as later chords arrive.
// Both counts must be positive.
void CNiffScoreBuilder::CreateTuplet(int32_t identifier, CStemChunk* chord, int32_t actual, int32_t normal,
                                     bool bracket) {
  CMeasure* measure = MeasureOf(chord);
  if (!m_transaction || !measure || actual <= 0 || normal <= 0) return;
  CTupletChunkData* tuplet = CreateTupletSpan(*m_transaction, measure, Before(*chord), measure, After(*chord));
  if (!tuplet) return;
  tuplet->SetNumbers(actual, normal, CTupletChunkData::StandardTupletText(actual, normal));
  tuplet->SetVoice(chord->GetVoice());
  tuplet->SetHidden(!bracket);
  tuplet->RelinkAnchors();
  // The map is how ExtendTuplet finds the tuplet again. An identifier used a second time points to
  // the newer tuplet from then on, while the older one stays in the score.
  m_tuplets[identifier] = tuplet;
  if (CStaff* staff = measure->GetStaff()) staff->FixSpanLinks();
}

// Moves only the end marker, and only to the right. A tuplet opened on a chord at 100 ends at 101;
// a next chord at 300 moves that to 301, and a chord already inside changes nothing. An unknown
// identifier is ignored.
void CNiffScoreBuilder::ExtendTuplet(int32_t identifier, CStemChunk* chord) {
  const auto found = m_tuplets.find(identifier);
  CMeasure* measure = MeasureOf(chord);
  if (!m_transaction || found == m_tuplets.end() || !measure) return;
  CTupletChunkData* tuplet = found->second;
  CLongChunkEnd* end = tuplet->GetEndMarker();
  // A bracket reaches the chords of its own measure only.
  if (!end || end->GetMeasure() != measure || end->GetPosition() >= After(*chord)) return;
  // The step names a marker in its measure, so it applies.
  m_transaction->Perform(std::make_unique<COpMeasureChunkMove>(end, After(*chord)));
  // The end now stands elsewhere, so the anchors and the staff's span links are renewed just as at
  // creation.
  tuplet->RelinkAnchors();
  if (CStaff* staff = measure->GetStaff()) staff->FixSpanLinks();
}

// The two flags change places in the call below: hidden goes first, then below. Both are bool, so
// the compiler would not notice a mix-up.
void CNiffScoreBuilder::TieToNext(CNoteChunk* note, bool below, bool hidden) {
  // A note with no next note to tie to is left untied.
  if (m_transaction && note) (void)note->TieToNextNote(*m_transaction, hidden, below);
}
