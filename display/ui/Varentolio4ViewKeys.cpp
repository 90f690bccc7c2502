// The score view's keys and ruler drags, handed to its edit controller.

#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"

namespace {
constexpr int kControlKey = 17;
constexpr int kUpKey = 0x26;
constexpr int kDownKey = 0x28;

bool IsBandDragState(EDragState state) {
  return state == EDragState::kSelectBand || state == EDragState::kMeasureBand || state == EDragState::kSpanBand ||
         state == EDragState::kZoomBand;
}
}  // namespace

bool CVarentolio4View::HandleKeyDown(int virtualKey, bool shift, bool ctrl) {
  if (IsBusy() || !IsScorePane() || !m_controller) return false;
  m_keyShift = shift;
  const bool taken = ForwardKeyDown(virtualKey, ctrl);
  m_keyShift.reset();
  return taken;
}

bool CVarentolio4View::ForwardKeyDown(int virtualKey, bool ctrl) {
  // A key ends a band being dragged; Ctrl keeps what it selected.
  if (IsBandDragState(m_controller->GetDragState())) {
    m_controller->CancelTracking(virtualKey != kControlKey);
    InvalidateView(false);
    return true;
  }
  if (m_controller->OnKeyDown(virtualKey)) {
    InvalidateView(false);
    return true;
  }
  if ((virtualKey == kUpKey || virtualKey == kDownKey) && ctrl) {
    m_controller->NudgeSelection(virtualKey == kUpKey ? 1 : -1);
    InvalidateView(false);
    return true;
  }
  return false;
}

bool CVarentolio4View::HandleChar(int character) {
  if (IsBusy() || !IsScorePane() || !m_controller) return false;
  if (!m_controller->OnChar(character)) return false;
  InvalidateView(false);
  return true;
}

bool CVarentolio4View::BeginRulerDrag(int32_t x, int32_t y) {
  m_draggedRuler = nullptr;
  if (IsBusy() || !m_controller) return false;
  // The corner where the strips meet belongs to neither.
  if (x < kMargin && y < kMargin) return false;
  CViewRuler* ruler = y < kMargin ? &m_horzRuler : x < kMargin ? &m_vertRuler : nullptr;
  if (!ruler || !ruler->BeginDrag(x, y)) return false;
  m_draggedRuler = ruler;
  return true;
}

void CVarentolio4View::DragRuler(int32_t x, int32_t y) {
  if (!m_draggedRuler) return;
  m_draggedRuler->Drag(m_draggedRuler == &m_horzRuler ? x : y);
  if (m_window) m_window->Refresh(false);
}

void CVarentolio4View::EndRulerDrag() {
  CViewRuler* ruler = m_draggedRuler;
  m_draggedRuler = nullptr;
  if (!ruler) return;
  const std::optional<TRulerMarkerMove> move = ruler->EndDrag();
  if (move && m_controller) m_controller->DropRulerHandle(move->id, move->position);
  UpdateRulers();
  InvalidateView(true);
}
