/*
 * Moves the formatting settings between the inherited members and the controls, and keeps each
 * group of controls enabled only while its box is ticked. DoModal fills the controls, which also
 * sets the distance ranges for the caller's unit, then enables them and runs the dialog. Box
 * clicks read the fields leniently, while OK and Find Optimal check them first and go no further
 * when a field fails. Controls are looked up by id on each use, so the ids must match those given
 * in the constructor.
 */
#include "formatting/ui/FormatScoreDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <string>
#include <utility>

#include "editing/undo/CommandIds.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/ProgramMessages.h"

namespace {

// Slot 0 is the unit beside the indent, slots 1 to 3 those beside the three distances;
// UpdateEnabled switches them by these slots.
constexpr int kFormatUnitStatics[] = {2079, 2080, 2081, 2082};
constexpr int kFormatIndentLabel = 2078;
constexpr int kFormatOverLabel = 2083;
constexpr int kFormatBelowLabel = 2084;
constexpr int kFormatBetweenLabel = 2085;
constexpr int kFormatPercentLabel = 2128;
// The spins' ranges.
constexpr int kFormatFewestMeasures = 1;
constexpr int kFormatMostMeasures = 10;
constexpr int kFormatLeastScale = 10;
constexpr int kFormatGreatestScale = 300;
// No distance is longer than the largest sheet.
constexpr long kFormatInchesText = 52000;
constexpr long kFormatCentimetresText = 52001;
constexpr double kFormatLongestInches = 16.0;
constexpr double kFormatLongestCentimetres = 40.0;

// Up to three decimals, without trailing zeros.
wxString FormatLength(double value) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%.3f", value);  // the text is short
  // Trims 12.500 to 12.5 and 10.000 to 10. The decimal point stops the loop, so zeros before it
  // stay.
  std::string shown = text;
  while (!shown.empty() && shown.back() == '0') shown.pop_back();
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  // A tiny negative such as -0.0001 prints as -0.000 and is trimmed to -0, which is shown as 0.
  return shown == "-0" ? wxString("0") : wxString(shown);
}

}  // namespace

