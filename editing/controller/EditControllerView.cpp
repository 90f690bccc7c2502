// What the score view asks of its controller: highlights drawn straight
// onto the view, following an object, the selection after a paint, the
// rulers' markers and the page the status and the zoom commands read.

#include <algorithm>

#include "display/view/ViewRuler.h"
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

namespace {
// Undo label of a line's indent moved on the ruler.
constexpr uint32_t kChangeSpacingLabel = 44114;
}  // namespace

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
  m_painter.SetCurrentObject(item.row);
  const TPainterRow* row = m_painter.GetCurrentRow();
  if (!row) return {};
  // The symbol's x values count from the row's start, which the painter
  // places as DrawItem does.
  const int64_t rowStart = int64_t{page->GetSetup().LeftMargin} + line->GetLeftIndent();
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

void CEditController::EndTextEdit(bool /*keep*/) {
  // The editor writes nothing back yet: ending it drops what was typed.
  CloseTextEditor();
}

void CEditController::UpdateRulerMarkers(CViewRuler& vertical, CViewRuler& horizontal) {
  vertical.ClearMarkers();
  horizontal.ClearMarkers();
  if (m_partLinkingOpen || m_spacingOpen || (GetModeWord() & TEditMode::kViewOnly)) return;
  if (m_view && m_view->IsSecondaryPane()) return;
  const CPage* page = GetCurrentPage();
  if (!page) return;
  const TPageSetup& setup = page->GetSetup();
  int32_t width = 0;
  int32_t height = 0;
  page->GetSize(width, height);
  horizontal.AddGreenMarker(setup.LeftMargin, kLeftMarginMarker, 0, 0);
  horizontal.AddGreenMarker(width - setup.RightMargin, kRightMarginMarker, 0, 0);
  vertical.AddGreenMarker(setup.TopMargin, kTopMarginMarker, 0, 0);
  vertical.AddGreenMarker(height - setup.BottomMargin, kBottomMarginMarker, 0, 0);
  const CPageLine* line = m_cursor.GetLine();
  if (!line) return;
  horizontal.AddMarker(setup.LeftMargin + line->GetLeftIndent(), kLeftIndentMarker, 1, 0, MakeRgb(255, 255, 0),
                       MakeRgb(128, 128, 0), MakeRgb(255, 255, 192));
  horizontal.AddMarker(width - setup.RightMargin - line->GetRightIndent(), kRightIndentMarker, 1, 0,
                       MakeRgb(255, 255, 0), MakeRgb(128, 128, 0), MakeRgb(255, 255, 192));
  const TPainterPage* placed = m_painter.GetPage(static_cast<size_t>(page->GetScoreIndex()));
  for (int32_t i = 0; placed && i < line->GetRowCount(); ++i) {
    m_painter.SetCurrentObject(line->GetRow(i));
    const TPainterRow* row = m_painter.GetCurrentRow();
    if (!row || !(m_painter.GetZoom() > 0)) continue;
    // The row's top line, back from view pixels to layout units on the page.
    const int32_t top = TruncToInt(row->y * 100.0 / m_painter.GetZoom()) - placed->top;
    vertical.AddGreenMarker(top, kFirstStaffMarker + i, 1, 1);
  }
}

bool CEditController::MoveRulerMarker(int32_t id, int32_t position) {
  if (id != kLeftIndentMarker && id != kRightIndentMarker) return false;
  CPage* page = GetCurrentPage();
  CPageLine* line = m_cursor.GetLine();
  if (!page || !line) return false;
  const TPageSetup& setup = page->GetSetup();
  int32_t width = 0;
  int32_t height = 0;
  page->GetSize(width, height);
  const int32_t content = width - setup.LeftMargin - setup.RightMargin;
  // An indent stays within the page's content width, leaving the other.
  const int32_t indent = id == kLeftIndentMarker
                             ? std::clamp(position - setup.LeftMargin, 0, std::max(content - line->GetRightIndent(), 0))
                             : std::clamp(width - setup.RightMargin - position, 0,
                                          std::max(content - line->GetLeftIndent(), 0));
  if (indent == (id == kLeftIndentMarker ? line->GetLeftIndent() : line->GetRightIndent())) return false;
  m_transaction.Begin(kChangeSpacingLabel);
  if (id == kLeftIndentMarker)
    line->SetLeftIndent(m_transaction, indent);
  else
    line->SetRightIndent(m_transaction, indent);
  m_transaction.End();
  if (CPart* part = page->GetPart()) part->RebuildPages();
  m_cursor.Invalidate();
  return true;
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
