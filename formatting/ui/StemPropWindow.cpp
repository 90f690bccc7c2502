/*
 * Shows the modal properties window of a chord or rest and carries the edits back.
 * RunStemPropWindow gives the window a copy of the caller's values; Build fills the controls from
 * that copy and hides those that do not fit the symbol. Each articulation page keeps its own tab
 * record while the window is open. OnOk gathers the controls and the pages into the copy, and the
 * caller's object is replaced only when the window ends with OK.
 */
#include "formatting/ui/StemPropWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/strings/StringTable.h"

namespace {

constexpr long kStringTurn = 52038;
constexpr long kStringMordent = 52039;
// Duration codes from the eighth on have a half beam.
constexpr int32_t kFirstHalfBeamCode = 5;
// The marks of the articulation record that carry an ornament.
constexpr size_t kTurnMark = 3;
constexpr size_t kMordentMark = 5;
constexpr size_t kInvertedMordentMark = 6;

// The string table's text is decoded as UTF-8 explicitly, so the result does not depend on the
// current locale.
wxString StemText(long id) { return wxString::FromUTF8(LoadString(id)); }

wxChoice* MakeChoice(wxWindow* parent, int id, std::initializer_list<const char*> texts) {
  wxArrayString items;
  for (const char* text : texts) items.Add(text);
  return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items);
}

// The note dialog's row of each tab.
int RowOf(EArticulationTab type) {
  switch (type) {
    case EArticulationTab::kStaccato: return CStemPropDlg::kStaccatoRow;
    case EArticulationTab::kTenuto: return CStemPropDlg::kTenutoRow;
    case EArticulationTab::kFermata: return CStemPropDlg::kFermataRow;
    case EArticulationTab::kAccents: return CStemPropDlg::kAccentsRow;
  }
  // Reached only by a value outside the four cases; the fermata row keeps the result usable as an
  // index.
  return CStemPropDlg::kFermataRow;
}

}  // namespace

CArticulationTabPage::CArticulationTabPage(wxWindow* parent, const TArticulationTab& tab)
    : wxPanel(parent), m_tab(tab) {
  const TArticulationTabInfo& info = GetArticulationTab(tab.type);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, kIdExplanation, StemText(info.explanation)), 0, wxALL, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The slider works in positions between the tab's own limits, not in percent. It starts at the
  // minimum here, and the closing ShowTab moves it to the tab's real position.
  m_slider = new wxSlider(this, kIdSlider, info.minimum, info.minimum, info.maximum, wxDefaultPosition,
                          wxSize(220, -1));
  m_percent = new wxTextCtrl(this, kIdPercent, wxString(), wxDefaultPosition, wxSize(50, -1), wxTE_READONLY);
  m_percentSign = new wxStaticText(this, kIdPercentSign, "%");
  row->Add(m_slider, 1, wxEXPAND);
  row->Add(m_percent, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
  row->Add(m_percentSign, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 3);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  m_dontUse = new wxCheckBox(this, kIdDontUse, StemText(info.dontUse));
  m_applyToAll = new wxCheckBox(this, kIdApplyToAll, StemText(info.applyToAll));
  top->Add(m_dontUse, 0, wxALL, 6);
  top->Add(m_applyToAll, 0, wxLEFT | wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* reset = new wxButton(this, kIdResetDefaults, "Reset defaults");
  auto* back = new wxButton(this, kIdBackToDefault, "Back to default");
  buttons->Add(reset);
  buttons->Add(back, 0, wxLEFT, 6);
  top->Add(buttons, 0, wxALL, 6);
  m_futureFiles = new wxCheckBox(this, kIdFutureFiles, "Apply these settings for all future files.");
  top->Add(m_futureFiles, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);

  // The percentage in m_tab is the value that counts; the read-only text merely displays it. The
  // text is never read back.
  m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
    m_tab.percent = ArticulationPercentOfSlider(m_tab.type, m_slider->GetValue());
    m_percent->ChangeValue(wxString::Format("%d", m_tab.percent));
  });
  m_dontUse->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_tab.dontUse = m_dontUse->GetValue();
    Enable();
  });
  // Runs at once, without waiting for OK, and changes neither m_tab nor the controls: the page
  // goes on showing the values it had.
  reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetArticulationTabDefault(m_tab.type); });
  back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Apply-to-all and future-files have no handler that updates m_tab, so the boxes are read
    // first. Without this, ShowTab would put back their older states and lose the user's ticks.
    m_tab = GetTab();
    ArticulationTabBackToDefault(m_tab);
    ShowTab();
  });
  ShowTab();
}

