/*
 * Turns mouse presses into clamped steps of a stored position and reports each step as a spin
 * event. Every change of position goes through the same clamp, so the position stays within the
 * range from construction on.
 */
#include "app/ui/preferences/SpinArrows.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

#include <algorithm>

// The limits may come in either order; they are sorted because std::clamp needs the lower one
// first.
CSpinArrows::CSpinArrows(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, int minimum,
                         int maximum)
    : wxControl(parent, id, position, size, wxBORDER_NONE),
      m_minimum(std::min(minimum, maximum)),
      m_maximum(std::max(minimum, maximum)),
      m_position(m_minimum) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CSpinArrows::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CSpinArrows::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click, and would be lost without this
  // binding.
  Bind(wxEVT_LEFT_DCLICK, &CSpinArrows::OnLeftDown, this);
}

void CSpinArrows::SetValue(int position) { m_position = std::clamp(position, m_minimum, m_maximum); }

// The position is stored before the event goes out, so a handler calling GetValue sees the new
// one. The event is sent even at the end of the range, where the position stays put.
void CSpinArrows::Step(int step) {
  m_position = std::clamp(m_position + step, m_minimum, m_maximum);
  wxSpinEvent event(wxEVT_SPIN, GetId());
  event.SetEventObject(this);
  event.SetPosition(m_position);
  ProcessWindowEvent(event);
}

void CSpinArrows::OnLeftDown(wxMouseEvent& event) {
  // The upper half is the up arrow.
  Step(event.GetY() < GetClientSize().y / 2 ? 1 : -1);
}

void CSpinArrows::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  const int half = size.y / 2;
  dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  dc.SetPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  dc.DrawRectangle(0, 0, size.x, half);
  // The lower half takes the odd pixel: a height of 21 splits into 10 and 11.
  dc.DrawRectangle(0, half, size.x, size.y - half);
  dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  dc.SetPen(*wxTRANSPARENT_PEN);
  const int cx = size.x / 2;
  // At 16 by 20, half is 10 and the arm is 10 / 4 = 2, so the up arrow has its tip at (8, 3) and
  // its base on y = 6.
  const int arm = std::max(2, std::min(size.x, half) / 4);
  const wxPoint up[] = {
      {cx - arm, half / 2 + arm / 2}, {cx + arm + 1, half / 2 + arm / 2}, {cx, half / 2 - arm / 2 - 1}};
  const wxPoint down[] = {{cx - arm, half + half / 2 - arm / 2},
                          {cx + arm + 1, half + half / 2 - arm / 2},
                          {cx, half + half / 2 + arm / 2 + 1}};
  dc.DrawPolygon(3, up);
  dc.DrawPolygon(3, down);
}
