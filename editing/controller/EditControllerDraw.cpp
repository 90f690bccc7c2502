// What the controller draws: the score with the text editors over it, one
// touched item highlighted or plain, and the rubber band and the insertion
// ghost by XOR.

#include <algorithm>

#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditController.h"
#include "editing/controller/InsertGhost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/SelectionRect.h"
#include "editing/controller/TextEditor.h"
#include "platform/gfx/DeviceContext.h"
#include "score/chunks/Chunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ItemOrigin.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Score.h"

namespace {

// A plain repaint first paints the item over in the page colour this many
// times, so that no fringe of the highlight stays.
constexpr int kErasePasses = 10;
constexpr uint32_t kDrawInPageColor = 0x20;
// How the page draws symbols of an active row, and barlines.
constexpr uint32_t kDrawFullColor = 0x8;
constexpr uint32_t kDrawPrintColor = 0x80;

// The view's surface shows the document scrolled.
class CScrolledOrigin {
 public:
  CScrolledOrigin(CDeviceContext& dc, TGfxPoint scroll)
      : m_dc(dc), m_before(dc.SetViewportOrg({-scroll.x, -scroll.y})) {}
  ~CScrolledOrigin() { m_dc.SetViewportOrg(m_before); }
  CScrolledOrigin(const CScrolledOrigin&) = delete;
  CScrolledOrigin& operator=(const CScrolledOrigin&) = delete;

 private:
  CDeviceContext& m_dc;
  TGfxPoint m_before;
};

}  // namespace

void CEditController::PaintScore(CDeviceContext* dc, const TGfxRect& clip, bool overlays) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (!m_score || !dc) return;
  // Without the overlays the score draws as it prints, in colour.
  bool printing = true;
  bool monochrome = false;
  if (overlays) {
    printing = (m_view && (m_view->IsPrinting() || m_view->IsOverview())) || m_allRowsActive;
    monochrome = printing && GetAppOption(1539) <= 0;
    const IPropertiesOwner* document = m_score->GetDocumentProperties();
    m_painter.SetRehearsalLetters(document && document->GetPropInt(8224) == 1);
    const int32_t voiceColors = GetAppOption(160);
    m_painter.SetColorVoices(voiceColors > 0 && (voiceColors & 0x3) != 0);
  }
  m_painter.BeginPaint(dc, monochrome, printing);
  if (!m_gdiCache.empty()) m_score->DrawPageImages(m_painter, clip, m_gdiCache);
  m_score->DrawPages(m_painter, overlays ? this : nullptr, clip);
  m_painter.EndPaint();
}

void CEditController::Draw(CDeviceContext* dc, const TGfxRect& clip) {
  PaintScore(dc, clip, true);
  if (!dc) return;
  // The fresh picture has no band on it.
  m_bandOnScreen = false;
  if (m_textEditor) m_textEditor->Draw(dc, m_caretOn);
  if (m_parkedEditor) m_parkedEditor->Draw(dc, false);
}

void CEditController::DrawPageImage(CDeviceContext* dc, const TGfxRect& clip) {
  (void)RefreshCursor();  // the pages' places come with the layout
  if (!m_score || !dc) return;
  if (m_gdiCache.empty()) FillGdiCache();
  m_painter.BeginPaint(dc, false, false);
  m_score->DrawPageImages(m_painter, clip, m_gdiCache);
  m_painter.EndPaint();
}

void CEditController::DrawPlain(CDeviceContext* dc, const TGfxRect& clip) { PaintScore(dc, clip, false); }

int32_t CEditController::RowStartX(const CStaffRow* row) {
  m_painter.SetCurrentObject(row);
  if (const TPainterRow* place = m_painter.GetCurrentRow()) return place->xOrigin;
  const CPageLine* line = row ? row->GetLine() : nullptr;
  const CPage* page = line ? line->GetPage() : nullptr;
  return page ? page->GetSetup().LeftMargin + line->GetLeftIndent() : 0;
}

void CEditController::DrawItem(const TDisplayItem& item, uint32_t flags) {
  // The item's symbol draws from its own place along the row, as the page
  // draws it.
  const CPageLine* line = item.row->GetLine();
  const CPage* page = line ? line->GetPage() : nullptr;
  if (!page) return;
  m_painter.SetCurrentX(RowStartX(item.row) + GetItemOrigin(item));
  const TDisplayItem copy = item;
  const bool barline = (item.kind & TDisplayItem::kBarline) != 0;
  item.chunk->Draw(m_painter, &copy, flags, barline ? 0 : 1);
}

void CEditController::DrawTouchedItem(TDisplayItem* item, bool highlight, bool rowOnly) {
  // An item handed in before the layout changed may be gone.
  if (!m_cursor.IsFresh(m_score)) {
    (void)ResyncCursor();  // out-of-range indexes are clamped
    return;
  }
  CDeviceContext* dc = m_view ? m_view->GetDeviceContext() : nullptr;
  if (!dc || !item || !item->chunk || !item->row) return;
  if (rowOnly && GetAppOption(65) > 0 && item->row != m_cursor.GetRow()) return;
  // The item's repaint would leave the exclusive-or ghost half erased.
  const bool ghost = IsInsertGhostShown();
  HideInsertGhost();
  uint32_t normal = (item->kind & TDisplayItem::kBarline) ? kDrawPrintColor : kDrawFullColor;
  if (item->chunk->IsSelected()) normal |= CChunk::kDrawSelected;
  if (item->chunk->IsHidden()) normal |= CChunk::kDrawHidden;
  CScrolledOrigin origin(*dc, m_view->GetScrollPosition());
  m_painter.BeginPaint(dc, false, false);
  m_painter.PushCurrentX();
  if (highlight) {
    DrawItem(*item, (normal & ~kDrawPrintColor) | CChunk::kDrawMarked);
  } else {
    for (int i = 0; i < kErasePasses; ++i) DrawItem(*item, kDrawInPageColor);
    DrawItem(*item, normal);
  }
  m_painter.PopCurrentX();
  m_painter.EndPaint();
  if (ghost) ShowInsertGhost();
}

