// Drags, the timers and their ticks: the band and its auto-scroll, the
// caret's blink, the delayed update of every view and the release of the
// tablature note whose fret is being typed.

#include <algorithm>

#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/InsertGhost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/SelectionRect.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/EditTransaction.h"
#include "score/model/Score.h"

namespace {

bool IsBandDrag(EDragState state) {
  return state == EDragState::kSelectBand || state == EDragState::kMeasureBand || state == EDragState::kSpanBand ||
         state == EDragState::kZoomBand;
}

// How far the point lies past the range, negative before it, 0 inside.
int32_t Overshoot(int32_t value, int32_t low, int32_t high) {
  if (value < low) return value - low;
  if (value > high) return value - high;
  return 0;
}

}  // namespace

void CEditController::BeginDrag(EDragState state, const TViewPoint& point) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  m_dragState = state;
  m_dragDepth = m_transaction.GetNestingDepth();
  m_lastPoint = point;
}

void CEditController::BeginBand(EDragState state, const TViewPoint& point) {
  BeginDrag(state, point);
  EraseBand();
  m_rubberBand = std::make_unique<CSelectionRect>();
  m_rubberBand->Begin({point.x, point.y});
  m_bandSelection = std::make_unique<CEditSelection>();
  if (state == EDragState::kMeasureBand && m_view) {
    m_view->SetTimer(TEditTimer::kUpdateViews, TEditTimer::kUpdateViewsMilliseconds);
  }
}

void CEditController::DragTo(const TViewPoint& point) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (m_view) m_view->KillTimer(TEditTimer::kAutoScroll);
  m_lastPoint = point;
  if (!IsBandDrag(m_dragState) || !m_rubberBand || !m_view) return;
  if (m_dragState == EDragState::kMeasureBand) {
    m_view->SetTimer(TEditTimer::kUpdateViews, TEditTimer::kUpdateViewsMilliseconds);
  }
  TrackBand(point);
  const TGfxRect client = m_view->GetClientRect();
  const TGfxPoint scroll = m_view->GetScrollPosition();
  if (Overshoot(point.x - scroll.x, client.left, client.right) != 0 ||
      Overshoot(point.y - scroll.y, client.top, client.bottom) != 0) {
    m_view->SetTimer(TEditTimer::kAutoScroll, 0);
  }
}

void CEditController::CloseDragLevels() {
  while (m_transaction.GetNestingDepth() > m_dragDepth) m_transaction.End();
}

void CEditController::OnButtonUp() {
  if (m_view) m_view->KillTimer(TEditTimer::kAutoScroll);
  m_ghost->redrawState = CInsertGhost::kRedrawAfterRelease;
  // Levels opened by others than a drag are theirs to close.
  if (m_dragState != EDragState::kNone) CloseDragLevels();
  EraseBand();
  m_rubberBand.reset();
  m_dragState = EDragState::kNone;
}

void CEditController::CancelRubberBand(bool dropSelection) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (dropSelection) {
    m_bandSelection.reset();
    m_selection->Clear();
    // The listed objects may be gone by now (an erase deletes them), and a
    // measure the erase emptied stays selected: the score's own flags are
    // what the painter reads, so every one of them goes.
    if (m_score) m_score->ClearAllSelections();
  }
  EraseBand();
  m_rubberBand.reset();
  m_dragState = EDragState::kNone;
  m_ghost->redrawState = CInsertGhost::kRedrawAfterDrag;
}

void CEditController::OnTimer(int id) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  switch (id) {
    case TEditTimer::kAutoScroll:
      AutoScroll();
      break;
    case TEditTimer::kCaretBlink:
      BlinkCaret();
      break;
    case TEditTimer::kUpdateViews:
      if (m_view) {
        m_view->KillTimer(TEditTimer::kUpdateViews);
        m_view->UpdateAllViews();
      }
      break;
    case TEditTimer::kTabNoteRelease:
      EndTabNoteEntry();
      break;
    default:
      break;
  }
}

void CEditController::AutoScroll() {
  if (!m_view || !IsBandDrag(m_dragState) || !m_rubberBand) {
    if (m_view) m_view->KillTimer(TEditTimer::kAutoScroll);
    return;
  }
  const TGfxRect client = m_view->GetClientRect();
  const TGfxPoint scroll = m_view->GetScrollPosition();
  const TGfxPoint limit = m_view->GetScrollLimit();
  int32_t dx = Overshoot(m_lastPoint.x - scroll.x, client.left, client.right) / 2;
  int32_t dy = Overshoot(m_lastPoint.y - scroll.y, client.top, client.bottom) / 2;
  // Only as far as the view can still go that way.
  dx = std::clamp(dx, -scroll.x, std::max(0, limit.x - scroll.x));
  dy = std::clamp(dy, -scroll.y, std::max(0, limit.y - scroll.y));
  if (dx == 0 && dy == 0) return;
  // The band is taken off before the picture moves under it.
  EraseBand();
  m_view->ScrollTo({scroll.x + dx, scroll.y + dy});
  m_lastPoint.Offset(dx, dy, m_zoom);
  m_view->UpdateNow();
  MoveBandTo(m_lastPoint);
  RedrawBand();
}

void CEditController::BlinkCaret() {
  if (!m_textEditor || !m_view) return;
  m_caretOn = !m_caretOn;
  ++m_caretBlinks;
  if (CDeviceContext* dc = m_view->GetDeviceContext()) m_textEditor->DrawCaret(dc, m_caretOn);
}
