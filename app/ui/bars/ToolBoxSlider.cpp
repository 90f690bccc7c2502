/*
 * Turns mouse movement over a slider into a position and passes each change on. The window's
 * events are filtered by the enabled and dragging state, then handed to the mouse methods. A drag
 * calls the virtual SetSliderPosition, so the base slider sends its command to the owner while the
 * tempo slider sends a MIDI word. Both go through StorePosition, which keeps the value in range
 * and stops repeats.
 */
#include "app/ui/bars/ToolBoxSlider.h"

#include <algorithm>
#include <cmath>

#include "app/ui/bars/ToolBitmaps.h"
#include "editing/undo/CommandIds.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/ui/ProgramMessages.h"

namespace {

// First numbers of two runs: 668 and 669 are the enabled and disabled track, 670 to 672 the
// normal, the hot or dragged, and the disabled thumb. Render's indices rely on this order.
constexpr int kTrackEnabled = 668;
constexpr int kThumbNormal = 670;

}  // namespace

CRVToolBoxSlider::CRVToolBoxSlider(wxWindow* parent, int commandId, wxWindow* owner)
    : CRVToolBoxCtrl(parent, commandId, kWidth, kHeight), m_commandId(commandId), m_owner(owner) {
  for (int i = 0; i < 2; ++i) m_track[i] = LoadToolBitmap(kTrackEnabled + i);
  for (int i = 0; i < 3; ++i) m_thumb[i] = LoadToolBitmap(kThumbNormal + i);
  Bind(wxEVT_LEFT_DOWN, &CRVToolBoxSlider::OnLeftDownEvent, this);
  Bind(wxEVT_LEFT_UP, &CRVToolBoxSlider::OnLeftUpEvent, this);
  Bind(wxEVT_MOTION, &CRVToolBoxSlider::OnMotionEvent, this);
  Bind(wxEVT_LEAVE_WINDOW, &CRVToolBoxSlider::OnLeaveEvent, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CRVToolBoxSlider::OnCaptureLost, this);
}

bool CRVToolBoxSlider::StorePosition(int value) {
  const int clamped = std::clamp(value, m_minimum, m_maximum);
  if (clamped == m_position) return false;
  m_position = clamped;
  return true;
}

void CRVToolBoxSlider::SetSliderPosition(int value) {
  // A handler of the command may set the position again.
  if (m_busy) return;
  // The command is processed before ProcessEvent returns, with the new position already stored.
  // The flag ends a nested call early, so a handler cannot start another round.
  m_busy = true;
  if (StorePosition(value)) {
    if (wxWindow* owner = m_owner.get()) {
      wxCommandEvent command(wxEVT_MENU, m_commandId);
      command.SetEventObject(owner);
      owner->GetEventHandler()->ProcessEvent(command);
    }
    Refresh(false);
  }
  m_busy = false;
}

void CRVToolBoxSlider::OnLeftDown() {
  Refresh(false);
  m_dragging = true;
  if (!HasCapture()) CaptureMouse();
}

void CRVToolBoxSlider::OnMouseMoveTo(int x, bool leftHeld) {
  if (leftHeld && m_dragging) {
    // The 7 is about half the thumb, which puts its middle under the mouse. With a travel of 120 -
    // 15 = 105, x = 60 gives 100 * 53 / 105 = 50. Values beyond either end are clamped in
    // StorePosition.
    SetSliderPosition(m_minimum + (m_maximum - m_minimum) * (x - 7) / (GetCtrlWidth() - kThumbWidth));
  }
  Refresh(false);
  m_hot = true;
}

void CRVToolBoxSlider::OnMouseLeave() {
  m_hot = false;
  Refresh(false);
}

void CRVToolBoxSlider::EndDrag() {
  Refresh(false);
  if (HasCapture()) ReleaseMouse();
  m_dragging = false;
}

void CRVToolBoxSlider::OnLeftUp() {
  EndDrag();
  // Moves have already sent their commands; this one also goes out after a click that changed
  // nothing.
  PostCommand(m_owner.get(), m_commandId);
}

void CRVToolBoxSlider::Render(wxDC& dc) {
  FillFace(dc);
  const bool enabled = IsThisEnabled();
  DrawToolBitmap(dc, m_track[enabled ? 0 : 1], 0, 0);
  // At least 1, so an empty range cannot divide by zero.
  const int span = std::max(m_maximum - m_minimum, 1);
  const int x = (m_position - m_minimum) * (GetCtrlWidth() - kThumbWidth) / span;
  const int thumb = !enabled ? 2 : (m_hot || m_dragging) ? 1 : 0;
  DrawToolBitmap(dc, m_thumb[thumb], x, 0);
}

void CRVToolBoxSlider::OnLeftDownEvent(wxMouseEvent& /*event*/) {
  if (IsThisEnabled()) OnLeftDown();
}

void CRVToolBoxSlider::OnLeftUpEvent(wxMouseEvent& /*event*/) {
  // Does not ask whether the control is enabled: a slider disabled during a drag must still give
  // the mouse back.
  if (m_dragging) OnLeftUp();
}

void CRVToolBoxSlider::OnMotionEvent(wxMouseEvent& event) {
  if (IsThisEnabled()) OnMouseMoveTo(event.GetX(), event.LeftIsDown());
}

void CRVToolBoxSlider::OnLeaveEvent(wxMouseEvent& /*event*/) { OnMouseLeave(); }

void CRVToolBoxSlider::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/) {
  // Another window took the mouse: the drag ends as a release would.
  if (m_dragging) OnLeftUp();
}

// One of the two numbers stays at 100. Position 25 gives slow = 100 + 25 * 200 / 50 = 200 and the
// word 0x9D0640C8; position 100 gives fast = 300 and 0x9D12C064.
uint32_t CRVTempoToolBoxSlider::TempoWord(int position) {
  const int value = std::clamp(position, 0, 100);
  int slow = 100;
  int fast = 100;
  if (value < kMiddle) {
    slow = 100 + static_cast<int>(std::trunc(std::trunc((kMiddle - value) * 200.0) / kMiddle));
  } else if (value > kMiddle) {
    fast = 100 + static_cast<int>(std::trunc(std::trunc((value - kMiddle) * 200.0) / (100 - kMiddle)));
  }
  return 0x9D000000u | (static_cast<uint32_t>(fast) & 0xFFFu) << 12 | (static_cast<uint32_t>(slow) & 0xFFFu);
}

void CRVTempoToolBoxSlider::SetSliderPosition(int value) {
  if (!StorePosition(value)) return;
  Refresh(false);
  MidiMessage(TempoWord(GetSliderPosition()), 0xFFFFFFFFu);
}

void CRVTempoToolBoxSlider::OnLeftUp() {
  EndDrag();
  // Sends the word for normal speed, unless the slider already stands in the middle.
  SetSliderPosition(kMiddle);
  PostCommand(GetOwner(), cmd::kConsoleTempo);
}
