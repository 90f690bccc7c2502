// Staff-wide passes over the rests and chords and over the paste edges:
// stems after recognition, the preparation for a change of form, and the
// span markers left before the first or after the last time column.

#include <vector>

#include "editing/undo/MultiOperation.h"
#include "notation/LongChunkData.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/Tags.h"

void CStaff::UpdateChordStems(CEditTransaction& transaction) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->UpdateChordStems(transaction);
  }
}

void CStaff::PrepareVoicesForConversion() {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->PrepareVoicesForConversion();
  }
}

void CStaff::ProcessEdgeChunks(CEditTransaction& transaction, CRemovedList* removed) {
  // The measures before the first one with a time column hold markers only
  // before any column, as does that measure up to its first column.
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    measure->FixSpanMarkersAtStart(transaction, removed);
    if (measure->FindFirstChunk(tags::kVertical)) break;
  }
  for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it) {
    if (!*it) continue;
    (*it)->FixSpanMarkersAtEnd(transaction, removed);
    if ((*it)->FindLastChunk(tags::kVertical)) break;
  }
}

void CStaff::PushSpanRecreateOps(CMultiOperation& list) {
  const std::vector<CLongChunkData*> spans = m_spans;
  for (CLongChunkData* span : spans) span->PushRecreateOps(list);
}
