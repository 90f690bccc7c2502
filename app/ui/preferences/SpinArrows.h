#pragma once
// The up and down arrows beside an edit box: a small control with a
// position inside a range, which an arrow click moves by one (never past
// the range) and announces with a spin event of the control's id.

#include <wx/control.h>

class CSpinArrows : public wxControl {
 public:
  CSpinArrows(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, int minimum, int maximum);

  int GetValue() const { return m_position; }
  void SetValue(int position);
  int GetMin() const { return m_minimum; }
  int GetMax() const { return m_maximum; }
  // Moves by the step as a click does, and announces it.
  void Step(int step);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  wxSize DoGetBestSize() const override { return wxSize(16, 20); }

  int m_minimum;
  int m_maximum;
  int m_position;
};
