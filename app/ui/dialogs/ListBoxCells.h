#pragma once
// Where a cell of a tabbed list lies, for the dialogs that edit cells in
// place: the columns are cut at tab stops given in dialog units, which
// follow the dialog's font.

#include <wx/gdicmn.h>

#include <cstdint>
#include <span>

class wxVListBox;
class wxWindow;

// A cell of a tabbed list: its column, then its row.
struct TListBoxCell {
  int32_t column = 0;
  int32_t item = -1;
};

// Width in the window's dialog units, in pixels.
int DialogUnitsToPixelsX(const wxWindow& window, int width);

// The rectangle, in the dialog's client coordinates, of a cell of the
// selected row, framed for an editor put over it. The tab stops end at the
// first 0 or at the end of the span. With byPointer the column is the one
// under the mouse pointer, and the cell takes the column and the row;
// otherwise it is the cell's column. Answers the column; -1 without a
// selected row.
int GetListBoxCellRect(const wxWindow& dialog, const wxVListBox& list, std::span<const int> tabStops,
                       TListBoxCell& cell, wxRect& rect, bool byPointer);
// The same with the pointer at a point of the screen.
int GetListBoxCellRectAt(const wxWindow& dialog, const wxVListBox& list, std::span<const int> tabStops,
                         TListBoxCell& cell, wxRect& rect, bool byPointer, wxPoint pointerOnScreen);

// Puts a cell editor over the rectangle (the dialog's client coordinates):
// shown with its whole text selected and the caret in view, focused and
// repainted; the list's selection is cleared, and the caller keeps the row.
void ShowCellEditor(wxVListBox& list, wxWindow& editor, const wxRect& rect);
