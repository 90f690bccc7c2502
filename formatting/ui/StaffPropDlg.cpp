/*
 * Asks how a staff is to look and hands the answers back as choices, without touching the score
 * itself. The runner fills m_values from the staff row, ShowModal copies them into the controls,
 * and ToChoices passes them on after OK. In between, the handlers read the controls back into
 * m_values first, let the values adjust themselves and then call Enable, so m_values is the state
 * the greying is worked out from. The percussion maps and the tuning have no control here and live
 * only in m_values.
 */
#include "formatting/ui/StaffPropDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/dialogs/ModalRunner.h"
#include "display/ui/ScoreViewCommandHost.h"
#include "instruments/ui/CustTabDlg.h"
#include "instruments/ui/DrumSetDlg.h"
#include "notation/ClefChunk.h"
#include "platform/ui/NumberField.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"

namespace {

// The position in this list is the scope value stored in m_values, so the order must not change.
constexpr const char* kScopes[] = {"All parts in all systems", "Entire part", "System+", "Current staffline or system"};
constexpr long kDoNotAskAgain = 63070;

}  // namespace

CStaffPropDlg::CStaffPropDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Staff properties") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(this, wxID_ANY, "Part name:"), 0, wxRIGHT, 6);
  m_partName = new wxStaticText(this, kIdPartName, wxString(), wxDefaultPosition, wxSize(200, -1), wxST_NO_AUTORESIZE);
  nameRow->Add(m_partName, 1);
  column->Add(nameRow, 0, wxALL | wxEXPAND, 8);

  m_visibility = new wxCheckBox(this, kIdVisibility, "Visibility");
  column->Add(m_visibility, 0, wxLEFT | wxRIGHT, 8);
  auto* radios = new wxBoxSizer(wxHORIZONTAL);
  m_hide = new wxRadioButton(this, kIdHide, "Hide Staff", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_show = new wxRadioButton(this, kIdShow, "Show Staff");
  radios->Add(m_hide, 0, wxRIGHT, 12);
  radios->Add(m_show);
  column->Add(radios, 0, wxLEFT | wxTOP, 20);

  m_applyType = new wxCheckBox(this, kIdApplyType, "Apply staff type");
  column->Add(m_applyType, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  wxArrayString types;
  // Rows are added in table order, so the selected index is the row number kept as staffType.
  for (int32_t i = 0; i < staffprop::kRowCount; ++i) types.Add(staffprop::Row(i).text);
  m_type = new wxChoice(this, kIdType, wxDefaultPosition, wxDefaultSize, types);
  column->Add(m_type, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 8);
  auto* typeButtons = new wxBoxSizer(wxHORIZONTAL);
  m_percussionMap = new wxButton(this, kIdPercussionMap, "Percussion Map...");
  m_customTab = new wxButton(this, kIdCustomTab, "Custom TAB Setup...");
  typeButtons->Add(m_percussionMap, 0, wxRIGHT, 6);
  typeButtons->Add(m_customTab);
  column->Add(typeButtons, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  m_convert = new wxCheckBox(this, kIdConvertFingerings, "Convert fingerings");
  column->Add(m_convert, 0, wxLEFT | wxRIGHT | wxTOP, 8);

  m_lineSpacing = new wxCheckBox(this, kIdLineSpacing, "Apply current line spacing");
  column->Add(m_lineSpacing, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  column->Add(new wxButton(this, kIdOpenSpacing, "Open Line/Staff Spacing"), 0, wxLEFT | wxRIGHT | wxTOP, 8);

  auto* measuresRow = new wxBoxSizer(wxHORIZONTAL);
  m_setMeasures = new wxCheckBox(this, kIdSetMeasures, "Set number of measures");
  measuresRow->Add(m_setMeasures, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // A plain edit: a number out of range stays as typed, for OK to refuse.
  m_measures = MakeNumberField(new wxTextCtrl(this, kIdMeasures, "4", wxDefaultPosition, wxSize(60, -1)),
                               "Number of measures", staffprop::kMinMeasures, staffprop::kMaxMeasures);
  m_measuresSpin = new wxSpinButton(this, kIdMeasuresSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  m_measuresSpin->SetRange(staffprop::kMinMeasures, staffprop::kMaxMeasures);
  measuresRow->Add(m_measures, 0, wxALIGN_CENTER_VERTICAL);
  measuresRow->Add(m_measuresSpin, 0, wxEXPAND);
  column->Add(measuresRow, 0, wxLEFT | wxRIGHT | wxTOP, 8);

  auto* scopeRow = new wxBoxSizer(wxHORIZONTAL);
  scopeRow->Add(new wxStaticText(this, wxID_ANY, "Apply to:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  wxArrayString scopes;
  for (const char* scope : kScopes) scopes.Add(scope);
  m_scope = new wxChoice(this, kIdScope, wxDefaultPosition, wxDefaultSize, scopes);
  scopeRow->Add(m_scope, 1);
  column->Add(scopeRow, 0, wxALL | wxEXPAND, 8);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
  SetSizerAndFit(column);

  for (const int id : {int(kIdVisibility), int(kIdLineSpacing), int(kIdSetMeasures), int(kIdConvertFingerings)}) {
    Bind(wxEVT_CHECKBOX, &CStaffPropDlg::OnTick, this, id);
  }
  Bind(wxEVT_RADIOBUTTON, &CStaffPropDlg::OnTick, this, kIdHide);
  Bind(wxEVT_RADIOBUTTON, &CStaffPropDlg::OnTick, this, kIdShow);
  // This tick goes to OnType, not OnTick, because applying a type can also change the scope.
  Bind(wxEVT_CHECKBOX, &CStaffPropDlg::OnType, this, kIdApplyType);
  Bind(wxEVT_CHOICE, &CStaffPropDlg::OnType, this, kIdType);
  Bind(wxEVT_CHOICE, &CStaffPropDlg::OnScope, this, kIdScope);
  Bind(wxEVT_BUTTON, &CStaffPropDlg::OnPercussionMap, this, kIdPercussionMap);
  Bind(wxEVT_BUTTON, &CStaffPropDlg::OnCustomTab, this, kIdCustomTab);
  Bind(wxEVT_BUTTON, &CStaffPropDlg::OnOpenSpacing, this, kIdOpenSpacing);
  Bind(wxEVT_BUTTON, &CStaffPropDlg::OnOk, this, wxID_OK);
  // ChangeValue sends no text event. The number stays in the edit until OnOk reads it.
  Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { m_measures->ChangeValue(std::to_string(event.GetPosition())); },
       kIdMeasuresSpin);
}

// The caller fills m_values before this call; later changes to them do not reach the controls by
// themselves.
int CStaffPropDlg::ShowModal() {
  // Taken from the type the staff comes with, before another can be picked in the list.
  m_values.tablature = m_values.SelectedRow().kind == TStaffTypeRow::kTablature;
  TransferToControls();
  Enable();
  return wxDialog::ShowModal();
}

void CStaffPropDlg::TransferToControls() {
  const TStaffPropValues& v = m_values;
  m_partName->SetLabel(wxString::FromUTF8(v.partName));
  m_visibility->SetValue(v.visibility);
  m_hide->SetValue(v.hideOrShow == 0);
  m_show->SetValue(v.hideOrShow == 1);
  m_applyType->SetValue(v.applyType);
  // A row number outside the list selects the nearest end instead of leaving the list without a
  // selection.
  m_type->SetSelection(std::clamp(v.staffType, 0, staffprop::kRowCount - 1));
  m_convert->SetValue(v.convertFingerings);
  m_lineSpacing->SetValue(v.lineSpacing);
  m_setMeasures->SetValue(v.setMeasures);
  // The edit and the spin start from the same number within the range: with 1 to 20 allowed, 25
  // shows as 20.
  const int32_t measures = std::clamp(v.measures, staffprop::kMinMeasures, staffprop::kMaxMeasures);
  m_measures->ChangeValue(std::to_string(measures));
  m_measuresSpin->SetValue(measures);
  m_scope->SetSelection(std::clamp(v.scope, 0, 3));
}

// Leaves out the number of measures, since the edit may hold a number that OnOk would refuse.
void CStaffPropDlg::TransferFromControls() {
  TStaffPropValues& v = m_values;
  v.visibility = m_visibility->GetValue();
  v.hideOrShow = m_show->GetValue() ? 1 : 0;
  v.applyType = m_applyType->GetValue();
  // A list with nothing selected reports -1, which is taken as the first entry.
  v.staffType = std::max(0, m_type->GetSelection());
  v.convertFingerings = m_convert->GetValue();
  v.lineSpacing = m_lineSpacing->GetValue();
  v.setMeasures = m_setMeasures->GetValue();
  v.scope = std::max(0, m_scope->GetSelection());
}

// Works from m_values, not from the controls, so they must be up to date: the handlers call
// TransferFromControls first.
void CStaffPropDlg::Enable() {
  m_values.ForceShowWhereNeeded();
  // ForceShowWhereNeeded may have changed the choice in m_values; the radio button must follow, or
  // the next TransferFromControls would read the old one back.
  if (m_values.hideOrShow == 1) m_show->SetValue(true);
  const TStaffPropEnabling e = ComputeStaffPropEnabling(m_values, m_spacingAllowed);
  m_lineSpacing->Enable(e.lineSpacing);
  m_hide->Enable(e.hide);
  m_show->Enable(e.show);
  m_measures->Enable(e.measuresEdit);
  m_measuresSpin->Enable(e.measuresEdit);
  m_type->Enable(e.typeList);
  m_convert->Enable(e.convertFingerings);
  m_percussionMap->Enable(e.percussionMap);
  m_customTab->Enable(e.customTab);
}

void CStaffPropDlg::OnTick(wxCommandEvent&) {
  TransferFromControls();
  Enable();
}

void CStaffPropDlg::OnScope(wxCommandEvent&) {
  TransferFromControls();
  // Needs the new scope already in m_values, and comes before Enable so that the greying takes in
  // what it changes.
  m_values.ScopeChanged();
  Enable();
}

// Enables twice on purpose. The first pass settles hide or show for the new type before
// StaffTypeChanged runs; the second takes in the scope that call may have set.
void CStaffPropDlg::OnType(wxCommandEvent&) {
  TransferFromControls();
  Enable();
  m_values.StaffTypeChanged();
  // Setting the selection in code sends no choice event, so OnScope does not run from here.
  m_scope->SetSelection(m_values.scope);
  Enable();
}

void CStaffPropDlg::OnPercussionMap(wxCommandEvent&) {
  TransferFromControls();
  // The button counts only for a percussion row, so the type is checked again on the values just
  // read.
  if (m_values.SelectedRow().kind != TStaffTypeRow::kPercussion) return;
  // The dialog works on a copy, so the maps stay as they were when it is not confirmed.
  TPercussionMaps maps = m_values.maps;
  if (!RunDrumSetDialog(this, maps, m_values.PercussionDialogLines())) return;
  m_values.maps = maps;
  // ToChoices passes this on as drumSet, which tells maps edited here from those merely read from
  // the staff.
  m_values.mapChanged = true;
}

void CStaffPropDlg::OnCustomTab(wxCommandEvent&) {
  TransferFromControls();
  if (m_values.SelectedRow().kind != TStaffTypeRow::kTablature) return;
  CCustTabDlg dialog(this);
  dialog.m_tuning = m_values.tuning;
  // The tuning is taken only on OK. Unlike the maps it has no changed mark; ToChoices passes it on
  // either way.
  if (dialog.ShowModal() == wxID_OK) m_values.tuning = dialog.m_tuning;
}

// Leaves without reading the controls: the runner treats this result as not confirmed, so ticks
// made here are lost.
void CStaffPropDlg::OnOpenSpacing(wxCommandEvent&) { EndModal(kResultOpenSpacing); }

void CStaffPropDlg::OnOk(wxCommandEvent&) {
  // A number of measures outside 1..20 keeps the dialog open; one that is
  // not asked for (the box unticked) is not taken.
  if (!CheckNumberFields(*this)) return;
  TransferFromControls();
  // Read only now that the field has passed the check; the old number is the fallback.
  m_values.measures = static_cast<int32_t>(NumberFieldValue(*m_measures, m_values.measures));
  IPropertiesOwner* options = GetAppSettings();
  // The question comes only when the staff is really to be hidden: visibility ticked, Hide chosen
  // and the option still on. Without settings nothing is asked.
  if (m_values.visibility && m_values.hideOrShow == 0 && options && options->GetPropBool(kOptionAskBeforeHiding)) {
    int check = 0;
    const int answer = CCheckedMessageBox::Show(0, kStringHideQuestion, kDoNotAskAgain, MB_YESNO | MB_ICONASTERISK,
                                                &check, this);
    // Kept whatever the answer, so a No with the box ticked also ends the asking.
    if (check) (void)options->SetPropBool(kOptionAskBeforeHiding, false);  // an option that cannot be kept asks again
    // No returns to the open dialog, where the choice can still be changed.
    if (answer == IDNO) return;
  }
  EndModal(wxID_OK);
}

namespace {

// The staff of the row fills the dialog.
void FillFromRow(const CStaffRow& row, TStaffPropValues& values) {
  const CStaff* staff = row.GetStaff();
  // Without a staff the dialog keeps its default values.
  if (!staff) return;
  if (const CPart* part = staff->GetPart()) values.partName = part->GetName();
  values.maps = staff->GetPercussionMaps();
  // A row without a first measure falls back on the first measure of the staff. With neither, the
  // name and maps are filled but the type stays at its default.
  const CMeasure* measure = row.GetFirstMeasure() ? row.GetFirstMeasure() : staff->GetMeasure(0);
  if (!measure) return;
  const int32_t lines = measure->GetParam(CMeasure::kParamLineCount);
  const int32_t reference = measure->GetParam(CMeasure::kParamBottomLinePosition);
  const uint32_t hidden = static_cast<uint32_t>(measure->GetParam(CMeasure::kParamHiddenLines));
  if (staff->IsPercussionStaff()) {
    // Only a failed search sets the row here. The percussion test comes before the tablature one
    // and decides alone.
    if (!values.FindStaffType(lines, reference, hidden, TStaffTypeRow::kPercussion)) values.staffType = 9;
  } else if (staff->IsTablatureStaff()) {
    const CClefChunk* clef = measure->GetClefAt(0);
    const std::vector<int32_t> pitches = clef ? clef->GetStringPitches() : std::vector<int32_t>();
    if (!pitches.empty()) {
      // The clef keeps the strings from the lowest up; the tuning lists the
      // first (highest) string first.
      values.tuning.count = ClampStringCount(static_cast<int64_t>(pitches.size()));
      // Copying from the back turns the order round: pitches 40, 45, 50, 55, 59, 64 become 64, 59,
      // 55, 50, 45, 40. With more strings than the count allows, the lowest are left out.
      std::copy_n(pitches.rbegin(), values.tuning.count, values.tuning.keys);
      // A clef with its own string pitches counts as a custom tuning; the line layout is searched
      // only when it has none.
      values.staffType = staffprop::kCustomTabRow;
    } else if (!values.FindStaffType(lines, reference, hidden, TStaffTypeRow::kTablature)) {
      values.staffType = 1;
    }
  } else {
    values.staffType = 0;
  }
}

// Copies the values under the names the score view's request uses. Values that belong to an
// unticked box are copied too, so a reader must look at the flag first, for example equalWidths
// before barsPerLine.
void ToChoices(const TStaffPropValues& values, TStaffPropChoices& choices) {
  choices.scope = values.scope;
  choices.spacing = values.lineSpacing;
  choices.visibility = values.visibility;
  choices.showMeasures = values.hideOrShow == 1;
  choices.drumSet = values.mapChanged;
  choices.percussionMaps = values.maps;
  // This is only the tick for applying a type; the selected row goes into tuningKind below.
  choices.staffType = values.applyType;
  choices.equalWidths = values.setMeasures;
  choices.barsPerLine = values.measures;
  int32_t lines = 0;
  int32_t reference = 0;
  uint32_t hidden = 0;
  int32_t kind = 0;
  // The line layout comes from the selected row through these four references, not from the
  // measure that filled the dialog.
  values.GetStaffType(lines, reference, hidden, kind);
  choices.lineCount = lines;
  choices.verticalReference = reference;
  choices.thirdValue = static_cast<int32_t>(hidden);
  choices.kind = kind;
  choices.tuningKind = values.staffType;
  // Limited to the size of the target array, so the copy below cannot run past it.
  choices.stringCount = std::min(values.tuning.count, TStaffPropChoices::kMaxStrings);
  std::copy_n(values.tuning.keys, choices.stringCount, choices.tuning);
}

wxWindow* ActiveParent() {
  wxWindow* active = wxGetActiveWindow();
  // The dialog needs a top-level window as parent, while the active window may be a control inside
  // one. With no active window the program's top window serves.
  return active ? wxGetTopLevelParent(active) : wxTheApp->GetTopWindow();
}

}  // namespace

// Puts both runners in place of whatever was there, unlike InstallSpacingDialogRunner, which
// leaves an existing one alone.
void InstallStaffDialogRunners() {
  (void)CModalRunner<TStaffPropRequest>::Hook().Exchange([](TStaffPropRequest& request) {
    if (!request.row || !request.choices) return false;
    wxWindow* parent = ActiveParent();
    CStaffPropDlg dialog(parent);
    FillFromRow(*request.row, dialog.m_values);
    const int result = dialog.ShowModal();
    // The score view opens the Spacing dialog once this one is gone.
    request.openSpacing = result == CStaffPropDlg::kResultOpenSpacing;
    // Any other result leaves the request's choices untouched; openSpacing is already set by then.
    if (result != wxID_OK) return false;
    ToChoices(dialog.m_values, *request.choices);
    return true;
  });
  (void)CModalRunner<TDrumSetRequest>::Hook().Exchange([](TDrumSetRequest& request) {
    // A request without maps gives false and shows no dialog. Here the dialog gets the caller's
    // maps themselves, not a copy as in OnPercussionMap.
    return request.maps && RunDrumSetDialog(ActiveParent(), *request.maps, request.lineCount);
  });
}
