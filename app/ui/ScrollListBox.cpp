/*
 * Draws a single-selection list whose rows are split into columns at tabs, each row and each
 * column carrying a colour and an enabled flag. Changes to the rows update m_rows first, then the
 * item count and selection of the wxVListBox base, and then repaint; drawing combines row record,
 * column record and style bits for each cell. Scrolling, keys, clicks and selection changes are
 * also reported to the parent as posted events, using Win32-style scroll codes and button flags. A
 * row whose record was released stays in the list, but is not drawn and refuses most changes.
 */
#include "app/ui/ScrollListBox.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>

#include "app/ui/dialogs/ListBoxCells.h"
#include "platform/ui/SystemMetrics.h"

// Both events share one class but fill it differently: the scroll notice carries a scroll code and
// a position, the click notice carries button flags and a point.
wxDEFINE_EVENT(EVT_SCROLL_LIST_VSCROLL, CScrollListEvent);
wxDEFINE_EVENT(EVT_SCROLL_LIST_LBUTTONDOWN, CScrollListEvent);

namespace {

constexpr char kEllipsis[] = "...";

wxColour ColourOf(COLORREF color) { return wxColour(RedOf(color), GreenOf(color), BlueOf(color)); }

wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

// The row's text cut at its tabs into count cells; missing ones are empty.
std::vector<std::string> CellTexts(const std::string& text, size_t count) {
  std::vector<std::string> cells(count);
  size_t start = 0;
  // With three cells, "a\tb" gives "a", "b" and an empty one; with two cells, "a\tb\tc" loses "c".
  // The test allows start to equal the size, where substr still validly returns an empty string,
  // as after a trailing tab.
  for (size_t cell = 0; cell < count && start <= text.size(); ++cell) {
    const size_t tab = text.find('\t', start);
    cells[cell] = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cells;
}

// The length of the UTF-8 character that starts at the byte.
size_t CharLength(const std::string& text, size_t at) {
  // Bytes of the form 10xxxxxx continue a character, so a two-byte letter gives 2. The result is
  // at least 1, which keeps the loop in FitTextToCell moving even on malformed text.
  size_t length = 1;
  while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80) ++length;
  return length;
}

}  // namespace

// The multiple-selection style is masked out because the class relies on GetSelection, which
// wxVListBox supports only for single selection.
CScrollListBox::CScrollListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               long style)
    : wxVListBox(parent, id, position, size, style & ~wxLB_MULTIPLE) {
  // One column exists from the start, since OnDrawItem reads m_columns[0] when there are no tab
  // stops.
  m_columns.push_back({GetSysColor(COLOR_WINDOWTEXT), 1});
  SetBackgroundColour(ColourOf(GetSysColor(m_backgroundIndex)));
  Bind(wxEVT_SCROLLWIN_TOP, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CScrollListBox::OnScroll, this);
  Bind(wxEVT_KEY_DOWN, &CScrollListBox::OnKey, this);
  Bind(wxEVT_LEFT_DOWN, &CScrollListBox::OnLeftDown, this);
  Bind(wxEVT_LISTBOX, &CScrollListBox::OnSelected, this, GetId());
}

int CScrollListBox::AddString(const std::string& text) { return InsertString(GetCount(), text); }

int CScrollListBox::InsertString(int row, const std::string& text) {
  // A row outside the list means append, so the call does not fail for a bad index.
  if (row < 0 || row > GetCount()) row = GetCount();
  const int selected = GetSelection();
  m_rows.insert(m_rows.begin() + row,
                TRow{text, std::make_unique<TScrollListRecord>(TScrollListRecord{GetSysColor(COLOR_WINDOWTEXT), 1})});
  SetItemCount(m_rows.size());
  // The selection stays on the same text: with row 2 selected, inserting at 1 or 2 moves it to 3.
  // With no selection the value is negative and never reaches the row.
  if (selected >= row) SetSelection(selected + 1);
  RefreshList();
  return row;
}

// Returns the number of rows left, or -1 for a bad index or a row whose record was released. A
// selection below the deleted row moves up with its text: deleting 2 turns a selection of 4 into
// 3.
int CScrollListBox::DeleteString(int row) {
  if (row < 0 || row >= GetCount() || !m_rows[static_cast<size_t>(row)].record) return -1;
  const int selected = GetSelection();
  m_rows.erase(m_rows.begin() + row);
  SetItemCount(m_rows.size());
  if (selected == row) SetSelection(wxNOT_FOUND);
  else if (selected > row) SetSelection(selected - 1);
  RefreshList();
  return GetCount();
}

// Only the rows and their records go; columns, tab stops, colours and style remain for the next
// filling.
void CScrollListBox::ResetContent() {
  m_rows.clear();
  SetItemCount(0);
  RefreshList();
}

