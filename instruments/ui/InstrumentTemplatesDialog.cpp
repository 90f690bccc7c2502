/*
 * Edits a copy of a score's voice table in a list with four columns, with a bar of colours beside
 * it. A click on a cell goes through OnDialogClick to OpenCell, which lays a text box or choice
 * over the cell; CommitCell writes the result to m_table and CloseEditor frees the list again.
 * Colours are kept apart in m_colors, one per row, and reach the table only in OnOK. Commands that
 * read or replace the table commit an open cell first, while OK and Cancel then act on that cell
 * alone. EditScoreVoices runs the dialog and applies the accepted table to the score.
 */
#include "instruments/ui/InstrumentTemplatesDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

#include "app/ui/dialogs/ListBoxCells.h"
#include "app/ui/dialogs/RVColorDlg.h"
#include "editing/operations/InstrumentEdits.h"
#include "instruments/templates/NameBanks.h"
#include "instruments/ui/InstrumentSettingsDialog.h"
#include "score/model/Score.h"

namespace {

// Where the cells end, in dialog units from a row's left edge; the last
// runs to the row's right edge.
constexpr std::array<int, 4> kColumnStops{85, 125, 203, 0};
// The range of the transposition choice, both ways from 0: 24 down to -24 makes 49 entries.
constexpr int kMaxTranspose = 24;
// Both lengths serve twice: as the text box's limit in OpenCell and as the cut made in CommitCell.
constexpr size_t kNameLength = 25;
constexpr size_t kAbbrLength = 11;
// The dialog's frame, in dialog units.
constexpr int kListLeft = 30;
constexpr int kListTop = 14;
constexpr int kListWidth = 260;
constexpr int kListHeight = 150;

wxColour TemplateColour(uint32_t color) { return CRVColorDlg::ToColour(color); }

}  // namespace

// The rows: one per template, its item data the template's colour. Its
// clicks go on to the dialog after the list has taken them; while a cell
// editor is open the list takes none of its own and passes them all on.
class CVoiceColorsListBox : public wxVListBox {
 public:
  CVoiceColorsListBox(CInstrumentTemplatesDialog* owner, const wxPoint& position, const wxSize& size)
      : wxVListBox(owner, CInstrumentTemplatesDialog::IDC_LIST, position, size, wxBORDER_SUNKEN), m_owner(owner) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // A second click soon after the first arrives as a double click: it
    // opens a cell like any other.
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK}) {
      // The loop variable is a plain wxEventType, so the tag is needed to tell Bind which event
      // class the handler takes.
      Bind(wxEventTypeTag<wxMouseEvent>(type), [this](wxMouseEvent& event) {
        const wxPoint point = m_owner->ScreenToClient(ClientToScreen(event.GetPosition()));
        // With a cell open the click is not skipped: the list leaves its selection alone and the
        // dialog commits the cell at once.
        if (m_bLocked) {
          m_owner->OnDialogClick(point);
          return;
        }
        event.Skip();
        // Deferred so that the list has finished with the click, its selection and focus included,
        // before a cell editor opens and takes the focus. The point is captured by value because
        // the event is gone by then.
        m_owner->CallAfter([owner = m_owner, point] { owner->OnDialogClick(point); });
      });
    }
    // The colour bar follows the rows as they scroll.
    for (const wxEventType type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                   wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                   wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
      Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
        // The list scrolls only after this handler returns, so the bar's repaint is deferred;
        // drawn now, it would still use the old first row.
        event.Skip();
        m_owner->CallAfter([owner = m_owner] { owner->FindWindow(CInstrumentTemplatesDialog::IDC_COLOR_BAR)->Refresh(); });
      });
    }
    // The wheel arrives as an event of its own, not as one of the scroll events above, and needs
    // the same deferred repaint.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
      event.Skip();
      m_owner->CallAfter([owner = m_owner] { owner->FindWindow(CInstrumentTemplatesDialog::IDC_COLOR_BAR)->Refresh(); });
    });
  }
  void Lock(bool locked) {
    m_bLocked = locked;
    Refresh();
  }
  bool IsLocked() const { return m_bLocked; }

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    m_owner->DrawRow(dc, rect, static_cast<int>(n), IsSelected(n));
  }
  // RowAt in the colour bar computes with this same height; the two must change together or clicks
  // on the bar pick the wrong row.
  wxCoord OnMeasureItem(size_t) const override { return GetCharHeight() + 6; }

 private:
  CInstrumentTemplatesDialog* m_owner;
  bool m_bLocked = false;
};

