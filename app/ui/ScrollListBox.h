#pragma once
// The program's table control: a single-selection list whose rows are cut
// into columns at tab stops, with a text colour and an enabled flag for every
// row and every column, texts shortened with "..." where asked, a marker
// circle in one column and a blank margin at the right of each cell. Every
// scroll, key press, left click and selection change is posted to the parent,
// so that a dialog can keep several lists and its own scroll bar in step.

#include <wx/vlbox.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

// Scroll codes of the notices.
enum : int {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

// What the list posts to its parent: EVT_SCROLL_LIST_VSCROLL with a scroll
// code and position, EVT_SCROLL_LIST_LBUTTONDOWN with the key flags and the
// point in the parent's client area. The event object is the list.
class CScrollListEvent : public wxCommandEvent {
 public:
  CScrollListEvent(wxEventType type, int code, int position, wxPoint point = wxDefaultPosition)
      : wxCommandEvent(type), m_code(code), m_position(position), m_point(point) {}
  wxEvent* Clone() const override { return new CScrollListEvent(*this); }
  int GetCode() const { return m_code; }
  int GetPosition() const { return m_position; }
  wxPoint GetPoint() const { return m_point; }

 private:
  int m_code;
  int m_position;
  wxPoint m_point;
};
wxDECLARE_EVENT(EVT_SCROLL_LIST_VSCROLL, CScrollListEvent);
wxDECLARE_EVENT(EVT_SCROLL_LIST_LBUTTONDOWN, CScrollListEvent);

// The colour and enabled flag of a row or a column.
struct TScrollListRecord {
  COLORREF color = 0;
  int enabled = 1;
};

class CScrollListBox : public wxVListBox {
 public:
  // Draw-style flags.
  enum : uint32_t {
    kRowColors = 0x01,
    kEnabledByEither = 0x02,
    kDisabledNotSelected = 0x04,
    kKeepColorsSelected = 0x08,
    kShortenTexts = 0x10,
    kNoRepaint = 0x10000,
  };

  CScrollListBox(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);

  // The list's answers: a row index, or -1 when there is no such row.
  int AddString(const std::string& text);
  int InsertString(int row, const std::string& text);
  // -1, the row kept, when the row has no record.
  int DeleteString(int row);
  void ResetContent();
  int GetCount() const { return static_cast<int>(m_rows.size()); }
  std::string GetText(int row) const;
  int GetCurSel() const { return GetSelection(); }
  void SetCurSel(int row) { SetSelection(row); }
  int GetTopIndex() const { return static_cast<int>(GetVisibleRowsBegin()); }
  // A row already in view needs no scrolling.
  void SetTopIndex(int row) { (void)ScrollToRow(static_cast<size_t>(std::max(row, 0))); }

  // Stops in dialog units, converted through the parent's units; the columns
  // become n + 1 records of the window-text colour, enabled. Answers 1.
  int SetTabStops(const std::vector<int>& dialogUnits);
  const std::vector<int>& GetTabStops() const { return m_tabStops; }

  void SetDrawStyle(uint32_t flags);
  uint32_t GetDrawStyle() const { return m_style; }
  void SetBackgroundColorIndex(int index);
  // The gap before; -1 for a negative gap.
  int SetCellGap(int pixels);
  void SetMarkerColumn(int column) { m_markerColumn = column; }

  // Each answers the row, or -1 when it has no record.
  int SetItemColor(int row, COLORREF color);
  int SetItemEnabled(int row, int enabled);
  int GetItemEnabled(int row) const;
  // The column, or -1 when there is no such column.
  int SetColumnEnabled(int column, int enabled);
  int SetColumnColor(int column, COLORREF color);
  // The row's text changes without the list moving; its colour and the
  // selection stay, it is enabled. -1 when the row does not exist.
  int ReplaceItemText(int row, const std::string& text);
  // The owner takes the row's record away (the row stays, without one).
  std::unique_ptr<TScrollListRecord> ReleaseItemRecord(int row);

  // The colour a cell's text is drawn in.
  COLORREF GetCellTextColor(const TScrollListRecord& row, const TScrollListRecord& column, bool selected) const;
  // The longest start of the text that fits the cell with "..." after it
  // (the text itself when it fits).
  std::string FitTextToCell(wxDC& dc, const std::string& text, wxRect cell) const;

 protected:
  wxCoord OnMeasureItem(size_t row) const override;
  wxCoord MeasureItem(size_t row) const { return OnMeasureItem(row); }
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const override;

 private:
  struct TRow {
    std::string text;
    std::unique_ptr<TScrollListRecord> record;
  };

  void RefreshList();
  void PostScroll(int code, int position);
  void OnScroll(wxScrollWinEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnSelected(wxCommandEvent& event);

  std::vector<TRow> m_rows;
  std::vector<int> m_tabStops;
  std::vector<TScrollListRecord> m_columns;
  uint32_t m_style = 0;
  int m_backgroundIndex = 5;
  int m_cellGap = 0;
  int m_markerColumn = -1;
};
