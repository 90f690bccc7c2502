#pragma once
// A pop-up menu headed by a coloured title line: a disabled bitmap item at
// the top, drawn in the colours of an active window caption with a gradient
// from left to right and the title in bold.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>

#include <string>

class wxDC;

class CTitleMenu : public wxMenu {
 public:
  CTitleMenu();

  // Inserts the title item at the top of the menu.
  void AddTitle(const std::string& text);
  // The title item's size, and its drawing into the rectangle.
  wxSize MeasureItem(wxDC& dc) const;
  void DrawItem(wxDC& dc, const wxRect& rect) const;

  const wxColour& GetLeftColour() const { return m_left; }
  const wxColour& GetRightColour() const { return m_right; }
  const wxColour& GetTextColour() const { return m_text; }
  void SetColours(const wxColour& left, const wxColour& right, const wxColour& text);
  void SetEdge(bool on) { m_edge = on; }
  const std::string& GetTitleText() const { return m_title; }
  // The bitmap the title item shows.
  wxBitmap RenderTitle() const;

 private:
  wxFont m_font;
  std::string m_title;
  wxColour m_left;
  wxColour m_right;
  wxColour m_text;
  bool m_edge = false;
};
