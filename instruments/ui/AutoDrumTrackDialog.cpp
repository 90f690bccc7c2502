/*
 * Lets the user lay drum styles over measures of a drum track and edit the resulting entries. The
 * changes go to a CDrumTrackEditor built from the caller's track, and the list box and fields only
 * mirror it. A handler passes the action to the editor, then RefreshEntries rebuilds the lines and
 * UpdateControls sets ranges, values and buttons from the editor's answer. Writing to a field can
 * raise the same text event as typing, so m_initialised separates the two: OnBegin and OnEnd act
 * only while it is set.
 */
#include "instruments/ui/AutoDrumTrackDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>

#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"

namespace {

// The begin and end of an entry, in its measures.
constexpr int kDrumEntryMost = 999;

// String table ids of the four column headings, in column order from left to right.
constexpr long kDrumPatternColumn = 61498;
constexpr long kStyleColumn = 61497;
constexpr long kBeatsColumn = 61496;
constexpr long kMeasuresColumn = 61495;

// Table strings, style names and part names are decoded as UTF-8 whatever the current locale is.
// SelectedStyle and OnColumnClick convert back with the same encoding, so a name survives the
// round trip.
wxString TrackText(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// Folds case for the text sort. The bytes pass through unsigned char because toupper is undefined
// for negative values, which a plain char can hold for non-ASCII text.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// A negative part index counts as the first part. m_initialised stays false until the last line,
// so nothing written while the window is built is taken for an edit.
CAutoDrumTrackDialog::CAutoDrumTrackDialog(wxWindow* parent, const CAutoDrumTrack& track,
                                           const std::vector<std::string>& parts, int32_t partIndex)
    : wxDialog(parent, wxID_ANY, "Automatic Drum Track"), m_editor(track), m_partIndex(std::max(partIndex, 0)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);

  auto* left = new wxBoxSizer(wxVERTICAL);
  // Single selection is what lets SelectedStyle stop at the first selected row.
  m_list = new wxListCtrl(this, IDC_STYLES, wxDefaultPosition, wxSize(360, 260),
                          wxLC_REPORT | wxLC_SINGLE_SEL);
  m_list->AppendColumn(TrackText(LoadString(kDrumPatternColumn)), wxLIST_FORMAT_LEFT, 130);
  m_list->AppendColumn(TrackText(LoadString(kStyleColumn)), wxLIST_FORMAT_CENTRE, 100);
  m_list->AppendColumn(TrackText(LoadString(kBeatsColumn)), wxLIST_FORMAT_CENTRE, 50);
  m_list->AppendColumn(TrackText(LoadString(kMeasuresColumn)), wxLIST_FORMAT_CENTRE, 58);
  left->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto* insertRow = new wxBoxSizer(wxHORIZONTAL);
  insertRow->Add(new wxButton(this, IDC_INSERT, "Insert"), 0, wxALL, 2);
  insertRow->Add(new wxButton(this, IDC_INSERT_SILENCE, "Insert Silents"), 0, wxALL, 2);
  insertRow->Add(new wxStaticText(this, wxID_ANY, "from measure no."), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  // This measure belongs to the two insert buttons alone. It does not follow the selected entry as
  // Begin and End do.
  m_from = new CSpinNumberField(this, IDC_FROM, "From measure no.", 1, CDrumTrackEditor::kMaxInsertMeasure, 1);
  insertRow->Add(m_from->MakeRow(), 0, wxALL, 2);
  left->Add(insertRow);
  columns->Add(left, 1, wxEXPAND);

  auto* right = new wxBoxSizer(wxVERTICAL);
  m_entries = new wxListBox(this, IDC_ENTRIES, wxDefaultPosition, wxSize(200, 200));
  right->Add(m_entries, 1, wxEXPAND | wxALL, 4);
  auto* entryButtons = new wxBoxSizer(wxHORIZONTAL);
  entryButtons->Add(new wxButton(this, IDC_CLEAR, "X", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxALL, 2);
  entryButtons->Add(new wxButton(this, IDC_DELETE_ALL, "Delete all"), 0, wxALL, 2);
  right->Add(entryButtons);
  auto* swaps = new wxBoxSizer(wxHORIZONTAL);
  m_swapPrevious = new wxButton(this, IDC_SWAP_PREVIOUS, "Swap with prev.");
  m_swapNext = new wxButton(this, IDC_SWAP_NEXT, "Swap with next");
  m_swapPrevious->Disable();
  m_swapNext->Disable();
  swaps->Add(m_swapPrevious, 0, wxALL, 2);
  swaps->Add(m_swapNext, 0, wxALL, 2);
  right->Add(swaps);
  auto* limits = new wxFlexGridSizer(2, 2, 2);
  limits->Add(new wxStaticText(this, wxID_ANY, "Begin:"), 0, wxALIGN_CENTER_VERTICAL);
  // The range 1 to kDrumEntryMost is only a starting value here and for End. UpdateControls
  // replaces it with the limits of the selected entry.
  m_begin = new CSpinNumberField(this, IDC_BEGIN, "Begin", 1, kDrumEntryMost, 1);
  limits->Add(m_begin->MakeRow());
  limits->Add(new wxStaticText(this, wxID_ANY, "End:"), 0, wxALIGN_CENTER_VERTICAL);
  m_end = new CSpinNumberField(this, IDC_END, "End", 1, kDrumEntryMost, 1);
  limits->Add(m_end->MakeRow());
  right->Add(limits, 0, wxALL, 4);
  columns->Add(right, 0, wxEXPAND);
  top->Add(columns, 1, wxEXPAND);

  auto* partRow = new wxBoxSizer(wxHORIZONTAL);
  auto* partLabel = new wxStaticText(this, IDC_PART_LABEL, "Add automatic drum track to part");
  m_part = new wxChoice(this, IDC_PART);
  for (const std::string& name : parts) m_part->Append(TrackText(name));
  // An index past the list shows the last part: with 3 parts, index 7 selects position 2. An empty
  // list is left out because its last position would be -1.
  if (!parts.empty()) m_part->SetSelection(std::min<int32_t>(m_partIndex, static_cast<int32_t>(parts.size()) - 1));
  partRow->Add(partLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  partRow->Add(m_part, 1, wxALL, 4);
  top->Add(partRow, 0, wxEXPAND);
  // With one part there is nothing to choose.
  if (parts.size() < 2) {
    // The choice is hidden rather than left out, so m_part is valid for the handler bound below.
    partLabel->Hide();
    m_part->Hide();
  }

  auto* hidden = new wxBoxSizer(wxHORIZONTAL);
  hidden->Add(new wxButton(this, IDC_MODIFY, "Modify"));
  hidden->Add(new wxButton(this, IDC_NEW_PATTERN, "New Pattern"));
  hidden->ShowItems(false);
  top->Add(hidden);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);

  // Both fills run before the handlers are bound and need all the controls above, as
  // RefreshEntries ends in UpdateControls, which touches the fields and the swap buttons.
  FillStyles();
  RefreshEntries();

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(false); }, IDC_INSERT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(true); }, IDC_INSERT_SILENCE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_editor.ClearSelected(); RefreshEntries(); }, IDC_CLEAR);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_editor.DeleteAll(); RefreshEntries(); }, IDC_DELETE_ALL);
  // A swap the editor refuses changes nothing, so the lines are rebuilt only when it reports
  // success.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { if (m_editor.SwapWithPrevious()) RefreshEntries(); }, IDC_SWAP_PREVIOUS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { if (m_editor.SwapWithNext()) RefreshEntries(); }, IDC_SWAP_NEXT);
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    // Selecting changes no entry, so the lines stay and only the fields and buttons are brought up
    // to date.
    m_editor.SelectLine(m_entries->GetSelection());
    UpdateControls();
  }, IDC_ENTRIES);
  Bind(wxEVT_TEXT, &CAutoDrumTrackDialog::OnBegin, this, IDC_BEGIN);
  Bind(wxEVT_TEXT, &CAutoDrumTrackDialog::OnEnd, this, IDC_END);
  // GetSelection gives -1 when nothing is chosen, which is stored as part 0.
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_partIndex = std::max(m_part->GetSelection(), 0); }, IDC_PART);
  Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { OnColumnClick(event.GetColumn()); }, IDC_STYLES);
  m_initialised = true;
}