// The bar of voice colours beside the rows, one stripe per row shown.
class CVoiceColorsStatic : public wxWindow {
 public:
  CVoiceColorsStatic(CInstrumentTemplatesDialog* owner, CVoiceColorsListBox* list, const wxPoint& position,
                     const wxSize& size)
      : wxWindow(owner, CInstrumentTemplatesDialog::IDC_COLOR_BAR, position, size), m_owner(owner), m_list(list) {
    // With this style the system does not erase the background, so Paint has to clear the whole
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    // A click on a stripe selects its row. It does not pass through OnDialogClick, so a cell that
    // is open stays open.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      const int row = RowAt(event.GetPosition().y);
      if (row < 0) return;
      m_list->SetSelection(row);
      m_list->SetFocus();
      m_owner->Refresh();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
      const int row = RowAt(event.GetPosition().y);
      if (row < 0) return;
      CRVColorDlg chooser(m_owner->GetRowColor(row), CRVColorDlg::kFullOpen, m_owner);
      if (chooser.ShowModal() != wxID_OK) return;
      // The colour goes to the dialog's m_colors, not to the table, so Cancel still discards it.
      m_owner->SetRowColor(row, chooser.GetColor());
    });
  }
  // The row beside a height of the bar; -1 past the last row.
  int RowAt(int y) const {
    const int offset = (m_list->GetPosition().y - GetPosition().y);
    const int top = static_cast<int>(m_list->GetVisibleRowsBegin());
    const int height = m_list->GetCharHeight() + 6;
    // Counts whole rows down from the first visible one: with rows 22 pixels high, row 3 on top
    // and no offset, y = 50 gives 3 + 50 / 22 = 5. A height above the rows counts as the first
    // visible row.
    const int row = top + std::max(0, y - offset) / height;
    return row < static_cast<int>(m_list->GetItemCount()) ? row : -1;
  }

 private:
  void Paint() {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // Taken through screen coordinates, so that the list's border is included and the stripes line
    // up with its client area.
    const int offset = m_list->ClientToScreen(wxPoint()).y - ClientToScreen(wxPoint()).y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (size_t i = m_list->GetVisibleRowsBegin(); i < m_list->GetItemCount(); ++i) {
      const wxRect item = m_list->GetItemRect(i);
      // Rows are visited from the top down, so the first one without a rectangle or below the bar
      // ends the drawing.
      if (item.IsEmpty() || item.GetTop() + offset > size.y) break;
      dc.SetBrush(wxBrush(TemplateColour(m_owner->GetRowColor(static_cast<int>(i)))));
      const int top = item.GetTop() + offset + 3;
      // Each stripe starts 3 pixels below its row's top, which leaves a gap between colours. A row
      // from 22 to 43 gives top 25 and height 44 - 25 = 19; a row cut off by the bar's lower edge
      // gets a shorter stripe.
      dc.DrawRectangle(4, top, size.x - 8, std::min(item.GetBottom() + offset + 1, size.y) - top);
    }
    // A sunken edge around the bar.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(0, 0, size.x - 1, 0);
    dc.DrawLine(0, 0, 0, size.y - 1);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
  }

  CInstrumentTemplatesDialog* m_owner;
  CVoiceColorsListBox* m_list;
};

// Only builds controls and bindings. The caller sets m_table after construction, so nothing is
// filled from it before OnInitDialog.
CInstrumentTemplatesDialog::CInstrumentTemplatesDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Instrument Templates") {
  CreateControls();
  Bind(wxEVT_INIT_DIALOG, &CInstrumentTemplatesDialog::OnInitDialog, this);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnInstrumentBank(); }, IDC_INSTRUMENT_BANK);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDrumBank(); }, IDC_DRUM_BANK);
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { Refresh(); }, IDC_LIST);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, IDC_DEFAULT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetDefault(); }, IDC_RESET_DEFAULT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInstrumentSettings(); }, IDC_SETTINGS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // Clicks on the bare dialog area come here too, and so commit an open cell.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnDialogClick(event.GetPosition()); });
}

