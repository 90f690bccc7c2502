#pragma once
// The channel box of a track strip: the voice or channel number on the
// instrument's colour, in white or black as the colour asks. A click sends
// wxEVT_BUTTON with the box's id.

#include <wx/control.h>

#include "platform/gfx/GfxTypes.h"

class CChanBox : public wxControl {
 public:
  CChanBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

  void SetColor(COLORREF colour);
  void SetNumber(int channel);
  COLORREF GetColor() const { return m_colour; }
  COLORREF GetTextColor() const;
  wxString GetText() const { return m_text; }

  bool AcceptsFocus() const override { return false; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnClick(wxMouseEvent& event);

  COLORREF m_colour = 0;
  wxString m_text;
};