void CAutoDrumTrackDialog::FillStyles() {
  m_styles = ListDrumStyles();
  m_list->DeleteAllItems();
  for (size_t i = 0; i < m_styles.size(); ++i) {
    const TDrumPatternInfo& row = m_styles[i];
    // InsertItem returns the row where the item landed, and the other cells are written to that
    // row.
    const long item = m_list->InsertItem(static_cast<long>(i), TrackText(row.name));
    m_list->SetItem(item, 1, GetDrumCategoryName(row.category));
    m_list->SetItem(item, 2, wxString::Format("%i", row.beats));
    m_list->SetItem(item, 3, wxString::Format("%i", row.measures));
    m_list->SetItemData(item, static_cast<long>(i));
  }
}

// Clear also drops the list box's selection, so it is put back from the editor, which keeps the
// selected line. A negative line means that none is selected.
void CAutoDrumTrackDialog::RefreshEntries() {
  m_entries->Clear();
  for (const std::string& line : m_editor.GetLines()) m_entries->Append(TrackText(line));
  if (m_editor.GetSelectedLine() >= 0) m_entries->SetSelection(m_editor.GetSelectedLine());
  UpdateControls();
}

void CAutoDrumTrackDialog::UpdateControls() {
  const TDrumEntryControls controls = m_editor.GetControls();
  // The old flag is restored rather than set to true, because the constructor also comes through
  // here before the dialog is ready for edits.
  const bool wasInitialised = m_initialised;
  m_initialised = false;  // the values written here are no edits
  for (auto [field, shown, low, high, value] :
       {std::tuple{m_begin, controls.beginShown, controls.beginMin, controls.beginMax, controls.begin},
        std::tuple{m_end, controls.endShown, controls.endMin, controls.endMax, controls.end}}) {
    field->Show(shown);
    field->GetArrows()->Show(shown);
    field->Enable(shown);
    // A hidden field keeps its old range and number, since there is no entry value to show in it.
    if (!shown) continue;
    // The upper limit is raised to the lower one if it falls below it, so limits of 5 and 3 give
    // the range 5 to 5.
    field->SetRange(low, std::max(high, low));
    // The number being typed stays; the entry's own is shown otherwise.
    if (field->GetNumber(value - 1) != value) field->SetNumber(value);
  }
  m_swapPrevious->Enable(controls.previousEnabled);
  m_swapNext->Enable(controls.nextEnabled);
  m_initialised = wasInitialised;
  Layout();
}