std::string CScrollListBox::GetText(int row) const {
  return row >= 0 && row < GetCount() ? m_rows[static_cast<size_t>(row)].text : std::string();
}

// Stops are given in dialog units and kept as pixels measured by the parent, or by the list itself
// if it has none. Two stops make three columns, and OnDrawItem relies on there being one more
// column than stops. The columns are rebuilt with default colour and enabled, so column settings
// must be made after this call.
int CScrollListBox::SetTabStops(const std::vector<int>& dialogUnits) {
  wxWindow* units = GetParent() ? GetParent() : this;
  m_tabStops.clear();
  for (int stop : dialogUnits) m_tabStops.push_back(DialogUnitsToPixelsX(*units, stop));
  m_columns.assign(m_tabStops.size() + 1, TScrollListRecord{GetSysColor(COLOR_WINDOWTEXT), 1});
  RefreshList();
  return 1;
}

void CScrollListBox::SetDrawStyle(uint32_t flags) {
  // Only the low 16 bits are kept as style; kNoRepaint is therefore tested in the flags as passed.
  m_style = flags & 0xffff;
  if (flags & kNoRepaint) return;
  // These bits can affect rows that are not selected, so with one of them set the whole list is
  // repainted; kKeepColorsSelected and kDisabledNotSelected act on the selected row alone.
  if (m_style & (kRowColors | kEnabledByEither | kShortenTexts)) {
    RefreshList();
  } else if (GetSelection() != wxNOT_FOUND) {
    RefreshRow(static_cast<size_t>(GetSelection()));
  }
}

void CScrollListBox::SetBackgroundColorIndex(int index) {
  // The index is kept rather than the colour, so OnDrawItem looks up the current system colour
  // each time it paints.
  m_backgroundIndex = index;
  SetBackgroundColour(ColourOf(GetSysColor(index)));
  RefreshList();
}

// Returns the former gap so that a caller can restore it; a negative width is refused with -1 and
// changes nothing.
int CScrollListBox::SetCellGap(int pixels) {
  if (pixels < 0) return -1;
  const int before = m_cellGap;
  m_cellGap = pixels;
  RefreshList();
  return before;
}

// Returns the row, or -1 if the index is bad or the record was released; SetItemEnabled follows
// the same rule.
int CScrollListBox::SetItemColor(int row, COLORREF color) {
  if (row < 0 || row >= GetCount() || !m_rows[static_cast<size_t>(row)].record) return -1;
  m_rows[static_cast<size_t>(row)].record->color = color;
  RefreshRow(static_cast<size_t>(row));
  return row;
}

int CScrollListBox::SetItemEnabled(int row, int enabled) {
  if (row < 0 || row >= GetCount() || !m_rows[static_cast<size_t>(row)].record) return -1;
  m_rows[static_cast<size_t>(row)].record->enabled = enabled;
  RefreshRow(static_cast<size_t>(row));
  return row;
}

int CScrollListBox::GetItemEnabled(int row) const {
  if (row < 0 || row >= GetCount() || !m_rows[static_cast<size_t>(row)].record) return -1;
  return m_rows[static_cast<size_t>(row)].record->enabled;
}

// A column's flag is combined with each row's in GetCellTextColor, so the whole list is repainted,
// not one row.
int CScrollListBox::SetColumnEnabled(int column, int enabled) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return -1;
  m_columns[static_cast<size_t>(column)].enabled = enabled;
  RefreshList();
  return column;
}

int CScrollListBox::SetColumnColor(int column, COLORREF color) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return -1;
  m_columns[static_cast<size_t>(column)].color = color;
  RefreshList();
  return column;
}

int CScrollListBox::ReplaceItemText(int row, const std::string& text) {
  if (row < 0 || row >= GetCount()) return -1;
  // The row changes in place, so neither the first visible row nor the
  // selection moves.
  Freeze();
  TRow& entry = m_rows[static_cast<size_t>(row)];
  // The colour carries over but the enabled flag returns to 1, so a disabled row becomes enabled
  // with its new text. A row whose record was released gets a fresh one here and is drawn again.
  const COLORREF color = entry.record ? entry.record->color : GetSysColor(COLOR_WINDOWTEXT);
  entry.text = text;
  entry.record = std::make_unique<TScrollListRecord>(TScrollListRecord{color, 1});
  Thaw();
  RefreshRow(static_cast<size_t>(row));
  return row;
}

// Hands the record to the caller, who then owns it. The row and its text remain, but with no
// record: drawing skips it, and the item setters and DeleteString return -1. A second release
// yields null.
std::unique_ptr<TScrollListRecord> CScrollListBox::ReleaseItemRecord(int row) {
  if (row < 0 || row >= GetCount()) return nullptr;
  return std::move(m_rows[static_cast<size_t>(row)].record);
}

