#pragma once
// The list inside the undo and redo drop-down: moving the mouse down the
// list selects every line from the top to the one under the mouse, so that
// one click undoes or redoes that many steps. It tells its owner the line
// under the mouse (EVT_MENU_LIST_HOVER, -1 when above the list) and, on
// release, sends it a list-box selection event with the list's id.

#include <wx/vlbox.h>

#include <string>
#include <vector>

wxDECLARE_EVENT(EVT_MENU_LIST_HOVER, wxCommandEvent);

class CMenuListBox : public wxVListBox {
 public:
  // id: the control id its notices carry (the window's own id is the
  // toolkit's).
  CMenuListBox(wxWindow* parent, int id);
  int GetControlId() const { return m_controlId; }

  void SetOwner(wxEvtHandler* owner) { m_owner = owner; }
  void SetLines(std::vector<std::string> lines);
  size_t GetLineCount() const { return m_lines.size(); }
  int GetLineHeight() const;
  int GetHoverLine() const { return m_hoverLine; }
  // The number of selected lines; the lines are selected from the top.
  int CountSelected() const { return m_selected; }
  bool IsLineSelected(size_t line) const { return line < static_cast<size_t>(m_selected); }

  // The mouse, at a point of the client area.
  void OnMouseMove(wxPoint point);
  void OnLButtonUp(wxPoint point);
  // The pointer left the list: nothing is selected.
  void TellLeft();

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

 private:
  // Selects the lines from the top to the one under y; the line, or -1.
  int SelectTo(int y);
  void TellOwnerHover(int line);
  void OnMotionEvent(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUpEvent(wxMouseEvent& event);

  int m_controlId;
  wxEvtHandler* m_owner = nullptr;
  std::vector<std::string> m_lines;
  int m_hoverLine = 0;
  // The toolkit's selection would scroll to each line it changes: the
  // list keeps its own, always lines 0 to m_selected - 1.
  int m_selected = 0;
  void SetSelectedCount(int count);
};