bool CEditController::IsInsertGhostShown() const { return m_ghost->shownRow != nullptr; }

void CEditController::HideInsertGhost(bool wiped) {
  if (!m_ghost->shownRow) return;
  CDeviceContext* dc = m_view ? m_view->GetDeviceContext() : nullptr;
  // A new layout has new rows, and the view draws it afresh.
  if (!m_score || m_score->GetLayoutCounter() != m_ghost->shownLayout) wiped = true;
  if (!wiped && dc) {
    CScrolledOrigin origin(*dc, m_view->GetScrollPosition());
    m_ghost->marker.EraseOnly(dc, m_ghost->shownOrigin, m_ghost->shownRow, m_ghost->onLines);
  }
  // Nothing is on the picture now: the next drawing erases nothing first.
  m_ghost->marker.Reset();
  m_ghost->marker.SetEnabled(true);
  m_ghost->shownRow = nullptr;
  if (m_view && !wiped) m_view->InvalidateRect(m_ghost->shownRect);
}

void CEditController::ShowInsertGhost() {
  CStaffRow* row = GetCurrentRow();
  CDeviceContext* dc = m_view ? m_view->GetDeviceContext() : nullptr;
  if (!m_ghost->visible || m_ghost->shownRow || !row || !dc) return;
  const TViewPoint& point = m_ghost->pendingPoint;
  m_ghost->shownOrigin = row->GetStartX();
  // A tablature row takes its heads on the lines.
  m_ghost->onLines = row->IsTablature();
  m_ghost->marker.SetNewPoint(point.x100, point.y);
  {
    CScrolledOrigin origin(*dc, m_view->GetScrollPosition());
    m_ghost->marker.Update(dc, m_ghost->shownOrigin, row, m_ghost->onLines);
  }
  m_ghost->shownRow = row;
  m_ghost->shownLayout = m_score ? m_score->GetLayoutCounter() : 0;
  m_ghost->drawnPoint = point;
  // The marker stays within eleven half spaces of the staff and a few
  // spaces of its x.
  m_painter.SetCurrentObject(row);
  const TPainterRow* place = m_painter.GetCurrentRow();
  const TGfxPoint scroll = m_view->GetScrollPosition();
  const int32_t space = std::max(m_painter.GetLineSpacing(), 1);
  int32_t top = point.y - 2 * space;
  int32_t bottom = point.y + 2 * space;
  if (place) {
    top = std::min(top, m_painter.PositionToY((place->topPosition + 12) | CScorePainter::kCurrentRow));
    bottom = std::max(bottom, m_painter.PositionToY((place->bottomPosition - 12) | CScorePainter::kCurrentRow));
  }
  m_ghost->shownRect = {point.x - 3 * space - scroll.x, top - scroll.y, point.x + 3 * space - scroll.x,
                        bottom - scroll.y};
  m_view->InvalidateRect(m_ghost->shownRect);
}

void CEditController::RefreshTouchedHighlight() {
  if (m_touchedItem) DrawTouchedItem(m_touchedItem, true, false);
}

TGfxRect CEditController::BandOnView() const {
  TGfxRect band = m_rubberBand->GetRect();
  const TGfxPoint scroll = m_view->GetScrollPosition();
  return {band.left - scroll.x, band.top - scroll.y, band.right - scroll.x + 1, band.bottom - scroll.y + 1};
}

void CEditController::RedrawBand() {
  CDeviceContext* dc = m_view ? m_view->GetDeviceContext() : nullptr;
  if (!dc || !m_rubberBand || !m_rubberBand->IsVisible()) return;
  m_bandOnScreen = !m_bandOnScreen;
  // Inverting twice restores every pixel, so the same call erases the band.
  const ERop2 rop = dc->SetROP2(ERop2::kNot);
  const TGfxBrush brush = dc->SelectBrush({0, true});
  const TGfxPen pen = dc->SelectPen({});
  dc->Rectangle(BandOnView());
  dc->SelectPen(pen);
  dc->SelectBrush(brush);
  dc->SetROP2(rop);
}

void CEditController::MoveBandTo(const TViewPoint& point) {
  if (!m_rubberBand || !m_view) return;
  const TGfxRect client = m_view->GetClientRect();
  const TGfxPoint scroll = m_view->GetScrollPosition();
  TGfxPoint kept{point.x - scroll.x, point.y - scroll.y};
  kept.x = std::clamp(kept.x, client.left + 1, std::max(client.left + 1, client.right - 2));
  kept.y = std::clamp(kept.y, client.top + 1, std::max(client.top + 1, client.bottom - 2));
  m_rubberBand->MoveTo({kept.x + scroll.x, kept.y + scroll.y});
}

void CEditController::EraseBand() {
  if (m_bandOnScreen) RedrawBand();
}

void CEditController::TrackBand(const TViewPoint& point) {
  EraseBand();
  MoveBandTo(point);
  RedrawBand();
}

void CEditController::SetBandMode(int32_t kind) {
  if (!m_rubberBand) return;
  m_rubberBand->SetKind(kind);
  m_rubberBand->SetVisible(true);
}