// Later steps override earlier ones: base colour, then highlight, then a row colour that differs
// from the column's, and last grey for a disabled cell. A disabled control is grey throughout.
COLORREF CScrollListBox::GetCellTextColor(const TScrollListRecord& row, const TScrollListRecord& column,
                                          bool selected) const {
  if (!IsEnabled()) return GetSysColor(COLOR_GRAYTEXT);
  const bool rowColors = (m_style & kRowColors) != 0;
  COLORREF color = rowColors ? row.color : column.color;
  if (selected && !(m_style & kKeepColorsSelected)) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
  // Under kRowColors a row with its own colour keeps it even when selected: a red row in a black
  // column stays red, while a black row there takes the highlight text colour.
  if (rowColors && row.color != column.color) color = row.color;
  // Normally both row and column must be enabled; with kEnabledByEither one is enough. Row 1 and
  // column 0 give grey in the first case and the cell's colour in the second.
  const bool enabled = (m_style & kEnabledByEither) ? (row.enabled || column.enabled) : (row.enabled && column.enabled);
  return enabled ? color : GetSysColor(COLOR_GRAYTEXT);
}

std::string CScrollListBox::FitTextToCell(wxDC& dc, const std::string& text, wxRect cell) const {
  // A cell with negative width is turned round: x 50 and width -20 become x 30 and width 20. The
  // rectangle is a copy, so the caller's stays as it was.
  if (cell.width < 0) {
    cell.x += cell.width;
    cell.width = -cell.width;
  }
  const int width = cell.width - m_cellGap;
  if (width <= 0 || cell.height <= 0) return std::string();
  if (dc.GetTextExtent(Wx(text)).x <= width) return text;
  // Grows the prefix by whole characters and measures it together with the dots, keeping the last
  // length that fits. If not even one character fits, the dots are returned alone.
  size_t fits = 0;
  for (size_t next = 0; next < text.size();) {
    next += CharLength(text, next);
    if (dc.GetTextExtent(Wx(text.substr(0, next) + kEllipsis)).x > width) break;
    fits = next;
  }
  return text.substr(0, fits) + kEllipsis;
}

wxCoord CScrollListBox::OnMeasureItem(size_t) const { return GetCharHeight(); }

// Left empty on purpose for the base class hook: OnDrawItem fills the background itself, cell by
// cell, including the highlight.
void CScrollListBox::OnDrawBackground(wxDC&, const wxRect&, size_t) const {}

void CScrollListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (n >= m_rows.size() || !m_rows[n].record) return;
  const TRow& row = m_rows[n];
  const wxFont font = dc.GetFont();
  dc.SetFont(GetFont());
  // A selected row is painted as such only while the control is enabled, and under
  // kDisabledNotSelected only if the row itself is enabled.
  const bool selected = IsEnabled() && IsSelected(n) && !((m_style & kDisabledNotSelected) && !row.record->enabled);
  const wxColour background = ColourOf(GetSysColor(selected ? COLOR_HIGHLIGHT : m_backgroundIndex));
  dc.SetBrush(wxBrush(background));
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (m_tabStops.empty()) {
    dc.DrawRectangle(rect);
    dc.SetTextForeground(ColourOf(GetCellTextColor(*row.record, m_columns[0], selected)));
    dc.DrawText(Wx(row.text), rect.GetTopLeft());
  } else {
    const std::vector<std::string> cells = CellTexts(row.text, m_tabStops.size() + 1);
    for (size_t column = 0; column < cells.size(); ++column) {
      const int left = column == 0 ? rect.x : rect.x + m_tabStops[column - 1];
      // Stops are offsets from the row's left edge. With stops 40 and 100 in a row 200 wide at x
      // 0, the cells run 0 to 40, 40 to 100 and 100 to 200; GetRight is the last pixel inside,
      // hence the added 1.
      const int right = column < m_tabStops.size() ? rect.x + m_tabStops[column] : rect.GetRight() + 1;
      const wxRect cell(left, rect.y, right - left, rect.height);
      dc.SetBrush(wxBrush(background));
      dc.SetPen(*wxTRANSPARENT_PEN);
      // Cells are painted left to right and filled before their text, so the fill also covers text
      // that ran over from the cell before.
      dc.DrawRectangle(cell);
      dc.SetTextForeground(ColourOf(GetCellTextColor(*row.record, m_columns[column], selected)));
      if (static_cast<int>(column) == m_markerColumn) {
        wxRect mark = cell;
        mark.Deflate(2);
        const int side = std::min(mark.width, mark.height);
        // The marker column shows a circle instead of its text. A cell 10 by 20 shrinks to 6 by
        // 16, so the circle is 6 wide and moves down 5 to sit in the middle; in a wide cell it
        // stays at the left.
        if (mark.height > mark.width) mark.y += (mark.height - side) / 2;
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        if (side > 0) dc.DrawEllipse(mark.x, mark.y, side, side);
        continue;
      }
      const std::string text = (m_style & kShortenTexts) ? FitTextToCell(dc, cells[column], cell) : cells[column];
      dc.DrawText(Wx(text), cell.GetTopLeft());
      // The gap blanks the end of the cell before.
      if (m_cellGap > 0 && column > 0) {
        // With a cell starting at 40 and a gap of 4, the strip from 36 to 39 is blanked, and the
        // start is kept from going below 0.
        const int from = std::max(left - m_cellGap, 0);
        dc.SetBrush(wxBrush(background));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(from, rect.y, left - from, rect.height);
      }
    }
  }
  // Drawn after the cells, whose fills would otherwise paint over it.
  if (HasFocus() && static_cast<int>(n) == GetSelection()) {
    wxRendererNative::Get().DrawFocusRect(const_cast<CScrollListBox*>(this), dc, rect);
  }
  dc.SetFont(font);
}

