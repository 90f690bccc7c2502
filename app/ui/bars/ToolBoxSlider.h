#pragma once
// A tool box slider (120 x 16, thumb 15 x 16) that sends its command to the
// main window whenever its position changes, and the spring-loaded tempo
// slider of the mini console, which instead tells the timer library how
// much slower or faster to play and springs back to the middle on release.

#include <wx/bitmap.h>
#include <wx/weakref.h>

#include "app/ui/bars/ToolBoxCtrl.h"
#include "editing/undo/CommandIds.h"

class CRVToolBoxSlider : public CRVToolBoxCtrl {
 public:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 16;
  static constexpr int kThumbWidth = 15;

  // owner: the window that receives the command (the main window).
  CRVToolBoxSlider(wxWindow* parent, int commandId, wxWindow* owner);

  int GetCommandId() const override { return m_commandId; }
  void SetSliderPosition(int value) override;
  int GetSliderPosition() const { return m_position; }
  int GetMinimum() const { return m_minimum; }
  int GetMaximum() const { return m_maximum; }
  bool IsDragging() const { return m_dragging; }
  bool IsHot() const { return m_hot; }

  // The mouse, as the window's events hand it on (x in client pixels).
  void OnLeftDown();
  void OnMouseMoveTo(int x, bool leftHeld);
  void OnMouseLeave();
  virtual void OnLeftUp();

 protected:
  void Render(wxDC& dc) override;
  // Stores the value within the range; true when it changed.
  bool StorePosition(int value);
  void EndDrag();
  wxWindow* GetOwner() const { return m_owner; }

 private:
  void OnLeftDownEvent(wxMouseEvent& event);
  void OnLeftUpEvent(wxMouseEvent& event);
  void OnMotionEvent(wxMouseEvent& event);
  void OnLeaveEvent(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  bool m_busy = false;
  bool m_dragging = false;
  bool m_hot = false;
  int m_commandId;
  wxWeakRef<wxWindow> m_owner;
  int m_minimum = 0;
  int m_maximum = 100;
  int m_position = 50;
  wxBitmap m_track[2];
  wxBitmap m_thumb[3];
};

class CRVTempoToolBoxSlider : public CRVToolBoxSlider {
 public:
  static constexpr int kMiddle = 50;

  CRVTempoToolBoxSlider(wxWindow* parent, wxWindow* owner) : CRVToolBoxSlider(parent, cmd::kConsoleTempo, owner) {}

  void SetSliderPosition(int value) override;
  void OnLeftUp() override;

  // The timer library's tempo word for a position: fast and slow, each 100
  // to 300 per cent, packed below the command byte 0x9D.
  static uint32_t TempoWord(int position);
};
