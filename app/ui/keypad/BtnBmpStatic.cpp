/*
 * Draws a picture and lets rectangles of it act as push buttons for the mouse and for keys. The
 * mouse and key handlers change the pressed, hover and last-value indices into m_buttons and ask
 * for a repaint; OnPaint then builds the whole picture and its frames from those indices. A click
 * ends in OnMouseUp, which sends the command to the parent, while PressKeyButton changes the look
 * and sends nothing. The indices stay valid because buttons are added at the end and not removed.
 */
#include "app/ui/keypad/BtnBmpStatic.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "app/ui/bars/ToolBitmaps.h"

wxDEFINE_EVENT(EVT_BTNBMP_NOTIFY, wxCommandEvent);

CBtnBmpStatic::CBtnBmpStatic(wxWindow* parent, int id, const wxPoint& position)
    : wxWindow(parent, id, position, wxDefaultSize, wxBORDER_NONE) {
  // Every pixel is painted from the buffer.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CBtnBmpStatic::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnMouseDown(event.GetPosition()); });
  // The second press of a quick double click can arrive as this event, so it counts as a press too
  // and fast repeated clicks are not lost.
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) { OnMouseDown(event.GetPosition()); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { OnMouseUp(event.GetPosition()); });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnMouseMove(event.GetPosition(), event.LeftIsDown()); });
  // The capture is already gone here, so the flag is cleared without ReleaseMouse; the press is
  // dropped and sends no command.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_captured = false;
    m_mousePressed = kNone;
    Refresh(false);
  });
}

bool CBtnBmpStatic::LoadBitmap(int resourceId) {
  wxBitmap bitmap = LoadToolBitmap(resourceId);
  if (!bitmap.IsOk()) return false;
  m_bitmap = bitmap;
  m_width = bitmap.GetWidth();
  m_height = bitmap.GetHeight();
  // The buffer has the old picture's size; the next paint makes one that fits.
  m_buffer.reset();
  return true;
}

void CBtnBmpStatic::AddButton(const wxRect& area, int command, int key, int ctrl) {
  m_buttons.push_back({area.GetLeft(), area.GetTop(), area.GetLeft() + area.GetWidth(),
                       area.GetTop() + area.GetHeight(), command, key, ctrl});
}

int CBtnBmpStatic::HitTest(const wxPoint& point) const {
  for (size_t k = 0; k < m_buttons.size(); ++k) {
    const CBtnData& b = m_buttons[k];
    if (point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom) return static_cast<int>(k);
  }
  return kNone;
}

int CBtnBmpStatic::FindButtonByKey(int key, int ctrl) const {
  for (size_t k = 0; k < m_buttons.size(); ++k) {
    if (m_buttons[k].key == key && m_buttons[k].ctrl == ctrl) return static_cast<int>(k);
  }
  return kNone;
}

// A release ignores key and ctrl, so the button comes up even when Ctrl was let go before the
// arrow key.
void CBtnBmpStatic::PressKeyButton(int key, int ctrl, bool pressed) {
  if (!pressed) {
    m_keyPressed = kNone;
    Refresh(false);
    return;
  }
  const int button = FindButtonByKey(key, ctrl);
  // A held key repeats its press; the button that is already down needs no repaint.
  if (button == kNone || button == m_keyPressed) return;
  m_keyPressed = button;
  // A key press cancels a mouse press under way, so the later OnMouseUp sends no command for it.
  m_mousePressed = kNone;
  m_pressedLook = true;
  if (IsValueButton(button)) m_lastValue = button;
  Refresh(false);
}

void CBtnBmpStatic::Capture() {
  if (m_captured) return;
  CaptureMouse();
  m_captured = true;
}

// The flag is cleared first, and HasCapture is asked because ReleaseMouse may be called only by
// the window that holds the capture.
void CBtnBmpStatic::ReleaseCapture() {
  if (!m_captured) return;
  m_captured = false;
  if (HasCapture()) ReleaseMouse();
}

void CBtnBmpStatic::OnMouseDown(const wxPoint& point) {
  const int button = HitTest(point);
  if (button == kNone || button == m_mousePressed) return;
  Capture();
  m_mousePressed = button;
  m_pressedLook = true;
  if (IsValueButton(button)) m_lastValue = button;
  Refresh(false);
}

