/*
 * Paints one of two kinds of value, chosen by a flag that the last Show call set. Both calls store
 * their value and ask for a repaint only when the picture would change.
 */
#include "app/ui/preferences/ValueStatic.h"

#include <wx/dcbuffer.h>

CValueStatic::CValueStatic(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                           const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_NONE), m_text(text) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CValueStatic::OnPaint, this);
}

void CValueStatic::ShowColour(const wxColour& fill, const wxColour& frame) {
  // The flag is tested too, because the same colours may still be stored from before a text was
  // shown.
  if (m_colourShown && fill == m_fill && frame == m_frame) return;
  m_colourShown = true;
  m_fill = fill;
  m_frame = frame;
  Refresh();
}

void CValueStatic::ShowText(const wxString& text) {
  if (!m_colourShown && text == m_text) return;
  m_colourShown = false;
  m_text = text;
  Refresh();
}

void CValueStatic::OnPaint(wxPaintEvent&) {
  // Drawing goes through a buffer, so clearing the background first doesn't flicker.
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(GetParent()->GetBackgroundColour());
  dc.Clear();
  if (m_colourShown) {
    dc.SetPen(wxPen(m_frame));
    dc.SetBrush(wxBrush(m_fill));
    dc.DrawRectangle(0, 0, size.x, size.y);
    return;
  }
  dc.SetFont(GetFont());
  dc.SetTextForeground(GetForegroundColour());
  dc.DrawText(m_text, 0, 0);
}