void CScrollListBox::RefreshList() {
  RefreshAll();
}

// The notice is queued, not sent at once, so the parent handles it after the list has finished the
// current event. wxPostEvent copies it, so a local object is enough.
void CScrollListBox::PostScroll(int code, int position) {
  if (!GetParent()) return;
  CScrollListEvent notice(EVT_SCROLL_LIST_VSCROLL, code, position);
  notice.SetEventObject(this);
  notice.SetId(GetId());
  wxPostEvent(GetParent(), notice);
}

void CScrollListBox::OnScroll(wxScrollWinEvent& event) {
  // Skipping lets the base class do the actual scrolling; this handler only translates and
  // reports.
  event.Skip();
  if (event.GetOrientation() != wxVERTICAL) return;
  const wxEventType type = event.GetEventType();
  // The eight event types bound in the constructor each have a branch below, so this value is just
  // the fallback.
  int code = SB_ENDSCROLL;
  if (type == wxEVT_SCROLLWIN_TOP) code = SB_TOP;
  else if (type == wxEVT_SCROLLWIN_BOTTOM) code = SB_BOTTOM;
  else if (type == wxEVT_SCROLLWIN_LINEUP) code = SB_LINEUP;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN) code = SB_LINEDOWN;
  else if (type == wxEVT_SCROLLWIN_PAGEUP) code = SB_PAGEUP;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN) code = SB_PAGEDOWN;
  else if (type == wxEVT_SCROLLWIN_THUMBTRACK) code = SB_THUMBTRACK;
  else if (type == wxEVT_SCROLLWIN_THUMBRELEASE) code = SB_THUMBPOSITION;
  PostScroll(code, event.GetPosition());
}

void CScrollListBox::OnKey(wxKeyEvent& event) {
  // The list moves first, so the parent hears of the key after the
  // selection change it caused.
  wxVListBox::OnKeyDown(event);
  // Keys not named below, the up arrow among them, are reported as SB_LINEUP, so the parent hears
  // of each key that arrives here and should not take the code as proof of movement.
  int code = SB_LINEUP;
  switch (event.GetKeyCode()) {
    case WXK_PAGEUP: code = SB_PAGEUP; break;
    case WXK_PAGEDOWN: code = SB_PAGEDOWN; break;
    case WXK_END: code = SB_BOTTOM; break;
    case WXK_HOME: code = SB_TOP; break;
    case WXK_DOWN: code = SB_LINEDOWN; break;
    default: break;
  }
  PostScroll(code, 0);
}

void CScrollListBox::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  if (!GetParent()) return;
  // The point goes through screen coordinates because the parent expects it relative to its own
  // client area, not the list's.
  const wxPoint point = GetParent()->ScreenToClient(ClientToScreen(event.GetPosition()));
  int flags = 0x1;  // the left button is down
  // The flags add up: left button with Shift gives 0x5, with Control 0x9.
  if (event.ShiftDown()) flags |= 0x4;
  if (event.ControlDown()) flags |= 0x8;
  if (event.MiddleIsDown()) flags |= 0x10;
  if (event.RightIsDown()) flags |= 0x2;
  CScrollListEvent notice(EVT_SCROLL_LIST_LBUTTONDOWN, flags, 0, point);
  notice.SetEventObject(this);
  notice.SetId(GetId());
  // The event was skipped and this notice is queued, so the parent gets it after the list has
  // handled the click.
  wxPostEvent(GetParent(), notice);
}

void CScrollListBox::OnSelected(wxCommandEvent& event) {
  event.Skip();
  // The code here only signals that the selection changed, not a move upwards. An arrow key that
  // changes the selection therefore brings two notices, this one and then the one from OnKey.
  PostScroll(SB_LINEUP, 0);
}
