/*
 * Paints a coloured box with a centred number and turns a left press into a button event. The
 * setters store a new colour or text and ask for a repaint, and OnPaint draws from what they
 * stored.
 */
#include "midiui/ui/ChanBox.h"

#include <wx/dcclient.h>

#include "midiui/SkinnedButtonRules.h"

namespace {

wxColour ChanBoxColour(COLORREF c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

CChanBox::CChanBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
  // Leaves the background to OnPaint, which fills the whole client, so no separate erase makes it
  // flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CChanBox::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CChanBox::OnClick, this);
  SetCursor(wxCursor(wxCURSOR_HAND));
}

COLORREF CChanBox::GetTextColor() const { return ChanBoxTextColour(m_colour); }

void CChanBox::SetColor(COLORREF colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  Refresh(false);
}

void CChanBox::SetNumber(int channel) {
  const wxString text = wxString::FromUTF8(ChanBoxText(channel));
  // Comparing the text rather than the number means that a change from one negative channel to
  // another repaints nothing.
  if (text == m_text) return;
  m_text = text;
  Refresh(false);
}

void CChanBox::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(ChanBoxColour(m_colour)));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(GetFont());
  dc.SetTextForeground(ChanBoxColour(GetTextColor()));
  dc.SetBackgroundMode(wxTRANSPARENT);
  const wxSize extent = dc.GetTextExtent(m_text);
  dc.DrawText(m_text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}

void CChanBox::OnClick(wxMouseEvent& event) {
  (void)event;
  // A command event travels up to the parent windows, so the strip can handle it there.
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}
