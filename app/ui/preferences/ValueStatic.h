#pragma once
// A static of the property-grid dialog that shows an item's value: a text,
// or a rectangle filled with a colour and framed.

#include <wx/colour.h>
#include <wx/window.h>

class CValueStatic : public wxWindow {
 public:
  CValueStatic(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position, const wxSize& size);

  // A rectangle of the fill colour in a one-pixel frame of the frame colour.
  void ShowColour(const wxColour& fill, const wxColour& frame);
  void ShowText(const wxString& text);
  bool IsShowingColour() const { return m_colourShown; }
  const wxColour& GetFill() const { return m_fill; }
  wxString GetText() const { return m_text; }

 private:
  void OnPaint(wxPaintEvent& event);

  bool m_colourShown = false;
  wxColour m_fill;
  wxColour m_frame;
  wxString m_text;
};
