// Moving a span's marker: within its measure, into the neighbouring measure
// of the staff, and from an x on the page line.

#include <memory>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiMeasure.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "score/layout/PageLine.h"
#include "score/model/Measure.h"

namespace {

constexpr int32_t kWidth = CMeasureChunk::kMaxPosition;

// The marker goes into the measure, which is shown when it was hidden.
void ChangeMarkerMeasure(CLongChunkEnd& marker, CMeasure& measure, CEditTransaction& transaction) {
  // The step names a marker and a measure of the score, so it applies.
  Change<COpMeasureChunkChangeMeasure>(transaction, &marker, &measure);
  if (!measure.IsVisible()) measure.SetVisible(transaction, true);
}

// Floor division for a positive divisor.
int32_t FloorDiv(int32_t value, int32_t divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

void CLongChunkEnd::MoveToPosition(const CPageLine& line, int32_t position, CEditTransaction& transaction) {
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  if (position < 0 && !line.IsFirstMeasure(measure)) {
    if (CMeasure* previous = measure->GetPrevMeasureInStaff()) {
      ChangeMarkerMeasure(*this, *previous, transaction);
      position = position + kWidth + kWidth * FloorDiv(-1 - position, kWidth);
    } else {
      position = 0;
    }
  } else if (position > kWidth && !line.IsLastMeasure(measure)) {
    if (CMeasure* next = measure->GetNextMeasureInStaff()) {
      ChangeMarkerMeasure(*this, *next, transaction);
      position = position - kWidth - kWidth * FloorDiv(position - (kWidth + 1), kWidth);
    } else {
      position = kWidth;
    }
  }
  if (m_span) {
    const CLongChunkEnd* start = m_span->GetStartMarker();
    const CLongChunkEnd* end = m_span->GetEndMarker();
    if (start == this && end && end->GetMeasure() == GetMeasure() && position > end->GetPosition()) {
      position = end->GetPosition() - 1;
    } else if (end == this && start && start->GetMeasure() == GetMeasure() && position < start->GetPosition()) {
      position = start->GetPosition() + 1;
    }
  }
  // The step names this marker in its measure, so it applies.
  Change<COpMeasureChunkMove>(transaction, this, position);
  if (m_span) m_span->AdjustEnds(transaction);
}

void CLongChunkEnd::MoveToPageX(const CPageLine& line, int32_t x, CEditTransaction& transaction) {
  CMeasure* measure = GetMeasure();
  int32_t columnX = 0;
  if (!measure || !line.FindMeasureAtX(measure, x, columnX)) return;
  const int32_t width = measure->GetColumnContentWidth();
  if (width <= 0) return;
  const int64_t position = static_cast<int64_t>(columnX - measure->GetColumnInset()) * kWidth / width;
  MoveToPosition(line, static_cast<int32_t>(position), transaction);
  if (m_span) m_span->RebuildSegments();
  if (GetMeasure()) {
    if (CMidiMeasure* twin = GetMeasure()->GetMidiMeasure()) twin->SetModified(true);
  }
}
