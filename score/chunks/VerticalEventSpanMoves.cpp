// A time column's move takes the markers of the spans anchored at it along,
// so that respacing or dragging a column never leaves a slur, a tuplet or a
// line holding other chords than before.

#include <vector>

#include "notation/DurationChunk.h"
#include "notation/SpanMarkerMoves.h"
#include "notation/TempoChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"

void CVerticalEventChunk::CarrySpanMarkers(CEditTransaction& transaction, int32_t position,
                                          std::vector<CLongChunkData*>& moved) {
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  // A span over this column alone keeps a side drawn past it.
  std::vector<TAnchoredSpan> tempo;
  for (CTempoChunkData* span : m_tempoSpans) {
    tempo.push_back({span, span->GetFirstColumn() == this, span->GetLastColumn() == this, span->GetColumns().size(),
                     true, true});
  }
  // The marker on the side the column moves to goes first: slurs find
  // their chords between their markers, which must hold the column
  // throughout.
  const bool right = position > GetPosition();
  for (const bool ends : {right, !right}) {
    const int32_t target = ends ? position + 1 : position - 1;
    for (CDurationChunk* voice : m_voices) {
      if (!voice) continue;
      if (ends) {
        voice->MoveSpanEnds(transaction, target, false, false, &moved);
      } else {
        voice->MoveSpanStarts(transaction, target, false, false, &moved);
      }
    }
    MoveAnchoredMarkers(tempo, *measure, transaction, target, false, false, ends, &moved);
  }
}