// Percentage and presence come from m_tab, which the slider handler keeps current; the three check
// boxes are read from the controls.
TArticulationTab CArticulationTabPage::GetTab() const {
  TArticulationTab tab = m_tab;
  tab.dontUse = m_dontUse->GetValue();
  tab.applyToAll = m_applyToAll->GetValue();
  tab.futureFiles = m_futureFiles->GetValue();
  return tab;
}

// Enable reads the "Don't use" box rather than m_tab, so it has to come after the boxes are set.
void CArticulationTabPage::ShowTab() {
  m_slider->SetValue(ArticulationSliderPosition(m_tab));
  m_percent->ChangeValue(wxString::Format("%d", m_tab.percent));
  m_dontUse->SetValue(m_tab.dontUse);
  m_applyToAll->SetValue(m_tab.applyToAll);
  m_futureFiles->SetValue(m_tab.futureFiles);
  Enable();
}

void CArticulationTabPage::Enable() {
  // The order matters: this pass sets every child alike, then the slider, percentage and sign are
  // narrowed further. Run last, it would enable them again under a ticked "Don't use". For an
  // articulation that is not present the whole page is grey, buttons included.
  for (wxWindow* child : GetChildren()) child->Enable(m_tab.present);
  const bool value = m_tab.present && !m_dontUse->GetValue();
  m_slider->Enable(value);
  m_percent->Enable(value);
  m_percentSign->Enable(value);
}

CStemPropWindow::CStemPropWindow(wxWindow* parent, const CStemPropDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Properties"), m_values(dialog) {
  Build();
}

CArticulationTabPage* CStemPropWindow::GetTabPage(EArticulationTab type) const {
  return m_pages[static_cast<size_t>(type)];
}