void CInstrumentTemplatesDialog::CreateControls() {
  const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  const std::array<std::pair<int, const char*>, 4> headings{
      {{IDC_HEAD_NAME, "Name"}, {IDC_HEAD_ABBR, "Abbr"}, {IDC_HEAD_INSTRUMENT, "Instrument"}, {IDC_HEAD_TRANSPOSE, "Transpose"}}};
  // A heading starts where the column before it ends. ColumnLeft reads the columns back from these
  // controls, so moving a heading moves its column's text as well: "Instrument" stands at 30 + 125
  // = 155 dialog units.
  const std::array<int, 4> headingLeft{0, kColumnStops[0], kColumnStops[1], kColumnStops[2]};
  for (size_t k = 0; k < headings.size(); ++k) {
    m_headings.push_back(new wxStaticText(this, headings[k].first, headings[k].second,
                                          at(kListLeft + headingLeft[k], kListTop - 10)));
  }
  // The list comes before the bar, which keeps a pointer to it for its rows and heights.
  m_pList = new CVoiceColorsListBox(this, at(kListLeft, kListTop), size(kListWidth, kListHeight));
  m_pColorBar = new CVoiceColorsStatic(this, m_pList, at(6, kListTop), size(20, kListHeight));
  const int right = kListLeft + kListWidth + 8;
  new wxButton(this, IDC_ADD, "&Add", at(right, kListTop), size(78, 14));
  new wxButton(this, IDC_DEFAULT, "&Default", at(right, kListTop + 18), size(78, 14));
  new wxButton(this, IDC_RESET_DEFAULT, "&Reset Default", at(right, kListTop + 36), size(78, 14));
  new wxButton(this, IDC_SETTINGS, "&Instrument Settings", at(right, kListTop + 54), size(78, 14));
  auto* ok = new wxButton(this, wxID_OK, "OK", at(right, kListTop + kListHeight - 32), size(78, 14));
  new wxButton(this, wxID_CANCEL, "Cancel", at(right, kListTop + kListHeight - 14), size(78, 14));
  // Enter presses OK through this; with a cell open, OnOK only commits the cell.
  ok->SetDefault();
  const int bottom = kListTop + kListHeight + 8;
  new wxStaticText(this, wxID_ANY, "Instrument:", at(6, bottom + 2));
  m_pInstrumentBank = new wxChoice(this, IDC_INSTRUMENT_BANK, at(50, bottom), size(80, 14));
  // The position in this choice is used as the bank number, so the order of the texts must follow
  // the banks.
  for (const char* text : {"GM", "MT32", "RolandGS", "YamahaXG", "Numeric", "Custom"}) m_pInstrumentBank->Append(text);
  auto* drumSet = new wxStaticText(this, IDC_DRUM_SET_LABEL, "&Drum Set", at(140, bottom + 2));
  drumSet->SetForegroundColour(TemplateColour(kDrumSetColor));
  m_pDrumBank = new wxChoice(this, IDC_DRUM_BANK, at(180, bottom), size(80, 14));
  // Here the bank number is the position plus kFirstDrumBank, so this order is fixed as well.
  for (const char* text : {"None", "GM", "RolandGS", "YamahaXG", "Numeric", "Custom"}) m_pDrumBank->Append(text);
  m_pForAll = new wxCheckBox(this, IDC_FOR_ALL, "Apply these settings in for all future files", at(6, bottom + 20));
  SetClientSize(size(right + 86, bottom + 36));

  // The cell editors lie over the rows: made after them, hidden until a
  // cell is edited.
  m_pCellEdit = new wxTextCtrl(this, IDC_CELL_EDIT, wxString());
  m_pProgramCombo = new wxChoice(this, IDC_PROGRAM_COMBO);
  m_pDrumCombo = new wxChoice(this, IDC_DRUM_COMBO);
  m_pTransposeCombo = new wxChoice(this, IDC_TRANSPOSE_COMBO);
  // Runs from high to low: position 0 is 24, position 24 is 0 and position 48 is -24. OpenCell and
  // CommitCell convert with kMaxTranspose minus the value.
  for (int t = kMaxTranspose; t >= -kMaxTranspose; --t) m_pTransposeCombo->Append(wxString::Format("%d", t));
  for (wxWindow* editor : std::initializer_list<wxWindow*>{m_pCellEdit, m_pProgramCombo, m_pDrumCombo, m_pTransposeCombo}) {
    editor->Hide();
  }
}

