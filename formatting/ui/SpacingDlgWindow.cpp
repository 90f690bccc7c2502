/*
 * Edits the vertical distances of the system at the cursor and writes accepted values straight
 * into the score. Reload reads the current page line into the members, the table and the edits. A
 * typed or spun value comes back through OnValueText to ApplySpacing, which swaps the open step's
 * changes for a complete new set and refreshes the view. The members hold numbers in the shown
 * unit, and m_editedRow tells which table row, if any, the three cell edits belong to. Reload
 * opens m_step, CanLeave and OK keep it, and Cancel drops it, so these calls must stay paired.
 */
#include "formatting/ui/SpacingDlgWindow.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/ScrollListBox.h"
#include "app/ui/dialogs/ListBoxCells.h"
#include "editing/undo/EditTransaction.h"
#include "formatting/ui/ENFSpacingDlg.h"
#include "platform/ui/NumberField.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"

namespace {

constexpr int32_t kSpacingMetricOption = 48;
// Both scales describe one layout unit: 25.4 mm times 360 gives 9144 units to the inch, so a tenth
// of an inch is 914.4.
constexpr double kSpacingPerMillimetre = 360.0;
constexpr double kSpacingPerTenthInch = 9144.0 / 10.0;
// One stop for each of the six fields FormatRowLine writes. The same stops place the cell edits,
// so text and edits move together when they change.
constexpr int kSpacingTabStops[] = {15, 66, 94, 143, 200, 255};

// One spin a value: its edit, range, and the scale of its position.
struct TSpacingSpin {
  int edit;
  int low;
  int high;
  double scale;
  const char* format;
};
// The order is shared: the first three entries follow the table columns from kTopColumn on, and
// m_spins and the values in SetSpins use the same indexes. The ranges are positions, not values: 1
// to 1000 means 0.1 to 100.0 at scale 10, but 0.01 to 10.00 at scale 100.
constexpr TSpacingSpin kSpacingSpins[] = {
    {CENFSpacingDlgWindow::kIdTop, 1, 1000, 10.0, "%.1lf"},
    {CENFSpacingDlgWindow::kIdBottom, 1, 1000, 10.0, "%.1lf"},
    {CENFSpacingDlgWindow::kIdLine, 1, 1000, 100.0, "%.02f"},
    {CENFSpacingDlgWindow::kIdSystemSpacing, 1, 100, 10.0, "%.1lf"},
    {CENFSpacingDlgWindow::kIdTopOffset, -3200, 3200, 1.0, "%.0lf"},
};

// Rounds a value of zero or more to the decimals of the scale: 12.36 at scale 10 becomes 123.6,
// then 124.1, is cut to 124 and gives 12.4.
double KeepDecimals(double value, double scale) { return std::trunc(value * scale + 0.5) / scale; }

std::string FormatNumber(const char* format, double value) {
  char text[64];
  (void)std::snprintf(text, sizeof text, format, value);  // the formats are short
  return text;
}

// What the user may type, in the unit shown: the spins' ranges, but a
// system spacing as long as a staff's distances, and a distance of nothing
// (the last system of a page has none below it).
struct TSpacingField {
  int edit;
  const char* name;
  double low;
  double high;
  int decimals;
};
constexpr TSpacingField kSpacingFields[] = {
    {CENFSpacingDlgWindow::kIdTop, "Top distance", 0, 100, 1},
    {CENFSpacingDlgWindow::kIdBottom, "Bottom distance", 0, 100, 1},
    {CENFSpacingDlgWindow::kIdLine, "Line distance", 0.01, 10, 2},
    {CENFSpacingDlgWindow::kIdSystemSpacing, "System Spacing", 0, 100, 1},
    {CENFSpacingDlgWindow::kIdTopOffset, "System Top offset", -3200, 3200, 0},
};

// The field's number when it holds one in its range; else the value stays.
bool ParseNumber(const wxTextCtrl& edit, double& value) {
  // An edit without a number validator counts as holding no number.
  const CNumberValidator* checker = GetNumberValidator(&edit);
  const std::optional<double> read = checker ? checker->Read() : std::nullopt;
  if (!read) return false;
  value = *read;
  return true;
}

}  // namespace