void CStemPropWindow::Build() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxFlexGridSizer(2, 6, 8);
  // The list index is durationIndex itself, so the order of the texts is part of the data: index 2
  // is "1/2", index 4 is "1/8".
  m_duration = MakeChoice(this, kIdDuration, {"Double", "Whole", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"});
  m_dots = MakeChoice(this, kIdDots, {"None", "1", "2", "3", "4", "5", "6"});
  m_halfBeam = MakeChoice(this, kIdHalfBeam, {"Left beam", "Right Beam"});
  auto* halfBeamLabel = new wxStaticText(this, kIdHalfBeamLabel, "Default half-beam direction:");
  left->Add(new wxStaticText(this, kIdDurationLabel, "Duration:"), 0, wxALIGN_CENTER_VERTICAL);
  left->Add(m_duration);
  left->Add(new wxStaticText(this, kIdDotsLabel, "Dots:"), 0, wxALIGN_CENTER_VERTICAL);
  left->Add(m_dots);
  left->Add(halfBeamLabel, 0, wxALIGN_CENTER_VERTICAL);
  left->Add(m_halfBeam);
  columns->Add(left, 0, wxALL, 8);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* headBox = new wxStaticBox(this, kIdHeadGroup, "Note head type:");
  auto* head = new wxStaticBoxSizer(headBox, wxVERTICAL);
  m_headType = MakeChoice(this, kIdHeadType,
                          {"Default", "Full triangle", "Empty Triangle", "FullDiamond", "EmptyDiamond", "X"});
  m_similar = new wxCheckBox(this, kIdSimilar, "Apply to all similar note values");
  m_selected = new wxCheckBox(this, kIdSelected, "Apply to selected notes");
  head->Add(m_headType, 0, wxALL, 4);
  head->Add(m_similar, 0, wxALL, 4);
  head->Add(m_selected, 0, wxALL, 4);
  right->Add(head, 0, wxEXPAND);
  auto* ornamentBox = new wxStaticBox(this, kIdOrnamentGroup, wxString());
  auto* ornament = new wxStaticBoxSizer(ornamentBox, wxHORIZONTAL);
  auto* upLabel = new wxStaticText(this, kIdUpLabel, "Up:");
  auto* downLabel = new wxStaticText(this, kIdDownLabel, "Down:");
  // In both lists the index is the stored accidental, 0 for none up to 3 for natural.
  m_up = MakeChoice(this, kIdUp, {"None", "Sharp", "Flat", "Natural"});
  m_down = MakeChoice(this, kIdDown, {"None", "Sharp", "Flat", "Natural"});
  ornament->Add(upLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  ornament->Add(m_up, 0, wxALL, 4);
  ornament->Add(downLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  ornament->Add(m_down, 0, wxALL, 4);
  right->Add(ornament, 0, wxEXPAND | wxTOP, 8);
  columns->Add(right, 1, wxALL, 8);
  top->Add(columns, 0, wxEXPAND);
  m_tabs = new wxNotebook(this, kIdTabs);
  top->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

  // The note's head type, for a note only.
  const bool note = m_values.hasNote && !m_values.isRest;
  for (wxWindow* w : {static_cast<wxWindow*>(m_headType), static_cast<wxWindow*>(headBox),
                      static_cast<wxWindow*>(m_similar), static_cast<wxWindow*>(m_selected)}) {
    w->Show(note);
  }
  // A shape outside the six entries is shown as the nearest end of the list, and OnOk then stores
  // that entry.
  m_headType->SetSelection(std::clamp(m_values.headShape, 0, 5));
  m_similar->SetValue(m_values.headShapeForStaff);
  m_selected->SetValue(m_values.selectionEnabled && m_values.headShapeForSelection);
  m_selected->Enable(m_values.selectionEnabled);

  const bool chord = !m_values.isRest;
  // durationIndex is one below the duration code: index 4 ("1/8") gives 5 and qualifies, index 3
  // ("1/4") gives 4 and does not. This is decided once from the incoming values; choosing another
  // duration does not show or hide the list.
  const bool halfBeam = chord && m_values.durationIndex + 1 >= kFirstHalfBeamCode;
  halfBeamLabel->Show(halfBeam);
  m_halfBeam->Show(halfBeam);
  m_halfBeam->Enable(m_values.beamed);
  m_halfBeam->SetSelection(m_values.stemFlag ? 1 : 0);

  // A mordent has one accidental, a turn two; other chords none.
  const auto& marks = m_values.articulations.bytes;
  bool showUp = false;
  bool showDown = false;
  // The first mark that is set wins: mark 5 offers only Up, mark 6 only Down, and mark 3 both. A
  // chord with marks 5 and 3 therefore gets the mordent caption and the Up list alone.
  if (chord && marks[kMordentMark] != 0) {
    ornamentBox->SetLabel(StemText(kStringMordent));
    showUp = true;
  } else if (chord && marks[kInvertedMordentMark] != 0) {
    ornamentBox->SetLabel(StemText(kStringMordent));
    showDown = true;
  } else if (chord && marks[kTurnMark] != 0) {
    ornamentBox->SetLabel(StemText(kStringTurn));
    showUp = showDown = true;
  }
  // With no ornament the whole group is hidden. OnOk tests the lists with IsShown, so a hidden
  // list cannot overwrite its stored accidental.
  ornamentBox->Show(showUp || showDown);
  upLabel->Show(showUp);
  m_up->Show(showUp);
  downLabel->Show(showDown);
  m_down->Show(showDown);
  m_up->SetSelection(std::clamp(m_values.ornamentAccidentals[0], 0, 3));
  m_down->SetSelection(std::clamp(m_values.ornamentAccidentals[1], 0, 3));

  m_duration->SetSelection(std::clamp(m_values.durationIndex, 0, 8));
  m_dots->SetSelection(std::clamp(m_values.dots, 0, 6));
  // The pages must exist before SetSizerAndFit, or the fitted size would not allow for them.
  AddTabs();
  // The event is not skipped, so the dialog's standard OK handling does not run and OnOk has to
  // end the modal loop itself.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  SetSizerAndFit(top);
  CentreOnParent();
}

void CStemPropWindow::AddTabs() {
  std::vector<EArticulationTab> types;
  // A rest can carry only the fermata; its other entries in m_pages stay null.
  if (!m_values.isRest) types = {EArticulationTab::kStaccato, EArticulationTab::kTenuto, EArticulationTab::kAccents};
  types.push_back(EArticulationTab::kFermata);
  int first = -1;
  for (const EArticulationTab type : types) {
    // Two different indexes are in play: RowOf gives the place in m_values.rows, the enumerator
    // itself the place in m_pages.
    const TStemPropRow& row = m_values.rows[static_cast<size_t>(RowOf(type))];
    auto* page = new CArticulationTabPage(m_tabs, ArticulationTabOfByte(type, row.value, row.present));
    m_pages[static_cast<size_t>(type)] = page;
    m_tabs->AddPage(page, StemText(GetArticulationTab(type).caption));
    // The page has just been added, so the count less one is its index. With staccato absent and
    // tenuto present, first becomes 1 and the window opens on tenuto.
    if (first < 0 && row.present) first = static_cast<int>(m_tabs->GetPageCount()) - 1;
  }
  // With no articulation present first is still -1, and the first page is chosen.
  m_tabs->SetSelection(static_cast<size_t>(std::max(first, 0)));
}

void CStemPropWindow::OnOk() {
  // Repeats the condition under which Build shows the head controls, so hidden ones leave the
  // stored head type alone.
  if (m_values.hasNote && !m_values.isRest) {
    m_values.headShape = m_headType->GetSelection();
    m_values.headShapeForStaff = m_similar->GetValue();
    m_values.headShapeForSelection = m_values.selectionEnabled && m_selected->GetValue();
  }
  // A list shown disabled hands its index back as it came.
  if (m_halfBeam->IsShown() && m_halfBeam->IsEnabled()) m_values.stemFlag = m_halfBeam->GetSelection() == 1;
  m_values.durationIndex = m_duration->GetSelection();
  m_values.dots = m_dots->GetSelection();
  if (m_up->IsShown()) m_values.ornamentAccidentals[0] = m_up->GetSelection();
  if (m_down->IsShown()) m_values.ornamentAccidentals[1] = m_down->GetSelection();
  // Rows without a page keep what they came with. For a built page the byte is rewritten even when
  // its articulation is absent; the row's present flag is not touched.
  for (CArticulationTabPage* page : m_pages) {
    if (!page) continue;
    const TArticulationTab tab = page->GetTab();
    TStemPropRow& row = m_values.rows[static_cast<size_t>(RowOf(tab.type))];
    row.value = ArticulationTabByte(tab);
    row.applyToAll = tab.applyToAll;
    row.saveAsDefault = tab.futureFiles;
  }
  EndModal(wxID_OK);
}

// Returns true only on OK; after Cancel the caller's values are as they were.
bool RunStemPropWindow(wxWindow* parent, CStemPropDlg& dialog) {
  CStemPropWindow window(parent, dialog);
  if (window.ShowModal() != wxID_OK) return false;
  dialog = window.GetValues();
  return true;
}