void CBtnBmpStatic::OnMouseMove(const wxPoint& point, bool leftDown) {
  const int over = HitTest(point);
  if (m_mousePressed != kNone && leftDown) {
    // Sliding off the pressed button raises its look but keeps the press; sliding back lowers it
    // again.
    const bool look = over == m_mousePressed;
    if (look != m_pressedLook) {
      m_pressedLook = look;
      Refresh(false);
    }
    return;
  }
  if (over != m_hover) {
    m_hover = over;
    Refresh(false);
  }
  // The capture tells when the pointer leaves every button.
  if (over != kNone) Capture();
  else ReleaseCapture();
}

void CBtnBmpStatic::OnMouseUp(const wxPoint& point) {
  if (m_mousePressed != kNone && HitTest(point) == m_mousePressed) {
    wxCommandEvent notify(EVT_BTNBMP_NOTIFY, GetId());
    notify.SetEventObject(this);
    // The parent's handler runs inside ProcessEvent, before the press is cleared and the capture
    // released.
    notify.SetInt(m_buttons[static_cast<size_t>(m_mousePressed)].command);
    if (wxWindow* parent = GetParent()) (void)parent->GetEventHandler()->ProcessEvent(notify);  // nobody may listen
  }
  m_mousePressed = kNone;
  ReleaseCapture();
  Refresh(false);
}

void CBtnBmpStatic::OnPaint(wxPaintEvent&) {
  // A paint handler must create its wxPaintDC even when there is nothing to draw.
  wxPaintDC screen(this);
  if (!m_bitmap.IsOk()) return;
  if (!m_buffer) m_buffer = std::make_unique<wxBitmap>(m_width, m_height);
  if (!m_buffer->IsOk()) {
    // Without a buffer the frames are drawn straight onto the screen.
    m_buffer.reset();
    Paint(screen);
    return;
  }
  wxMemoryDC memory(*m_buffer);
  Paint(memory);
  screen.Blit(0, 0, m_width, m_height, &memory, 0, 0);
}

void CBtnBmpStatic::Paint(wxDC& dc) {
  dc.SetBackground(*wxLIGHT_GREY_BRUSH);
  dc.Clear();
  DrawToolBitmap(dc, m_bitmap, 0, 0);
  const int down = m_keyPressed != kNone ? m_keyPressed : m_mousePressed;
  if (down != kNone) DrawButtonFrame(dc, m_buttons[static_cast<size_t>(down)], m_pressedLook);
  if (m_hover != kNone && m_hover != down) DrawButtonFrame(dc, m_buttons[static_cast<size_t>(m_hover)], false);
  // Drawn last, so the chosen value button looks pressed even under the pointer. The index starts
  // at 10, before any button exists, hence the range check.
  if (m_lastValue >= 0 && static_cast<size_t>(m_lastValue) < m_buttons.size()) {
    DrawButtonFrame(dc, m_buttons[static_cast<size_t>(m_lastValue)], true);
  }
}

void CBtnBmpStatic::DrawButtonFrame(wxDC& dc, const CBtnData& area, bool pressed) {
  const int left = area.left;
  const int top = area.top;
  // The outer edges become the last pixels inside: an area from 150 to 199 has its right frame
  // line at 198. The face is then 48 wide and, moved to 151, still ends at 198.
  const int right = area.right - 1;
  const int bottom = area.bottom - 1;
  if (pressed) {
    // The key face moves one pixel right and down.
    const wxBitmap face = m_bitmap.GetSubBitmap(wxRect(left, top, right - left, bottom - top));
    dc.DrawBitmap(face, left + 1, top + 1, true);
  }
  const wxPen white(wxColour(255, 255, 255), 1);
  const wxPen grey(wxColour(128, 128, 128), 1);
  const wxPen& topLeft = pressed ? grey : white;
  const wxPen& bottomRight = pressed ? white : grey;
  for (int inset = 0; inset < 2; ++inset) {
    dc.SetPen(topLeft);
    dc.DrawLine(left + inset, bottom - inset, left + inset, top + inset);
    dc.DrawLine(left + inset, top + inset, right - inset, top + inset);
    dc.SetPen(bottomRight);
    dc.DrawLine(left + inset, bottom - inset, right - inset, bottom - inset);
    dc.DrawLine(right - inset, bottom - inset, right - inset, top + inset);
  }
}
