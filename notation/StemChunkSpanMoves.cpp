// The lines anchored at a chord's column, whose markers follow the column.

#include <algorithm>
#include <vector>

#include "notation/All8ChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"
#include "notation/SpanMarkerMoves.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

TAnchoredSpan DynamicsLineOf(CDynamicsChunkData* span, const CVerticalEventChunk* column) {
  // The list is needed only for its size, the number of chords under the line.
  std::vector<CStemChunk*> chords;
  span->GetChords(chords);
  return {span, span->StartsAtColumn(column), span->EndsAtColumn(column), chords.size(), true, false};
}

TAnchoredSpan TrillLineOf(CTrillChunkData* trill, const CVerticalEventChunk* column) {
  return {trill, trill->StartsAtColumn(column), trill->EndsAtColumn(column), trill->GetChords().size(), false, false};
}

// An octave line has its ends read from its first and last chord. The empty test comes first,
// since front and back may not be called on an empty list.
TAnchoredSpan OctaveLineOf(CAll8ChunkData* line, const CVerticalEventChunk* column) {
  const auto& chords = line->GetChords();
  return {line,         !chords.empty() && chords.front()->GetColumn() == column,
          !chords.empty() && chords.back()->GetColumn() == column,
          chords.size(), true, false};
}

// Slurs keep no list at their chords: they are found from their markers,
// those in the one measure the caller names (a look at that measure alone,
// however many slurs the staff holds), else all of the staff's.
std::vector<CSlurChunkData*> CandidateSlurs(const CStaff& staff, const CMeasure* onlyIn) {
  std::vector<CSlurChunkData*> slurs;
  // Without a measure all spans of the staff are walked, and each stands there itself, so no test
  // for duplicates is made.
  if (!onlyIn) {
    for (CLongChunkData* span : staff.GetSpans()) {
      if (auto* slur = dynamic_cast<CSlurChunkData*>(span)) slurs.push_back(slur);
    }
    return slurs;
  }
  for (const CMeasureChunk* chunk : onlyIn->GetChunks()) {
    // The cheap question comes first, so that ordinary chunks are spared the cast.
    if (!chunk->IsSpanEnd()) continue;
    const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
    auto* slur = marker ? dynamic_cast<CSlurChunkData*>(marker->GetSpan()) : nullptr;
    // A slur with both markers in the measure is met twice.
    if (slur && std::find(slurs.begin(), slurs.end(), slur) == slurs.end()) slurs.push_back(slur);
  }
  return slurs;
}

// Adds the slurs that have this chord among their anchors. A chord without a measure or a staff
// adds none.
void AddSlurs(const CStemChunk& chord, std::vector<TAnchoredSpan>& spans, const CMeasure* onlyIn) {
  const CMeasure* measure = chord.GetMeasure();
  const CStaff* staff = measure ? measure->GetStaff() : nullptr;
  if (!staff) return;
  for (CSlurChunkData* slur : CandidateSlurs(*staff, onlyIn)) {
    const std::vector<CStemChunk*> anchors = slur->CollectAnchors();
    // Finding the chord also proves that the anchor list is not empty, which the calls of front
    // and back below rely on.
    if (std::find(anchors.begin(), anchors.end(), &chord) == anchors.end()) continue;
    const CVerticalEventChunk* column = chord.GetColumn();
    // Columns are compared, not chords, so a slur that starts at another voice's chord in the same
    // column also counts as starting here.
    spans.push_back({slur, anchors.front()->GetColumn() == column, anchors.back()->GetColumn() == column,
                     anchors.size(), true, false});
  }
}

}  // namespace

void CStemChunk::CollectAnchoredSpans(std::vector<TAnchoredSpan>& spans, const CMeasure* onlyIn) const {
  // The base class's spans come first and are kept even when the chord has no column.
  CDurationChunk::CollectAnchoredSpans(spans, onlyIn);
  const CVerticalEventChunk* column = GetColumn();
  if (!column) return;
  for (CDynamicsChunkData* span : m_dynamicsSpans) spans.push_back(DynamicsLineOf(span, column));
  for (CAll8ChunkData* line : m_octaveLines) spans.push_back(OctaveLineOf(line, column));
  for (CTrillChunkData* trill : m_trillLines) spans.push_back(TrillLineOf(trill, column));
  // The measure narrows only the search for slurs here. The dynamics, octave and trill lines come
  // from the chord's own lists whatever measure is named.
  AddSlurs(*this, spans, onlyIn);
}

// The index counts only the slurs anchored at this chord, in the order of the staff's spans. A
// negative index, or one past the last slur, gives null.
CSlurChunkData* CStemChunk::GetSlur(int32_t index) const {
  const CMeasure* measure = GetMeasure();
  const CStaff* staff = measure ? measure->GetStaff() : nullptr;
  if (!staff || index < 0) return nullptr;
  for (CSlurChunkData* slur : CandidateSlurs(*staff, nullptr)) {
    const std::vector<CStemChunk*> anchors = slur->CollectAnchors();
    if (std::find(anchors.begin(), anchors.end(), this) == anchors.end()) continue;
    // The index drops by one for each slur of this chord that is passed, so index 1 skips the
    // first and returns the second.
    if (index-- == 0) return slur;
  }
  return nullptr;
}
