/*
 * Keeps a selection that runs from the top line down to the mouse and reports it to an owner. Each
 * move or release goes through SelectTo, which turns a height into a line and a count; drawing
 * reads that count back. The owner is told synchronously and only after the count is set, so its
 * handler can read CountSelected. Without an owner the selection still changes, but no notice goes
 * out.
 */
#include "app/ui/MenuListBox.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

wxDEFINE_EVENT(EVT_MENU_LIST_HOVER, wxCommandEvent);

CMenuListBox::CMenuListBox(wxWindow* parent, int id)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_controlId(id) {
  Bind(wxEVT_MOTION, &CMenuListBox::OnMotionEvent, this);
  Bind(wxEVT_LEFT_DOWN, &CMenuListBox::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click, so it needs the same swallowing as
  // a plain press.
  Bind(wxEVT_LEFT_DCLICK, &CMenuListBox::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CMenuListBox::OnLeftUpEvent, this);
}

void CMenuListBox::SetLines(std::vector<std::string> lines) {
  m_lines = std::move(lines);
  m_hoverLine = 0;
  m_selected = 0;
  SetItemCount(m_lines.size());
  ScrollToRow(0);
  Refresh();
}

// The 4 leaves two pixels above and below the text, matching the offset in OnDrawItem.
int CMenuListBox::GetLineHeight() const { return GetCharHeight() + 4; }

wxCoord CMenuListBox::OnMeasureItem(size_t /*n*/) const { return GetLineHeight(); }

void CMenuListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(IsLineSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
  dc.DrawText(wxString::FromUTF8(m_lines[n]), rect.x + 3, rect.y + 2);
}

void CMenuListBox::SetSelectedCount(int count) {
  // Moves within one line end here, without a repaint.
  if (count == m_selected) return;
  m_selected = count;
  Refresh(false);
}

void CMenuListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  const wxColour ground = wxSystemSettings::GetColour(IsLineSelected(n) ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_LISTBOX);
  dc.SetBrush(wxBrush(ground));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);
}

int CMenuListBox::SelectTo(int y) {
  if (y < 0 || m_lines.empty()) {
    SetSelectedCount(0);
    return -1;
  }
  // Below the last line counts as the last line: a click never asks for more
  // steps than the list holds.
  const int line = std::min(static_cast<int>(GetVisibleRowsBegin()) + y / GetLineHeight(),
                            static_cast<int>(m_lines.size()) - 1);
  m_hoverLine = line;
  SetSelectedCount(line + 1);
  return line;
}

void CMenuListBox::TellOwnerHover(int line) {
  if (!m_owner) return;
  wxCommandEvent hover(EVT_MENU_LIST_HOVER, m_controlId);
  hover.SetInt(line);
  hover.SetEventObject(this);
  m_owner->ProcessEvent(hover);
}

void CMenuListBox::OnMouseMove(wxPoint point) { TellOwnerHover(SelectTo(point.y)); }

void CMenuListBox::TellLeft() {
  SetSelectedCount(0);
  TellOwnerHover(-1);
}

// A release above the list still sends the event, with nothing selected, so the owner must be
// ready for a count of 0.
void CMenuListBox::OnLButtonUp(wxPoint point) {
  (void)SelectTo(point.y);  // the owner reads the selection
  if (!m_owner) return;
  wxCommandEvent chosen(wxEVT_LISTBOX, m_controlId);
  chosen.SetEventObject(this);
  m_owner->ProcessEvent(chosen);
}

void CMenuListBox::OnMotionEvent(wxMouseEvent& event) { OnMouseMove(event.GetPosition()); }

void CMenuListBox::OnLeftDown(wxMouseEvent& /*event*/) {
  // Swallowed: the list neither selects nor takes the mouse on its own.
}

void CMenuListBox::OnLeftUpEvent(wxMouseEvent& event) { OnLButtonUp(event.GetPosition()); }