// Sets both bank choices before calling their handlers, because the handlers write the chosen
// positions back into m_table; without this the table's own banks would be replaced. Setting a
// choice from code sends no event, hence the direct calls.
void CInstrumentTemplatesDialog::OnInitDialog(wxInitDialogEvent& event) {
  event.Skip();
  m_pCellEdit->SetMaxLength(kAbbrLength);
  m_pInstrumentBank->SetSelection(std::clamp(m_table.GetInstrumentBank(), 0, kFirstDrumBank - 1));
  m_pDrumBank->SetSelection(std::clamp(m_table.GetDrumBank() - kFirstDrumBank, 0, kFirstDrumBank - 1));
  // The colours are copied before the handlers run, since FillRows only pads m_colors with 0 up to
  // the row count.
  m_colors.clear();
  for (int i = 0; i < m_table.GetCount(); ++i) m_colors.push_back(m_table.GetRecord(i).color);
  UpdateAddButton();
  OnInstrumentBank();
  OnDrumBank();
  // Must follow the handlers: until FillRows has set the item count, the list has no row to
  // select.
  if (m_nInitialSelection >= 0 && m_nInitialSelection < m_table.GetCount()) m_pList->SetSelection(m_nInitialSelection);
  if (m_bAddAtOpen) {
    wxCommandEvent add(wxEVT_BUTTON, IDC_ADD);
    // Posted instead of called, so that the row is added and its editor opened after this handler
    // has finished.
    wxPostEvent(this, add);
  }
}

// Gives a column's left edge in list coordinates. One column past the last gives the list's client
// width, which lets DrawRow use ColumnLeft(column + 1) as the right edge of the last column too.
int CInstrumentTemplatesDialog::ColumnLeft(int column) const {
  if (column >= static_cast<int>(m_headings.size())) return m_pList->GetClientSize().x;
  return m_headings[static_cast<size_t>(column)]->GetPosition().x - m_pList->GetPosition().x;
}

// A drum row shows its drum set in the instrument column and leaves the transposition blank; a row
// outside the table gives empty text.
wxString CInstrumentTemplatesDialog::GetCellText(int row, int column) const {
  if (!m_table.IsValidIndex(row)) return wxString();
  const bool drums = m_table.GetRecord(row).percussion != 0;
  switch (column) {
    case kNameColumn: return wxString::FromUTF8(m_table.GetName(row));
    case kAbbrColumn: return wxString::FromUTF8(m_table.GetInstrumentShortName(row));
    case kInstrumentColumn:
      return wxString::FromUTF8(drums ? m_table.GetDrumSetName(row) : m_table.GetProgramName(row));
    case kTransposeColumn: return drums ? wxString() : wxString::Format("%d", m_table.GetRecord(row).transpose);
    default: return wxString();
  }
}

// 0 stands for the ordinary text colour, which is how DrawRow tells the two kinds of row apart.
uint32_t CInstrumentTemplatesDialog::GetRowTextColor(int row) const {
  return m_table.IsValidIndex(row) && m_table.GetRecord(row).percussion ? kDrumSetColor : 0;
}

// A row without a stored colour gives 0, so painting copes with a list and an m_colors of
// different lengths.
uint32_t CInstrumentTemplatesDialog::GetRowColor(int row) const {
  return row >= 0 && static_cast<size_t>(row) < m_colors.size() ? m_colors[static_cast<size_t>(row)] : 0;
}

void CInstrumentTemplatesDialog::SetRowColor(int row, uint32_t color) {
  if (row < 0 || static_cast<size_t>(row) >= m_colors.size()) return;
  m_colors[static_cast<size_t>(row)] = color;
  Refresh();
  m_pColorBar->Refresh();
}

void CInstrumentTemplatesDialog::DrawRow(wxDC& dc, const wxRect& rect, int row, bool selected) const {
  for (int column = kNameColumn; column <= kTransposeColumn; ++column) {
    const bool red = GetRowTextColor(row) != 0 && column != kTransposeColumn;
    dc.SetTextForeground(selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                  : (red ? TemplateColour(kDrumSetColor) : *wxBLACK));
    const int from = rect.x + ColumnLeft(column) + 2;
    const int to = rect.x + ColumnLeft(column + 1) - 2;
    // Clips to the column less 2 pixels on either side, so that a long name cannot run into the
    // next one. The clipper's scope is one pass of the loop, which lifts the clip before the next
    // column.
    wxDCClipper clip(dc, wxRect(from, rect.y, std::max(0, to - from), rect.height));
    dc.DrawText(GetCellText(row, column), from, rect.y + 2);
  }
}

