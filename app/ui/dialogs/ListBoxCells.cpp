/*
 * Finds where a cell of a tabbed list lies and puts an edit control over it. GetListBoxCellRect
 * reads the mouse position and passes it to GetListBoxCellRectAt, which walks the tab stops to
 * find the column. The rectangle must be taken before ShowCellEditor runs, because it depends on
 * the list's selected row and ShowCellEditor clears that selection.
 */
#include "app/ui/dialogs/ListBoxCells.h"

#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/vlbox.h>

int DialogUnitsToPixelsX(const wxWindow& window, int width) {
  return window.ConvertDialogToPixels(wxSize(width, 0)).x;
}

int GetListBoxCellRect(const wxWindow& dialog, const wxVListBox& list, std::span<const int> tabStops,
                       TListBoxCell& cell, wxRect& rect, bool byPointer) {
  return GetListBoxCellRectAt(dialog, list, tabStops, cell, rect, byPointer, wxGetMousePosition());
}

int GetListBoxCellRectAt(const wxWindow& dialog, const wxVListBox& list, std::span<const int> tabStops,
                         TListBoxCell& cell, wxRect& rect, bool byPointer, wxPoint pointerOnScreen) {
  const int item = list.GetSelection();
  // Without a selected row, both the rectangle and the cell stay as the caller left them.
  if (item == wxNOT_FOUND) return -1;
  const wxRect row = list.GetItemRect(static_cast<size_t>(item));
  const wxPoint pointer = list.ScreenToClient(pointerOnScreen);
  int column = 0;
  int left = row.GetLeft();
  // One past the row's last pixel, like the stops' right edges, so both cases share the width
  // formula below.
  int right = row.GetRight() + 1;
  bool found = false;
  int previous = 0;
  for (const int stop : tabStops) {
    // With stops 40, 100, 0 there are three columns: up to 40 units, 40 to 100, and 100 to the
    // row's right edge.
    if (stop == 0) break;
    const int from = row.GetLeft() + DialogUnitsToPixelsX(dialog, previous);
    const int to = row.GetLeft() + DialogUnitsToPixelsX(dialog, stop);
    if (byPointer ? pointer.x >= from && pointer.x < to : column == cell.column) {
      left = from;
      right = to;
      found = true;
      break;
    }
    previous = stop;
    ++column;
  }
  // Past every stop: the last column reaches the row's right edge.
  if (!found) left = row.GetLeft() + DialogUnitsToPixelsX(dialog, previous);
  const wxPoint topLeft = dialog.ScreenToClient(list.ClientToScreen(wxPoint(left, row.GetTop())));
  // An editor over the cell covers its frame: taller by 2 pixels each way,
  // 1 narrower, 2 to the left.
  rect = wxRect(topLeft.x - 2, topLeft.y - 2, right - left - 1, row.GetHeight() + 4);
  // A lookup by column leaves the cell untouched; only a pointer lookup writes the column and row
  // back.
  if (!byPointer) return cell.column;
  cell.column = column;
  cell.item = item;
  return column;
}

void ShowCellEditor(wxVListBox& list, wxWindow& editor, const wxRect& rect) {
  editor.SetSize(rect);
  editor.Show();
  editor.Raise();
  if (auto* text = dynamic_cast<wxTextCtrl*>(&editor)) {
    text->SelectAll();
    text->ShowPosition(text->GetLastPosition());
  }
  editor.SetFocus();
  editor.Refresh();
  list.SetSelection(wxNOT_FOUND);
}
