// What the score view asks of its controller: highlights drawn straight
// onto the view, following an object, the selection after a paint, the
// rulers' markers and the page the status and the zoom commands read.

#include <algorithm>

#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/ScoreSelection.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/SelectionRect.h"
#include "editing/undo/EditTransaction.h"
#include "score/chunks/Chunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"

void CEditController::Teardown() {
  EndTextEdit(false);
  m_selection->Clear();
  m_scoreSelection.reset();
  m_touchedItem = nullptr;
}

TGfxRect CEditController::ItemRectOnView(const TDisplayItem& item) {
  const CPageLine* line = item.row ? item.row->GetLine() : nullptr;
  const CPage* page = line ? line->GetPage() : nullptr;
  const TPainterPage* placed = page ? m_painter.GetPage(static_cast<size_t>(page->GetScoreIndex())) : nullptr;
  if (!placed) return {};
  // The symbol's x values count from the row's start, which the painter
  // places as DrawItem does.
  const int64_t rowStart = RowStartX(item.row);
  const TPainterRow* row = m_painter.GetCurrentRow();
  if (!row) return {};
  const int32_t x1 = m_painter.ToDevice(ClampToInt(rowStart + item.left));
  const int32_t x2 = m_painter.ToDevice(ClampToInt(rowStart + item.right));
  // Glyphs reach past their item by up to a staff space; a time column's
  // item is a line through its chords, whose heads and accidentals reach
  // further.
  const int32_t space = std::max(row->spacing, 2);
  const int32_t reach = (item.kind & TDisplayItem::kTimeColumn) ? 3 * space : space;
  // Nothing of the row is drawn above or below its room.
  const int32_t rowTop = m_painter.GetRowTopLeft(item.row).y;
  const int32_t rowHeight = std::max(m_painter.GetRowHeight(item.row), 0);
  const int32_t lowest = rowTop - space;
  const int32_t highest = ClampToInt(int64_t{rowTop} + row->spaceAbove + rowHeight + row->spaceBelow + space);
  m_painter.SetCurrentObject(item.row);
  // The heights of a time column or a barline stand for the whole row.
  const bool column = (item.kind & (TDisplayItem::kTimeColumn | TDisplayItem::kBarline)) != 0;
  const int32_t y1 = column ? lowest : std::clamp(m_painter.FinePositionToY(item.top), lowest, std::max(lowest, highest));
  const int32_t y2 =
      column ? highest : std::clamp(m_painter.FinePositionToY(item.bottom), lowest, std::max(lowest, highest));
  const int32_t across = column ? 0 : 2 * space;
  const TGfxPoint scroll = m_view ? m_view->GetScrollPosition() : TGfxPoint{};
  return {std::min(x1, x2) - reach - scroll.x, std::min(y1, y2) - across - scroll.y,
          std::max(x1, x2) + reach - scroll.x + 1, std::max(y1, y2) + across - scroll.y + 1};
}

void CEditController::HighlightChunk(CChunk* chunk, bool on, bool force) {
  if (!chunk || !m_view || !m_cursor.IsFresh(m_score)) return;
  TDisplayItem* item = chunk->GetFirstDrawItem();
  if (!item || !item->row) return;
  // The touched item keeps its highlight unless the caller insists.
  if (!on && !force && item == m_touchedItem) return;
  DrawTouchedItem(item, on, false);
  m_lastHighlight = ItemRectOnView(*item);
  m_view->InvalidateRect(m_lastHighlight);
}

void CEditController::HighlightMeasure(CMeasure* measure, bool on) {
  if (!measure || measure->IsMeasureSelected() == on) return;
  if (on)
    measure->SelectMeasure();
  else
    measure->DeselectMeasure();
  if (m_view) m_view->Invalidate();
}

bool CEditController::ScrollToShow(CChunk* chunk, bool samePart, const TGfxRect& visibleRect, int mode) {
  (void)RefreshCursor();
  TDisplayItem* item = chunk ? chunk->GetFirstDrawItem() : nullptr;
  if (!item) return false;
  FollowItem(item, samePart, visibleRect, mode != 0);
  return true;
}

void CEditController::RebuildSelection() {
  auto rebuilt = std::make_unique<CScoreSelection>();
  if (m_scoreSelection) {
    rebuilt->SetState(m_scoreSelection->GetState());
    rebuilt->SetBand(m_scoreSelection->GetBand());
  }
  if (m_cursor.IsFresh(m_score)) {
    for (CScoreObject* object : m_selection->GetObjects()) {
      auto* chunk = dynamic_cast<CChunk*>(object);
      TDisplayItem* item = chunk ? chunk->GetFirstDrawItem() : nullptr;
      if (!item) continue;
      rebuilt->AddPickedItem(item);
      rebuilt->AddObject(chunk);
    }
  }
  m_scoreSelection = std::move(rebuilt);
}

void CEditController::EndTextEdit(bool keep) {
  if (keep && m_textEditor) {
    CommitTextEditor(true);
    return;
  }
  CloseTextEditor();
}

TGfxSize CEditController::GetCurrentPageSize() {
  const CPage* page = GetCurrentPage();
  if (!page) return {};
  TGfxSize size;
  page->GetSize(size.cx, size.cy);
  return size;
}

TGfxPoint CEditController::GetCurrentPageOrigin(bool scaled) {
  const CPage* page = GetCurrentPage();
  if (!page) return {};
  const TGfxPoint origin = m_painter.GetPageOrigin(page->GetScoreIndex());
  return scaled ? TGfxPoint{m_painter.ToDevice(origin.x), m_painter.ToDevice(origin.y)} : origin;
}

TGfxSize CEditController::GetScoreExtent() {
  (void)RefreshCursor();
  return {m_painter.ToDevice(m_painter.GetLayoutRight()), m_painter.ToDevice(m_painter.GetLayoutBottom())};
}