// Brings the list in line with the table after a change, keeping selection and scroll position
// where they still fit; both are read before the count changes. With selection 7 and 5 rows left,
// fallBackToFirst selects row 0, and without it the old selection is not put back.
void CInstrumentTemplatesDialog::FillRows(bool fallBackToFirst) {
  const int selection = m_pList->GetSelection();
  const size_t top = m_pList->GetVisibleRowsBegin();
  m_colors.resize(static_cast<size_t>(m_table.GetCount()), 0);
  m_pList->SetItemCount(static_cast<size_t>(m_table.GetCount()));
  int restored = selection;
  if (fallBackToFirst && (selection < 1 || selection >= m_table.GetCount())) restored = m_table.GetCount() > 0 ? 0 : -1;
  if (restored >= m_table.GetCount()) restored = -1;
  if (restored >= 0) m_pList->SetSelection(restored);
  if (top < m_pList->GetItemCount()) m_pList->ScrollToRow(top);
  m_pList->RefreshAll();
  m_pColorBar->Refresh();
}

// Called first by the commands below, so that text still in an editor reaches the table before
// they use or replace it. The result is always 1 and the callers discard it.
int CInstrumentTemplatesDialog::CommitOpenEditor() {
  if (m_pOpenEditor) CommitCell();
  return 1;
}

// The commit has to come before the program choice is cleared, because CommitCell reads the new
// program from it. The refill adds the names in number order, so a position in the choice is the
// program number.
void CInstrumentTemplatesDialog::OnInstrumentBank() {
  (void)CommitOpenEditor();
  const int bank = std::max(m_pInstrumentBank->GetSelection(), 0);
  m_table.SetInstrumentBank(bank);
  FillRows(false);
  m_pProgramCombo->Clear();
  for (int i = 0; i < kNamesPerBank; ++i) m_pProgramCombo->Append(wxString::FromUTF8(LoadInstrumentName(i, bank)));
}

// Does the same for drums: the first position is bank kFirstDrumBank, and no selection counts as
// the first. The drum choice is cleared only after the commit, which may still read it.
void CInstrumentTemplatesDialog::OnDrumBank() {
  (void)CommitOpenEditor();
  const int bank = std::max(m_pDrumBank->GetSelection(), 0) + kFirstDrumBank;
  m_table.SetDrumBank(bank);
  FillRows(false);
  m_pDrumCombo->Clear();
  for (int i = 0; i < kNamesPerBank; ++i) m_pDrumCombo->Append(wxString::FromUTF8(LoadBankEntryName(i, bank)));
}

// Takes a point in dialog coordinates, from the list as well as from the dialog itself. The commit
// comes before the hit test, so a click beside or below the rows closes the cell and stops there.
void CInstrumentTemplatesDialog::OnDialogClick(wxPoint point) {
  (void)CommitOpenEditor();
  const wxPoint inList = m_pList->ScreenToClient(ClientToScreen(point));
  if (!wxRect(m_pList->GetClientSize()).Contains(inList)) return;
  const int row = m_pList->VirtualHitTest(inList.y);
  if (row == wxNOT_FOUND) return;
  // Selected only now, because the commit above has put the selection back on the row just edited.
  m_pList->SetSelection(row);
  OpenCell(true, ClientToScreen(point));
}