CFormatScoreDialog::CFormatScoreDialog(wxWindow* parent) : wxDialog(parent, kTemplateId, "Format Score") {
  // Cells fill from left to right, so each row but the last adds four items, with empty spacers
  // where it has nothing; leaving one out would shift all that follow.
  auto* grid = new wxFlexGridSizer(4, wxSize(8, 6));
  // The distances' ranges follow the unit the caller sets.
  const auto edit = [this](int id, const char* name, double low, double high, int decimals) {
    return MakeNumberField(new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(80, -1)), name, low, high,
                           decimals);
  };
  const auto label = [this](int id, const char* text) { return new wxStaticText(this, id, text); };

  grid->Add(new wxCheckBox(this, kIdSetMeasures, "Set num of measures per system to"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(edit(kIdMeasures, "Measures per system", kFormatFewestMeasures, kFormatMostMeasures, 0));
  grid->Add(new wxSpinButton(this, kIdMeasuresSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0, wxEXPAND);
  grid->AddSpacer(0);

  grid->Add(new wxCheckBox(this, kIdSetIndents, "Setup indents"), 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  grid->Add(label(kFormatIndentLabel, "Indent of first system:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
  // The range of 0 to 0 holds only until ExchangeToControls sets the real one.
  grid->Add(edit(kIdIndent, "Indent of first system", 0, 0, 3));
  grid->Add(label(kFormatUnitStatics[0], ""), 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);

  grid->Add(new wxCheckBox(this, kIdSetSpacing, "Setup spacing"), 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  const struct {
    int label;
    const char* text;
    const char* name;
    int edit;
    int unit;
  } distances[] = {
      {kFormatOverLabel, "Over staff:", "Over staff", kIdOverStaff, kFormatUnitStatics[1]},
      {kFormatBelowLabel, "Below staff:", "Below staff", kIdBelowStaff, kFormatUnitStatics[2]},
      {kFormatBetweenLabel, "Between systems:", "Between systems", kIdBetweenSystems, kFormatUnitStatics[3]}};
  for (const auto& row : distances) {
    grid->Add(label(row.label, row.text), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    grid->Add(edit(row.edit, row.name, 0, 0, 3));
    grid->Add(label(row.unit, ""), 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
  }

  grid->Add(new wxCheckBox(this, kIdScaleScore, "Scale entire score"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(edit(kIdScale, "Scale", kFormatLeastScale, kFormatGreatestScale, 0));
  grid->Add(new wxSpinButton(this, kIdScaleSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0, wxEXPAND);
  auto* percent = new wxBoxSizer(wxHORIZONTAL);
  percent->Add(label(kFormatPercentLabel, "%"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  percent->Add(new wxButton(this, kIdFindOptimal, "Find Optimal"));
  grid->Add(percent);

  grid->Add(new wxCheckBox(this, kIdPunctuation, "Apply punctuation"), 0, wxALIGN_CENTER_VERTICAL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOpenPageSetup, "Open Page Setup"));
  buttons->AddStretchSpacer();
  buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnParent();

  // The spins share the bounds of their edits. They get them here, before DoModal, so that
  // ExchangeToControls sets positions within the final ranges.
  static_cast<wxSpinButton*>(FindWindow(kIdMeasuresSpin))->SetRange(kFormatFewestMeasures, kFormatMostMeasures);
  static_cast<wxSpinButton*>(FindWindow(kIdScaleSpin))->SetRange(kFormatLeastScale, kFormatGreatestScale);
  for (const int box : {int(kIdSetMeasures), int(kIdPunctuation), int(kIdSetIndents), int(kIdSetSpacing),
                        int(kIdScaleScore)}) {
    // The lenient read always returns true, so a half-typed number never blocks a click on a box.
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) {
          // A box's click keeps what was typed so far; OK checks it.
          (void)ExchangeFromControls(false);
          UpdateEnabled();
        },
        box);
  }
  const struct {
    int spin;
    int edit;
  } spins[] = {{kIdMeasuresSpin, kIdMeasures}, {kIdScaleSpin, kIdScale}};
  for (const auto& pair : spins) {
    Bind(wxEVT_SPIN, [this, pair](wxSpinEvent& event) {
      // ChangeValue rather than SetValue, so a step of the spin raises no text event.
      Edit(pair.edit)->ChangeValue(wxString::Format("%d", event.GetPosition()));
    }, pair.spin);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFindOptimal(); }, kIdFindOptimal);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenPageSetup(); }, kIdOpenPageSetup);
  // The handler does not skip the event, so wxDialog's own OK handling stays out and a failed
  // check keeps the dialog open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

// The cast is unchecked: the id has to be that of a text control made in the constructor.
wxTextCtrl* CFormatScoreDialog::Edit(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }
wxCheckBox* CFormatScoreDialog::Box(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }

// Writes every setting to its control, so text not yet read back is lost; a caller that wants to
// keep typing runs ExchangeFromControls first.
void CFormatScoreDialog::ExchangeToControls() {
  Edit(kIdMeasures)->ChangeValue(wxString::Format("%d", measuresPerSystem));
  Edit(kIdIndent)->ChangeValue(FormatLength(firstSystemIndent));
  Edit(kIdOverStaff)->ChangeValue(FormatLength(overStaff));
  Edit(kIdBelowStaff)->ChangeValue(FormatLength(belowStaff));
  Edit(kIdBetweenSystems)->ChangeValue(FormatLength(betweenSystems));
  Edit(kIdScale)->ChangeValue(wxString::Format("%d", scale));
  Box(kIdSetMeasures)->SetValue(setMeasures);
  Box(kIdPunctuation)->SetValue(applyPunctuation);
  Box(kIdSetIndents)->SetValue(setIndents);
  Box(kIdSetSpacing)->SetValue(setSpacing);
  Box(kIdScaleScore)->SetValue(scaleScore);
  const wxString unit = unitTextId != 0 ? wxString::FromUTF8(LoadString(unitTextId)) : wxString("mm");
  // Ids 52000 and 52001 give 16 and 40; any other id, 0 included, is treated as millimetres and
  // gives 400.
  const double longest = unitTextId == kFormatInchesText        ? kFormatLongestInches
                         : unitTextId == kFormatCentimetresText ? kFormatLongestCentimetres
                                                                : kFormatLongestCentimetres * 10;
  // The validators need this range before the first check; the constructor runs before the caller
  // has set the unit.
  for (const int id : {int(kIdIndent), int(kIdOverStaff), int(kIdBelowStaff), int(kIdBetweenSystems)}) {
    GetNumberValidator(Edit(id))->SetRange(0, longest);
  }
  for (const int id : kFormatUnitStatics) FindWindow(id)->SetLabel(unit);
  static_cast<wxSpinButton*>(FindWindow(kIdMeasuresSpin))->SetValue(measuresPerSystem);
  static_cast<wxSpinButton*>(FindWindow(kIdScaleSpin))->SetValue(scale);
}

bool CFormatScoreDialog::ExchangeFromControls(bool check) {
  // The check comes before the first assignment, so a refusal leaves every member as it was.
  if (check && !CheckNumberFields(*this)) return false;
  setMeasures = Box(kIdSetMeasures)->GetValue();
  applyPunctuation = Box(kIdPunctuation)->GetValue();
  setIndents = Box(kIdSetIndents)->GetValue();
  setSpacing = Box(kIdSetSpacing)->GetValue();
  scaleScore = Box(kIdScaleScore)->GetValue();
  // A field that holds no number in its range keeps the value it had.
  for (const auto& [id, value] : {std::pair{int(kIdMeasures), &measuresPerSystem}, std::pair{int(kIdScale), &scale}}) {
    *value = static_cast<int32_t>(NumberFieldValue(*Edit(id), *value));
  }
  // The pairs hold pointers, so each result goes straight into its member; the present value is
  // passed along as the fallback.
  for (const auto& [id, value] :
       {std::pair{int(kIdIndent), &firstSystemIndent}, std::pair{int(kIdOverStaff), &overStaff},
        std::pair{int(kIdBelowStaff), &belowStaff}, std::pair{int(kIdBetweenSystems), &betweenSystems}}) {
    *value = NumberFieldDouble(*Edit(id), *value);
  }
  return true;
}

// Reads the boxes and not the members, so the boxes must be filled before the first call.
void CFormatScoreDialog::UpdateEnabled() {
  const bool measures = Box(kIdSetMeasures)->GetValue();
  const bool spacing = Box(kIdSetSpacing)->GetValue();
  const bool indents = Box(kIdSetIndents)->GetValue();
  const bool scaling = Box(kIdScaleScore)->GetValue();
  for (const int id : {int(kIdMeasures), int(kIdMeasuresSpin)}) FindWindow(id)->Enable(measures);
  // The casts give the list one element type; with the unnamed enum and the int constants mixed,
  // the type could not be deduced.
  for (const int id : {int(kIdOverStaff), int(kIdBelowStaff), int(kIdBetweenSystems), kFormatOverLabel,
                       kFormatBelowLabel, kFormatBetweenLabel, kFormatUnitStatics[1], kFormatUnitStatics[2],
                       kFormatUnitStatics[3]}) {
    FindWindow(id)->Enable(spacing);
  }
  for (const int id : {int(kIdIndent), kFormatIndentLabel, kFormatUnitStatics[0]}) FindWindow(id)->Enable(indents);
  for (const int id : {int(kIdScale), int(kIdFindOptimal), kFormatPercentLabel, int(kIdScaleSpin)}) {
    FindWindow(id)->Enable(scaling);
  }
}

void CFormatScoreDialog::OnFindOptimal() {
  // Reading first keeps what was typed in the other fields, since ExchangeToControls rewrites them
  // all. optimalScale is taken as it stands and is not computed here.
  if (!ExchangeFromControls(true)) return;
  scale = optimalScale;
  ExchangeToControls();
}

void CFormatScoreDialog::OnOK() {
  if (!ExchangeFromControls(true)) return;
  EndModal(wxID_OK);
}

void CFormatScoreDialog::OnOpenPageSetup() {
  // The main window passes the command to the score view, which opens the
  // page setup once this dialog is gone.
  if (wxWindow* main = wxTheApp->GetTopWindow()) PostCommand(main, cmd::kPageSetup);
  // DoModal then returns false, so the caller sees a cancelled dialog.
  EndModal(wxID_CANCEL);
}

bool CFormatScoreDialog::DoModal() {
  ExchangeToControls();
  UpdateEnabled();
  return ShowModal() == wxID_OK;
}
