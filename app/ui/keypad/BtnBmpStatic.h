#pragma once
// A static control that shows one bitmap and treats rectangles of it as push
// buttons. A button is pressed by the mouse or by its key; releasing the
// mouse over the button it was pressed on tells the parent with the button's
// command code. The last chosen value button stays shown pressed.

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/window.h>

#include <cstdint>
#include <memory>
#include <vector>

// Sent to the parent when a button was clicked: the event's id is the
// static's, its object the static, its int the button's command code.
wxDECLARE_EVENT(EVT_BTNBMP_NOTIFY, wxCommandEvent);

class CBtnBmpStatic : public wxWindow {
 public:
  struct CBtnData {
    // In bitmap pixels; left and top inside, right and bottom outside.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int command = 0;
    int key = 0;
    // 1: the key counts only with Ctrl held.
    int ctrl = 0;
  };
  static constexpr int kNone = -1;

  CBtnBmpStatic(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition);

  // The bitmap of the picture id; false when it cannot be read.
  bool LoadBitmap(int resourceId);
  wxSize GetBitmapSize() const { return wxSize(m_width, m_height); }
  void AddButton(const wxRect& area, int command, int key, int ctrl);
  // The buttons 0 to 12 are value buttons: the last one chosen stays down.
  void SetValueButtonCount(int count) { m_valueButtons = count; }

  // The first button (in index order) whose area holds the point; kNone.
  int HitTest(const wxPoint& point) const;
  // The first button of the key and Ctrl flag; kNone.
  int FindButtonByKey(int key, int ctrl) const;
  void PressKeyButton(int key, int ctrl, bool pressed);

  const std::vector<CBtnData>& GetButtons() const { return m_buttons; }
  int GetMousePressed() const { return m_mousePressed; }
  int GetKeyPressed() const { return m_keyPressed; }
  int GetHover() const { return m_hover; }
  int GetLastValue() const { return m_lastValue; }
  bool IsPressedLook() const { return m_pressedLook; }

  // The mouse, as its events come (public for the window tests).
  void OnMouseDown(const wxPoint& point);
  void OnMouseMove(const wxPoint& point, bool leftDown);
  void OnMouseUp(const wxPoint& point);

 protected:
  wxSize DoGetBestSize() const override { return wxSize(m_width, m_height); }

 private:
  void OnPaint(wxPaintEvent& event);
  void Paint(wxDC& dc);
  void DrawButtonFrame(wxDC& dc, const CBtnData& area, bool pressed);
  bool IsValueButton(int index) const { return index >= 0 && index < m_valueButtons; }
  void Capture();
  void ReleaseCapture();

  std::vector<CBtnData> m_buttons;
  wxBitmap m_bitmap;
  int m_width = 0;
  int m_height = 0;
  // The off-screen copy the frames are drawn into, made on the first paint.
  std::unique_ptr<wxBitmap> m_buffer;
  int m_valueButtons = 0;
  int m_mousePressed = kNone;
  bool m_pressedLook = false;
  int m_hover = kNone;
  int m_keyPressed = kNone;
  int m_lastValue = 10;
  bool m_captured = false;
};