// Opens the editor for a cell of the selected row. OnDialogClick passes the pointer; OnAdd passes
// none and sets m_nEditColumn beforehand. Without a valid row or column nothing opens and the edit
// state stays as it was.
void CInstrumentTemplatesDialog::OpenCell(bool byPointer, wxPoint pointerOnScreen) {
  const int row = m_pList->GetSelection();
  if (!m_table.IsValidIndex(row)) return;
  TListBoxCell cell{m_nEditColumn, row};
  wxRect rect;
  const int column = GetListBoxCellRectAt(*this, *m_pList, kColumnStops, cell, rect, byPointer, pointerOnScreen);
  if (column < 0) return;
  const TInstrumentTemplate& record = m_table.GetRecord(row);
  wxWindow* editor = nullptr;
  switch (column) {
    case kNameColumn:
    case kAbbrColumn:
      // One text box serves both columns, so its limit is set at each opening.
      m_pCellEdit->SetMaxLength(column == kNameColumn ? kNameLength : kAbbrLength);
      m_pCellEdit->ChangeValue(wxString::FromUTF8(column == kNameColumn ? m_table.GetName(row)
                                                                          : m_table.GetInstrumentShortName(row)));
      editor = m_pCellEdit;
      break;
    case kInstrumentColumn: {
      wxChoice* combo = record.percussion ? m_pDrumCombo : m_pProgramCombo;
      // The position must exist in the choice, so a program number outside the bank shows as the
      // nearest end.
      combo->SetSelection(std::clamp<int>(record.program, 0, kNamesPerBank - 1));
      editor = combo;
      break;
    }
    default:
      // A drum set has no transposition to edit.
      if (record.percussion) return;
      // A transposition of 3 selects position 24 - 3 = 21; values beyond 24 either way show as the
      // first or last entry.
      m_pTransposeCombo->SetSelection(std::clamp(kMaxTranspose - record.transpose, 0, 2 * kMaxTranspose));
      editor = m_pTransposeCombo;
      break;
  }
  // From here until CloseEditor, m_pOpenEditor is what marks a cell as open. Row and column are
  // stored for CommitCell, Add is disabled and the list sends its clicks to the dialog.
  m_nEditColumn = column;
  m_nEditRow = row;
  m_pOpenEditor = editor;
  FindWindow(IDC_ADD)->Enable(false);
  m_pList->Lock(true);
  ShowCellEditor(*m_pList, *editor, rect);
}

void CInstrumentTemplatesDialog::CommitCell() {
  // The stored row is used, not the list's selection, because a click on the colour bar can select
  // another row while the cell is open.
  const int row = m_nEditRow;
  switch (m_nEditColumn) {
    case kNameColumn: m_table.SetName(row, m_pCellEdit->GetValue().utf8_string().substr(0, kNameLength)); break;
    case kAbbrColumn: m_table.SetShortName(row, m_pCellEdit->GetValue().utf8_string().substr(0, kAbbrLength)); break;
    case kInstrumentColumn: {
      // The open editor itself tells which choice was used, so the record's kind need not be
      // looked up again. With nothing selected the program stays unchanged.
      const wxChoice* combo = m_pOpenEditor == m_pDrumCombo ? m_pDrumCombo : m_pProgramCombo;
      if (combo->GetSelection() != wxNOT_FOUND) m_table.SetProgram(row, combo->GetSelection());
      break;
    }
    default:
      if (m_pTransposeCombo->GetSelection() != wxNOT_FOUND) {
        // The reverse of the step in OpenCell: position 21 gives 24 - 21 = 3.
        m_table.SetTranspose(row, kMaxTranspose - m_pTransposeCombo->GetSelection());
      }
      break;
  }
  CloseEditor();
}

// Takes the editor away without storing its value; CommitCell calls it last, OnCancel calls it
// alone. It does nothing when no cell is open.
void CInstrumentTemplatesDialog::CloseEditor() {
  if (!m_pOpenEditor) return;
  const size_t top = m_pList->GetVisibleRowsBegin();
  m_pOpenEditor->Hide();
  // Cleared before UpdateAddButton runs, which keeps Add disabled for as long as this pointer is
  // set.
  m_pOpenEditor = nullptr;
  m_pList->Lock(false);
  if (top < m_pList->GetItemCount()) m_pList->ScrollToRow(top);
  // Puts the selection back on the edited row, even if it was moved meanwhile, and redraws that
  // row with its new text.
  if (m_table.IsValidIndex(m_nEditRow)) {
    m_pList->SetSelection(m_nEditRow);
    m_pList->RefreshRow(static_cast<size_t>(m_nEditRow));
  }
  UpdateAddButton();
  m_pList->SetFocus();
  Refresh();
}

void CInstrumentTemplatesDialog::UpdateAddButton() {
  FindWindow(IDC_ADD)->Enable(m_table.GetCount() < CInstrumentTemplates::kCapacity && !m_pOpenEditor);
}

