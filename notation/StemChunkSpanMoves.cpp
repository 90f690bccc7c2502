// Moving the markers of the lines anchored at a chord's column with it.

#include <memory>
#include <vector>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/All8ChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"

namespace {

// A line anchored at chords: whether it starts (ends) at the column, and how
// many chords it holds.
struct TAnchoredLine {
  CLongChunkData* span;
  bool starts;
  bool ends;
  size_t chords;
  bool keepOwnStart;
};

TAnchoredLine DynamicsLineOf(CDynamicsChunkData* span, const CVerticalEventChunk* column) {
  std::vector<CStemChunk*> chords;
  span->GetChords(chords);
  return {span, span->StartsAtColumn(column), span->EndsAtColumn(column), chords.size(), true};
}

TAnchoredLine TrillLineOf(CTrillChunkData* trill, const CVerticalEventChunk* column) {
  return {trill, trill->StartsAtColumn(column), trill->EndsAtColumn(column), trill->GetChords().size(), false};
}

TAnchoredLine OctaveLineOf(CAll8ChunkData* line, const CVerticalEventChunk* column) {
  const auto& chords = line->GetChords();
  return {line, !chords.empty() && chords.front()->GetColumn() == column,
          !chords.empty() && chords.back()->GetColumn() == column, chords.size(), true};
}

std::vector<TAnchoredLine> LinesAt(const CStemChunk& chord) {
  const CVerticalEventChunk* column = chord.GetColumn();
  std::vector<TAnchoredLine> lines;
  if (!column) return lines;
  for (CDynamicsChunkData* span : chord.GetDynamicsSpans()) lines.push_back(DynamicsLineOf(span, column));
  for (CAll8ChunkData* line : chord.GetOctaveLines()) lines.push_back(OctaveLineOf(line, column));
  for (CTrillChunkData* trill : chord.GetTrillLines()) lines.push_back(TrillLineOf(trill, column));
  return lines;
}

void MoveMarker(CLongChunkEnd& marker, CMeasure& measure, int32_t position, CEditTransaction* transaction) {
  if (IsRecording(transaction)) {
    if (marker.GetMeasure() != &measure) {
      (void)transaction->Execute(std::make_unique<COpMeasureChunkChangeMeasure>(&marker, &measure));
    }
    (void)transaction->Execute(std::make_unique<COpMeasureChunkMove>(&marker, position));
    return;
  }
  if (marker.GetMeasure() != &measure) (void)marker.Attach(&measure);
  marker.SetPosition(position);
  measure.SortChunks();
}

// The rule both directions share; ends is true for end markers.
void MoveMarkers(const CStemChunk& chord, CEditTransaction* transaction, int32_t position, bool force, bool keep,
                 bool ends) {
  CMeasure* measure = chord.GetMeasure();
  if (!measure) return;
  for (const TAnchoredLine& line : LinesAt(chord)) {
    if (ends ? !line.ends : !line.starts) continue;
    CLongChunkEnd* marker = ends ? line.span->GetEndMarker() : line.span->GetStartMarker();
    if (!marker || !(force || marker->GetMeasure() == measure)) continue;
    const bool keeps = keep || (!ends && line.keepOwnStart && line.chords <= 1);
    const bool inPlace = ends ? marker->GetPosition() >= position : marker->GetPosition() <= position;
    if (keeps && marker->GetMeasure() == measure && inPlace) continue;
    MoveMarker(*marker, *measure, position, transaction);
    line.span->RebuildSegments();
  }
}

}  // namespace

void CStemChunk::MoveSpanEnds(CEditTransaction* transaction, int32_t position, bool force, bool keep) {
  MoveMarkers(*this, transaction, position, force, keep, true);
}

void CStemChunk::MoveSpanStarts(CEditTransaction* transaction, int32_t position, bool force, bool keep) {
  MoveMarkers(*this, transaction, position, force, keep, false);
}
