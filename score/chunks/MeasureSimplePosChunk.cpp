/*
 * Adds one vertical code to a measure chunk and lets a single drag change both that code and the
 * horizontal place. The code goes through its own undo step, then the drag works out a position
 * that may lie outside the measure and, if so, hands the chunk to the neighbour before moving it.
 * Loading fills in a default placement, so code read from a file has at least one placement bit.
 */
#include "score/chunks/MeasureSimplePosChunk.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"

namespace {

constexpr int32_t kHandleFree = 7;
constexpr int32_t kHandleShape = 3;
// The hidden byte follows the code from this version on.
constexpr uint16_t kFirstVersionWithHidden = 582;

}  // namespace

void CMeasureSimplePosChunk::SetPitchPosition(CEditTransaction& transaction, int32_t code) {
  // The step names this chunk in its measure, so it applies.
  Change<COpMeasureChunkSimplePosPitch>(transaction, this, code);
}

void CMeasureSimplePosChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureChunk::ReadPayload(reader, context);
  auto code = reader.ReadU32();
  if (reader.GetVersion() >= kFirstVersionWithHidden) SetHidden(reader.ReadU8() != 0);
  // A stored code of 5 becomes 0x08000005; one that has a placement bit is left as it is.
  if ((code & kPlacementBits) == 0) code |= kOwnStaffPlacement;
  m_code = static_cast<int32_t>(code);
}

void CMeasureSimplePosChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU32(static_cast<uint32_t>(m_code));
  writer.WriteU8(IsHidden() ? 1 : 0);
}

void CMeasureSimplePosChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  if (handle.key != kHandleFree) return;
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  SetPitchPosition(transaction, value);
  const int32_t width = measure->GetColumnContentWidth();
  // The result is deliberately not clamped: below 0 or above kMaxPosition it tells that the
  // pointer has left the measure.
  int32_t e = width > 0 ? static_cast<int32_t>(static_cast<int64_t>(x - measure->GetColumnInset()) * kMaxPosition / width)
                        : 0;
  static const std::vector<CMeasure*> kNoMeasures;
  const std::vector<CMeasure*>& reach = handle.row ? handle.row->GetMeasures() : kNoMeasures;
  const bool isFirst = !reach.empty() && reach.front() == measure;
  const bool isLast = !reach.empty() && reach.back() == measure;
  // At the outer edges of the row the chunk stays in its measure and keeps the position beyond it.
  // Without a row neither edge is known, and both directions may cross.
  if (e < 0 && !isFirst) {
    if (CMeasure* previous = measure->GetPrevMeasureInStaff()) {
      ChangeMeasure(transaction, previous);
      // Wraps into the previous measure, counted from its end: -100 becomes 32668.
      e &= 0x7fff;
    } else {
      e = 0;
    }
  } else if (e > kMaxPosition && !isLast) {
    if (CMeasure* next = measure->GetNextMeasureInStaff()) {
      ChangeMeasure(transaction, next);
      // Takes off whole widths so that 1 to 0x8000 remains: 0x9000 becomes 0x1000, and 0x10000
      // becomes 0x8000, the end of the measure rather than 0.
      e -= ((e - 0x8001) & ~0x7fff) + 0x8000;
    } else {
      e = kMaxPosition;
    }
  }
  // The step names this chunk in its measure, so it applies.
  Change<COpMeasureChunkMove>(transaction, this, e);
}

void CMeasureSimplePosChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                                const TDisplayItem* selected) {
  TakeNudgeHandle(pool, newIndices, kHandleFree, kHandleShape, m_code, selected);
}

bool CMeasureSimplePosChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  PrepareUndo(transaction, [&] {
    SetPitchPosition(transaction, m_code);
    SetVisibility(transaction, false);
  });
  return CMeasureChunk::Delete(transaction, flag);
}