void CInstrumentTemplatesDialog::OnAdd() {
  (void)CommitOpenEditor();
  // Tested here as well as on the button, since the Add event posted by OnInitDialog arrives even
  // if the button is disabled.
  if (m_table.GetCount() >= CInstrumentTemplates::kCapacity) return;
  const int i = m_table.AddRecord();
  if (i < 0) return;
  m_table.SetShortName(i, m_table.GetName(i).substr(0, 3));
  m_table.SetPercussion(i, false);
  // m_colors grows along with the table, so that row i and colour i stay paired.
  m_colors.resize(static_cast<size_t>(m_table.GetCount()), 0);
  m_colors[static_cast<size_t>(i)] = 0;
  m_pList->SetItemCount(static_cast<size_t>(m_table.GetCount()));
  m_pList->SetSelection(i);
  // The new row is brought into view before OpenCell needs the rectangle of its name cell.
  m_pList->ScrollToRow(static_cast<size_t>(i));
  m_pList->RefreshAll();
  m_pColorBar->Refresh();
  m_nEditColumn = kNameColumn;
  OpenCell(false, wxPoint());
}

// Replaces the whole table with the user's saved templates. If these do not load, the built-in
// ones are taken and at once saved as the user's.
void CInstrumentTemplatesDialog::OnDefault() {
  (void)CommitOpenEditor();
  if (!LoadUserInstrumentTemplates(m_table)) {
    (void)m_table.LoadBuiltIn();
    (void)SaveUserInstrumentTemplates(m_table);  // not being able to keep them is not reported
  }
  // The colours of the old rows must go before FillRows, which would otherwise keep them for the
  // new rows at the same positions.
  m_colors.clear();
  for (int i = 0; i < m_table.GetCount(); ++i) m_colors.push_back(m_table.GetRecord(i).color);
  FillRows(true);
}

// Differs from OnDefault in not trying the user's templates: the built-in ones replace them on
// disk or wherever they are kept right away, so a later Cancel does not bring them back.
void CInstrumentTemplatesDialog::OnResetDefault() {
  (void)CommitOpenEditor();
  (void)m_table.LoadBuiltIn();
  (void)SaveUserInstrumentTemplates(m_table);  // not being able to keep them is not reported
  m_colors.clear();
  for (int i = 0; i < m_table.GetCount(); ++i) m_colors.push_back(m_table.GetRecord(i).color);
  FillRows(true);
}

void CInstrumentTemplatesDialog::OnInstrumentSettings() {
  (void)CommitOpenEditor();
  (void)EditProgramInstrumentSettings(nullptr);
  // Names changed there show at once.
  OnInstrumentBank();
}

// With a cell open, OK commits it and the dialog stays. Otherwise the colours are first copied
// from m_colors into the table, which has to happen before the table is saved for future files.
void CInstrumentTemplatesDialog::OnOK() {
  if (m_pOpenEditor) {
    CommitCell();
    return;
  }
  for (int i = 0; i < m_table.GetCount(); ++i) m_table.SetColor(i, GetRowColor(i));
  const int selection = m_pList->GetSelection();
  // The caller can read the selected row from these after the dialog has ended; the name is empty
  // when no row is selected.
  m_bRowSelected = m_table.IsValidIndex(selection) ? 1 : 0;
  m_strSelectedName = m_bRowSelected ? m_table.GetName(selection) : std::string();
  if (m_pForAll->GetValue()) (void)SaveUserInstrumentTemplates(m_table);  // not being able to keep them is not reported
  EndModal(wxID_OK);
}

// With a cell open, only that cell's change is dropped. Changes already committed stay in m_table
// until the dialog itself is cancelled.
void CInstrumentTemplatesDialog::OnCancel() {
  if (m_pOpenEditor) {
    CloseEditor();
    return;
  }
  EndModal(wxID_CANCEL);
}

bool EditScoreVoices(CScore& score, CEditTransaction& transaction, wxWindow* parent) {
  CInstrumentTemplatesDialog dialog(parent);
  // The dialog works on its own table, set before ShowModal because OnInitDialog fills the rows
  // from it. On Cancel the function returns false without calling ChangeScoreVoices.
  dialog.m_table = score.GetInstrumentTable();
  dialog.m_pScore = &score;
  if (dialog.ShowModal() != wxID_OK) return false;
  // A table that does not apply leaves the score as it was.
  return ChangeScoreVoices(transaction, score, dialog.m_table);
}