// The name comes from the text of the row, not from its position in m_styles, because sorting
// moves texts between rows. The result is empty when no row is selected.
std::string CAutoDrumTrackDialog::SelectedStyle() const {
  const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (item < 0) return std::string();
  return m_list->GetItemText(item, 0).ToStdString(wxConvUTF8);
}

// The standard OK handling of wxDialog calls this and keeps the dialog open when it returns false.
bool CAutoDrumTrackDialog::Validate() { return CheckNumberFields(*this); }

// Only the measure field is checked here, so an unfinished Begin or End does not block an
// insertion. Silence needs no style; a normal insertion without a selected style leaves the track
// as it was.
void CAutoDrumTrackDialog::OnInsert(bool silence) {
  if (!CheckNumberFields(*m_from)) return;
  const int32_t measure = m_from->GetNumber(1);
  if (silence) {
    m_editor.InsertSilence(measure);
  } else if (const std::string name = SelectedStyle(); !name.empty()) {
    (void)m_editor.Insert(name, measure);
  }
  RefreshEntries();
}

// A number in the entry's range takes effect as it is typed; any other
// waits, and OK names it.
void CAutoDrumTrackDialog::OnBegin(wxCommandEvent&) {
  // The fields start at 1, so the fallback 0 can only mean that there is no usable number yet. The
  // flag test stops UpdateControls, reached through RefreshEntries, from feeding its own writes
  // back into the editor.
  const int32_t begin = m_begin->GetNumber(0);
  if (!m_initialised || begin < 1) return;
  m_editor.SetBegin(begin);
  RefreshEntries();
}

// Works like OnBegin for the other limit. The full refresh is needed because the entry's line and
// the limits of both fields are taken from the editor again.
void CAutoDrumTrackDialog::OnEnd(wxCommandEvent&) {
  const int32_t end = m_end->GetNumber(0);
  if (!m_initialised || end < 1) return;
  m_editor.SetEnd(end);
  RefreshEntries();
}

// Sorts by reading all cells into memory, ordering the copies and writing them back over the same
// rows. The column number indexes the four cells of a row, so a click outside them is ignored.
void CAutoDrumTrackDialog::OnColumnClick(int column) {
  if (column < 0 || column > 3) return;
  const int count = m_list->GetItemCount();
  std::vector<std::vector<std::string>> rows;
  for (int item = 0; item < count; ++item) {
    std::vector<std::string> cells;
    for (int c = 0; c < 4; ++c) cells.push_back(m_list->GetItemText(item, c).ToStdString(wxConvUTF8));
    rows.push_back(std::move(cells));
  }
  // The sort is stable, so rows that compare equal keep their order: clicking the name column and
  // then the style column leaves the names in order within each style.
  std::stable_sort(rows.begin(), rows.end(), [column](const auto& a, const auto& b) {
    // Beats and measures are compared as numbers, because as text "16" would come before "4".
    if (column >= 2) return std::atoi(a[column].c_str()) < std::atoi(b[column].c_str());
    return Upper(a[column]) < Upper(b[column]);
  });
  for (int item = 0; item < count; ++item) {
    for (int c = 0; c < 4; ++c) m_list->SetItem(item, c, TrackText(rows[static_cast<size_t>(item)][static_cast<size_t>(c)]));
  }
}