CENFSpacingDlgWindow::CENFSpacingDlgWindow(wxWindow* parent)
    : CEMFPrevNextDialog(parent, kTemplateId, "Spacing") {
  m_table = new CScrollListBox(this, kIdTable, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  m_table->SetMinClientSize(wxSize(DialogUnitsToPixelsX(*this, 300), 8 * m_table->GetCharHeight()));
  // The top distance is edited in the base's cell edit; the bottom and line
  // distances in edits of their own. The three show over the table's cell
  // being edited.
  for (const TSpacingField& field : kSpacingFields) {
    wxWindow* edit = field.edit == kIdTop ? FindWindow(kIdTop) : new wxTextCtrl(this, field.edit);
    // The window keeps its own copy of the validator, so the temporary may go; ParseNumber reads
    // through that copy.
    edit->SetValidator(CNumberValidator(field.name, field.low, field.high, field.decimals));
  }
  for (int id : {int(kIdBottom), int(kIdLine)}) FindWindow(id)->Hide();
  wxWindow* spacing = FindWindow(kIdSystemSpacing);
  wxWindow* offset = FindWindow(kIdTopOffset);
  for (size_t i = 0; i < m_spins.size(); ++i) {
    const TSpacingSpin& spin = kSpacingSpins[i];
    m_spins[i] = new wxSpinButton(this, kIdFirstSpin + static_cast<int>(i), wxDefaultPosition, wxDefaultSize,
                                  wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spins[i]->SetRange(spin.low, spin.high);
    // The first three spins belong to the cell edits and stay hidden until BeginDistanceEdit puts
    // one beside its cell.
    if (i < 3) m_spins[i]->Hide();
    Bind(wxEVT_SPIN, &CENFSpacingDlgWindow::OnSpin, this, kIdFirstSpin + static_cast<int>(i));
    Bind(wxEVT_TEXT, [this, id = spin.edit](wxCommandEvent&) { OnValueText(id); }, spin.edit);
  }
  // The order must match kCopyNextSystems and kCopyAllSystems, because the selection index is
  // stored in m_copy as it is.
  const wxString copyModes[] = {"Next systems", "All systems"};
  m_copyMode = new wxChoice(this, kIdCopyMode, wxDefaultPosition, wxDefaultSize, 2, copyModes);

  auto* heads = new wxBoxSizer(wxHORIZONTAL);
  heads->Add(new wxStaticText(this, wxID_ANY, "Staff"), 0, wxRIGHT, DialogUnitsToPixelsX(*this, 94) - 40);
  heads->Add(new wxStaticText(this, wxID_ANY, "Top distance"), 0, wxRIGHT, 16);
  heads->Add(new wxStaticText(this, wxID_ANY, "Bottom distance"), 0, wxRIGHT, 16);
  heads->Add(new wxStaticText(this, wxID_ANY, "Line distance"));
  auto* values = new wxFlexGridSizer(3, 4, 6);
  values->Add(new wxStaticText(this, wxID_ANY, "System Spacing:"), 0, wxALIGN_CENTER_VERTICAL);
  values->Add(spacing);
  values->Add(Spin(3), 0, wxEXPAND);
  values->Add(new wxStaticText(this, wxID_ANY, "System Top offset:"), 0, wxALIGN_CENTER_VERTICAL);
  values->Add(offset);
  values->Add(Spin(4), 0, wxEXPAND);
  auto* copy = new wxBoxSizer(wxHORIZONTAL);
  copy->Add(new wxStaticText(this, wxID_ANY, "Copy settings to:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  copy->Add(m_copyMode);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(heads, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  column->Add(m_table, 1, wxALL | wxEXPAND, 10);
  column->Add(values, 0, wxLEFT | wxRIGHT, 10);
  column->Add(copy, 0, wxALL, 10);
  column->Add(CreateNavigationSizer("Copy"), 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);

  Bind(EVT_SCROLL_LIST_LBUTTONDOWN, &CENFSpacingDlgWindow::OnTableClick, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // Closing the window by its frame counts as Cancel, so the open step is dropped.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_copy = m_copyMode->GetSelection(); }, kIdCopyMode);
}

// The first system is loaded and its step opened before the modal loop starts, so the edit
// controller must be set by then.
int CENFSpacingDlgWindow::ShowModal() {
  OnInitDialog();
  const int result = CEMFPrevNextDialog::ShowModal();
  // Ended by neither OK nor Cancel: what was not confirmed is taken back.
  if (m_step.IsOpen()) {
    if (CEditTransaction* transaction = GetHost() ? GetHost()->GetTransaction() : nullptr) m_step.Drop(*transaction);
    RefreshView();
  }
  return result;
}

wxTextCtrl* CENFSpacingDlgWindow::Edit(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

double CENFSpacingDlgWindow::ToShownUnit(int32_t layoutUnits) const {
  // 900 units show as 2.5 with millimetres; 9144 units, one inch, show as 10 with tenths of an
  // inch.
  return layoutUnits / (m_metric ? kSpacingPerMillimetre : kSpacingPerTenthInch);
}

int32_t CENFSpacingDlgWindow::FromShownUnit(double value) const {
  const double units = value * (m_metric ? kSpacingPerMillimetre : kSpacingPerTenthInch);
  // Casting a double beyond the int32_t range is undefined, so the product is limited first.
  return static_cast<int32_t>(std::clamp(units, -2.0e9, 2.0e9));
}

void CENFSpacingDlgWindow::OnInitDialog() {
  // The unit must be known before Reload, which converts the distances with it.
  m_metric = g_pApp && g_pApp->GetPropInt(kSpacingMetricOption) > 0;
  m_table->ResetContent();
  (void)m_table->SetTabStops(std::vector<int>(std::begin(kSpacingTabStops), std::end(kSpacingTabStops)));
  m_copyMode->SetSelection(m_copy);
  Reload();
  EnableNavigation(true);
  // Set last: OnValueText ignores text events until the first values are loaded.
  m_ready = 1;
}

void CENFSpacingDlgWindow::BeginStep() {
  if (CEditTransaction* transaction = GetHost() ? GetHost()->GetTransaction() : nullptr) m_step.Open(*transaction);
}

void CENFSpacingDlgWindow::EndStep() {
  if (CEditTransaction* transaction = GetHost() ? GetHost()->GetTransaction() : nullptr) m_step.Keep(*transaction);
}

// Opens the step for the system now at the cursor and shows its values. Without a host or a
// current line the distances load as 0 and the table is empty.
void CENFSpacingDlgWindow::Reload() {
  BeginStep();
  const CPageLine* line = GetHost() ? GetHost()->GetCurrentLine() : nullptr;
  m_systemSpacing = KeepDecimals(ToShownUnit(line ? line->GetVerticalGap() : 0), 10.0);
  m_topOffset = std::trunc(ToShownUnit(line ? line->GetExtraTop() : 0) + 0.5);
  // A row index from the system shown before must not survive, or ApplySpacing would write the old
  // cell values into this one.
  m_editedRow = -1;
  FillTable();
  ExchangeToControls();
  SetSpins();
}

std::string CENFSpacingDlgWindow::FormatRowLine(int row) const {
  const CPageLine* line = GetHost() ? GetHost()->GetCurrentLine() : nullptr;
  const CStaffRow* staffRow = line ? line->GetRow(row) : nullptr;
  const CStaff* staff = staffRow ? staffRow->GetStaff() : nullptr;
  // A row without a staff still gets its line, with empty names; only a missing row gives an empty
  // string.
  if (!staffRow) return std::string();
  char text[512];
  (void)std::snprintf(text, sizeof text, "%i.\t%s\t%s\t%.1lf\t%.1lf\t%.2lf", row + 1,
                      staff ? staff->GetName().c_str() : "", staff ? staff->GetShortName().c_str() : "",
                      ToShownUnit(staffRow->GetSpaceAbove()), ToShownUnit(staffRow->GetSpaceBelow()),
                      ToShownUnit(staffRow->GetStaffSpace()));  // a longer name is cut
  return text;
}

void CENFSpacingDlgWindow::FillTable() {
  // ResetContent loses the scroll position. It is put back only when that row still exists: a top
  // of 5 is dropped for a system of 4 rows.
  const int top = m_table->GetTopIndex();
  m_table->ResetContent();
  const CPageLine* line = GetHost() ? GetHost()->GetCurrentLine() : nullptr;
  const int rows = line ? line->GetRowCount() : 0;
  for (int j = 0; j < rows; ++j) (void)m_table->AddString(FormatRowLine(j));
  if (top > 0 && top < rows) m_table->SetTopIndex(top);
}

// Each edit is parsed before "&& ok" is looked at, so one bad number does not stop the others from
// being taken.
bool CENFSpacingDlgWindow::ExchangeFromControls() {
  bool ok = ParseNumber(*Edit(kIdSystemSpacing), m_systemSpacing);
  ok = ParseNumber(*Edit(kIdTopOffset), m_topOffset) && ok;
  // With no row being edited, the cell edits hold leftovers of an earlier row and are not read.
  if (m_editedRow >= 0) {
    ok = ParseNumber(*Edit(kIdTop), m_topDistance) && ok;
    ok = ParseNumber(*Edit(kIdBottom), m_bottomDistance) && ok;
    ok = ParseNumber(*Edit(kIdLine), m_lineDistance) && ok;
  }
  return ok;
}

// ChangeValue sends no text event, so filling the edits does not run OnValueText and apply the
// values again.
void CENFSpacingDlgWindow::ExchangeToControls() {
  Edit(kIdTop)->ChangeValue(FormatNumber("%.1lf", m_topDistance));
  Edit(kIdBottom)->ChangeValue(FormatNumber("%.1lf", m_bottomDistance));
  Edit(kIdLine)->ChangeValue(FormatNumber("%.2lf", m_lineDistance));
  Edit(kIdSystemSpacing)->ChangeValue(FormatNumber("%.1lf", m_systemSpacing));
  Edit(kIdTopOffset)->ChangeValue(FormatNumber("%.0lf", m_topOffset));
}

void CENFSpacingDlgWindow::SetSpins() {
  const double values[] = {m_topDistance, m_bottomDistance, m_lineDistance, m_systemSpacing, m_topOffset};
  for (size_t i = 0; i < m_spins.size(); ++i) {
    // The limit keeps the cast to int defined; it is wider than the spin ranges.
    const double position = std::clamp(values[i] * kSpacingSpins[i].scale, -1.0e6, 1.0e6);
    m_spins[i]->SetValue(static_cast<int>(position));
  }
}

void CENFSpacingDlgWindow::OnSpin(wxSpinEvent& event) {
  const size_t i = static_cast<size_t>(event.GetId() - kIdFirstSpin);
  // An id below kIdFirstSpin wraps to a huge index and is refused here as well.
  if (i >= m_spins.size()) return;
  const TSpacingSpin& spin = kSpacingSpins[i];
  // The edit's text change applies the value.
  Edit(spin.edit)->SetValue(FormatNumber(spin.format, m_spins[i]->GetValue() / spin.scale));
}

// Runs after each change of one of the five edits, typed or spun. Nothing is applied while one of
// the fields read holds no acceptable number, so a half-typed value leaves the score as it was.
void CENFSpacingDlgWindow::OnValueText(int id) {
  if (!m_ready) return;
  const bool cellValue = id == kIdTop || id == kIdBottom || id == kIdLine;
  if (cellValue && m_editedRow < 0) return;
  if (!ExchangeFromControls()) return;  // typing is not finished yet
  ApplySpacing(0);
  // The arrows then carry on from the typed number.
  SetSpins();
}

void CENFSpacingDlgWindow::OnTableClick(CScrollListEvent& event) {
  // An open edit ends on each click, even one that hits no row. It comes first because it fills
  // the table anew.
  if (m_editedRow >= 0) EndDistanceEdit();
  // The point is in the dialog's client coordinates and goes through the screen to the table's.
  const wxPoint inTable = m_table->ScreenToClient(ClientToScreen(event.GetPoint()));
  if (!wxRect(m_table->GetClientSize()).Contains(inTable)) return;
  const int row = m_table->VirtualHitTest(inTable.y);
  if (row == wxNOT_FOUND) return;
  m_table->SetCurSel(row);
  TListBoxCell cell{0, row};
  wxRect rect;
  const int column = GetListBoxCellRectAt(*this, *m_table, kSpacingTabStops, cell, rect, true,
                                          ClientToScreen(event.GetPoint()));
  // Columns outside the three distances are turned away there, so a click on a name only selects
  // the row.
  BeginDistanceEdit(row, column);
}

// Opens one cell edit but loads the three distances of the row. It does not end an edit already
// open; OnTableClick does that first.
void CENFSpacingDlgWindow::BeginDistanceEdit(int row, int column) {
  const CPageLine* line = GetHost() ? GetHost()->GetCurrentLine() : nullptr;
  const CStaffRow* staffRow = line ? line->GetRow(row) : nullptr;
  if (!staffRow || column < kTopColumn || column > kLineColumn) return;
  m_table->SetCurSel(row);
  TListBoxCell cell{column, row};
  wxRect rect;
  if (GetListBoxCellRect(*this, *m_table, kSpacingTabStops, cell, rect, false) < 0) return;
  // ApplySpacing writes the row's three distances together, so the two not shown must be loaded
  // too, or values of an earlier row would go in.
  m_topDistance = KeepDecimals(ToShownUnit(staffRow->GetSpaceAbove()), 10.0);
  m_bottomDistance = KeepDecimals(ToShownUnit(staffRow->GetSpaceBelow()), 10.0);
  m_lineDistance = KeepDecimals(ToShownUnit(staffRow->GetStaffSpace()), 100.0);
  // Set before the edit is shown, because OnValueText ignores the cell edits while this is -1.
  m_editedRow = row;
  m_editedColumn = column;
  ExchangeToControls();
  // Column 4 gives index 1, which is the bottom distance in kSpacingSpins and in m_spins.
  const int index = column - kTopColumn;
  BeginCellEdit(*m_table, kSpacingSpins[index].edit, rect);
  wxSpinButton* spin = Spin(index);
  // The spin sits just right of the cell, at the cell's height.
  spin->SetSize(rect.GetRight() + 1, rect.y, spin->GetBestSize().x, rect.height);
  spin->Show();
  SetSpins();
}

// Closes the cell edit without writing to the score, since OnValueText has already applied each
// accepted number. The table is filled again to show the result.
void CENFSpacingDlgWindow::EndDistanceEdit() {
  if (m_editedRow < 0) return;
  (void)ExchangeFromControls();  // an unfinished number keeps the last applied one
  for (int i = 0; i < 3; ++i) {
    Edit(kSpacingSpins[i].edit)->Hide();
    Spin(i)->Hide();
  }
  const int row = m_editedRow;
  // Cleared only after ExchangeFromControls, which reads the cell edits just while a row is set.
  m_editedRow = -1;
  m_editedColumn = -1;
  FillTable();
  m_table->Enable(true);
  if (row < m_table->GetCount()) m_table->SetCurSel(row);
}

// Puts the complete spacing of the system into a fresh step, so however many keystrokes led to it,
// the step holds one set of changes. Does nothing without a transaction or a current line.
void CENFSpacingDlgWindow::ApplySpacing(int mode) {
  (void)ExchangeFromControls();
  IPrevNextHost* host = GetHost();
  CEditTransaction* transaction = host ? host->GetTransaction() : nullptr;
  const CPageLine* before = host ? host->GetCurrentLine() : nullptr;
  if (!transaction || !before) return;
  // Copied before the step is dropped, since the layout still carries its changes. If row 0 was
  // edited earlier and row 2 now, row 0's new distances survive only through this list.
  std::vector<TRowSpacing> rows;
  for (int j = 0; j < before->GetRowCount(); ++j) {
    const CStaffRow* row = before->GetRow(j);
    if (j == m_editedRow) {
      rows.push_back({FromShownUnit(m_topDistance), FromShownUnit(m_bottomDistance), FromShownUnit(m_lineDistance)});
    } else {
      rows.push_back({row->GetSpaceAbove(), row->GetSpaceBelow(), row->GetStaffSpace()});
    }
  }
  // What the last keystroke applied goes, so the step holds the final values.
  m_step.Drop(*transaction);
  host->RefreshView();
  BeginStep();
  // Fetched again: the refresh laid the pages out anew, so the line read before it must not be
  // used any more.
  CPageLine* line = host->GetCurrentLine();
  if (!line) return;
  ApplyLineSpacing(*transaction, *line, rows, FromShownUnit(m_systemSpacing), FromShownUnit(m_topOffset), mode != 0);
  host->RefreshView();
}

// Applies and copies the values, keeps the result as a finished step and opens a new one through
// Reload. A later Cancel therefore drops only what was changed after the copy.
void CENFSpacingDlgWindow::Copy() {
  if (!CheckNumberFields(*this)) return;
  (void)ExchangeFromControls();
  IPrevNextHost* host = GetHost();
  if (m_copy == kCopyAllSystems) {
    ApplySpacing(0);
    CEditTransaction* transaction = host ? host->GetTransaction() : nullptr;
    CPart* part = host ? host->GetCurrentPart() : nullptr;
    // Read after ApplySpacing, whose refreshes lay out the pages again.
    const CPageLine* line = host ? host->GetCurrentLine() : nullptr;
    if (transaction && part && line) CopySpacingToAllSystems(*transaction, *part, *line, FromShownUnit(m_systemSpacing));
  } else {
    ApplySpacing(1);
  }
  RefreshView();
  (void)CanLeave();  // the numbers were checked above: it lets go
  Reload();
}

// Closes the work on this system; Reload opens the next step. On false nothing was closed, and
// both the cell edit and the step stay open.
bool CENFSpacingDlgWindow::CanLeave() {
  if (!CheckNumberFields(*this)) return false;
  EndDistanceEdit();
  EndStep();
  return true;
}

void CENFSpacingDlgWindow::OnOK() {
  if (!CheckNumberFields(*this)) return;
  // While a cell is being edited, OK only ends that edit; the next OK closes the dialog.
  if (m_editedRow >= 0) {
    EndDistanceEdit();
    return;
  }
  EndStep();
  EndModal(CENFSpacingDlg::kOk);
}

// Takes back the open step only; steps already kept by CanLeave stay. The refresh shows the score
// without the dropped changes.
void CENFSpacingDlgWindow::OnCancel() {
  if (CEditTransaction* transaction = GetHost() ? GetHost()->GetTransaction() : nullptr) m_step.Drop(*transaction);
  RefreshView();
  if (IsModal()) EndModal(CENFSpacingDlg::kCancelled);
}

void InstallSpacingDialogRunner() {
  // A runner already there (a test's) stays.
  if (CENFSpacingDlg::RunnerHook().Get()) return;
  (void)CENFSpacingDlg::RunnerHook().Exchange([](CENFSpacingDlg& request) {
    CENFSpacingDlgWindow dialog(request.GetParent());
    // Must come before ShowModal, which reads the current line at once.
    dialog.SetEditController(request.GetEditController());
    return dialog.ShowModal();
  });
}
