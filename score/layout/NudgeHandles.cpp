// Pointer work on the drawn items and nudge handles of a staff row: what a
// handle stands for and how dragging it moves its symbol.

#include "score/chunks/Chunk.h"
#include "score/chunks/MeasureChunk.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/StaffRow.h"

void TDisplayItem::AttachChunk(CChunk* symbol) {
  chunk = symbol;
  // The symbol is given pool and index rather than a pointer, since the pool's array moves when it
  // grows. The item must therefore have been taken from a pool first.
  if (symbol) symbol->AddDrawItem(pool, index);
}

void TDisplayItem::MarkSymbol() const {
  if (chunk) chunk->Mark();
}

void TDisplayItem::UnmarkSymbol() const {
  if (chunk) chunk->Unmark();
}

int32_t GetRowStaffSpace(const TDisplayItem* context) {
  return context && context->row ? context->row->GetStaffSpace() : 0;
}

TNudgeHandleInfo TNudgeHandle::GetInfo() const { return {chunk ? chunk->GetId() : 0, value, key}; }

bool TNudgeHandle::IsSymbolSelected() const { return chunk && chunk->IsSelected(); }

namespace {

// Null for a null symbol, for one that is no span segment and for a segment without a span;
// callers need only test the result.
CLongChunkData* SpanOf(CChunk* symbol) {
  auto* segment = dynamic_cast<CLongChunk*>(symbol);
  return segment ? segment->GetSpan() : nullptr;
}

// Switches a span's segments off while its handle is dragged and on again
// however the drag ends.
class CSpanHiddenWhileDragged {
 public:
  // The span is looked up once and kept, so the destructor switches on the same span even if the
  // handle's symbol changes during the drag. It must outlive the guard.
  explicit CSpanHiddenWhileDragged(CChunk* symbol) : m_span(SpanOf(symbol)) {
    if (m_span) m_span->SetSegmentsShown(false);
  }
  CSpanHiddenWhileDragged(const CSpanHiddenWhileDragged&) = delete;
  CSpanHiddenWhileDragged& operator=(const CSpanHiddenWhileDragged&) = delete;
  ~CSpanHiddenWhileDragged() {
    if (m_span) m_span->SetSegmentsShown(true);
  }

 private:
  CLongChunkData* m_span;
};

}  // namespace

void TNudgeHandle::ShowSpan() const {
  if (CLongChunkData* span = SpanOf(chunk)) span->SetSegmentsShown(true);
}

void TNudgeHandle::DragTo(int32_t x, int32_t y, CEditTransaction& transaction) {
  if (!chunk) return;
  const CSpanHiddenWhileDragged hidden(chunk);
  int32_t dragX = 0;
  if (handleFlags & kRowCoordinates) {
    // With a row starting at 100, x = 350 becomes 250.
    dragX = x - (row ? row->GetStartX() : 0);
  } else {
    if (!row) return;
    const auto* bound = dynamic_cast<const CMeasureChunk*>(chunk);
    CMeasure* measure = nullptr;
    // A symbol bound to a measure is dragged relative to that measure; any other symbol relative
    // to the measure found under x. When neither gives an offset, nothing is dragged, and the
    // guard shows the span again.
    if (bound && bound->GetMeasure()) {
      if (!row->OffsetInMeasure(bound->GetMeasure(), x, dragX)) return;
    } else if (!HitTestRowAtX(*row, x, measure, dragX, false)) {
      return;
    }
  }
  chunk->Drag(*this, dragX, y, transaction);
}

void TNudgeHandle::MoveBy(int32_t dx, int32_t dy, CEditTransaction& transaction) {
  DragTo(dx + originX, dy + originY, transaction);
}

void TNudgeHandle::DragOrMoveSelection(int32_t x, int32_t y, CEditTransaction& transaction) {
  if (IsSymbolSelected() && row) {
    // The selection gets a distance rather than a target, so each symbol can keep its own place
    // relative to the others: from origin 400 to x = 450 is a move of 50.
    row->MoveSelectedHandles(transaction, x - originX, y - originY, key);
  } else {
    DragTo(x, y, transaction);
  }
}
