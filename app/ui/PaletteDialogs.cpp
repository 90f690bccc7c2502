/*
 * Builds small modal dialogs of one or two bounded numbers. The shared base constructor lays out
 * label and spin field rows over the OK and Cancel buttons, and each derived class only supplies
 * string ids, starting values and a range. OK passes through Validate before the modal run ends,
 * so callers read the getters after ShowModal has returned wxID_OK, as RunMultiRestCountDialog
 * does.
 */
#include "app/ui/PaletteDialogs.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>

#include "app/ui/PaletteCountDialogs.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"

namespace {

constexpr long kStringRestTitle = 146;
constexpr long kStringTimeTitle = 147;
constexpr long kStringGroupTitle = 148;
constexpr long kStringMeasures = 1146;
constexpr long kStringNumerator = 1147;
constexpr long kStringDenominator = 1148;
constexpr long kStringDivisions = 1149;
constexpr long kStringValue = 1150;
constexpr int kGroupLow = 1;
constexpr int kGroupHigh = 64;

wxString PaletteDialogText(long id) { return wxString::FromUTF8(LoadString(id)); }

// A label as the message names its field: without the mnemonic and colon.
std::string PaletteFieldName(long id) {
  wxString name = PaletteDialogText(id);
  // "&Measures: " becomes "Measures": trimming comes before the colon test, since a trailing space
  // would hide the colon from EndsWith.
  name.Replace("&", wxString());
  name.Trim().Trim(false);
  if (name.EndsWith(":")) name.RemoveLast();
  return name.utf8_string();
}

}  // namespace

CPalCustomDialog::CPalCustomDialog(wxWindow* parent, long titleId, long firstLabel, long secondLabel, int first,
                                   int second, int low, int high)
    : wxDialog(parent, wxID_ANY, PaletteDialogText(titleId)) {
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  const auto field = [&](long label, int id, int value) {
    grid->Add(new wxStaticText(this, wxID_ANY, PaletteDialogText(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* spin = new CSpinNumberField(this, id, PaletteFieldName(label), low, high, value);
    grid->Add(spin->MakeRow(), 1, wxEXPAND);
    return spin;
  };
  m_first = field(firstLabel, kIdFirst, first);
  // Without a second label m_second stays null; GetSecond relies on that and returns 0.
  if (secondLabel != 0) m_second = field(secondLabel, kIdSecond, second);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 1, wxALL | wxEXPAND, 10);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  CentreOnParent();
}

// wxDialog calls this on OK; false keeps the dialog open.
bool CPalCustomDialog::Validate() { return CheckNumberFields(*this); }

// The ranges passed in this file end at 127 or 64, so an accepted number fits in 16 bits.
int16_t CPalCustomDialog::GetFirst() const { return static_cast<int16_t>(m_first->GetNumber(0)); }

int16_t CPalCustomDialog::GetSecond() const { return m_second ? static_cast<int16_t>(m_second->GetNumber(0)) : 0; }

// The 0 after measures only fills the unused second value.
CPalCustomRestDlg::CPalCustomRestDlg(wxWindow* parent, int measures)
    : CPalCustomDialog(parent, kStringRestTitle, kStringMeasures, 0, measures, 0, 1, 127) {}

CPalCustomTimeSignatureDlg::CPalCustomTimeSignatureDlg(wxWindow* parent, int numerator, int denominator)
    : CPalCustomDialog(parent, kStringTimeTitle, kStringNumerator, kStringDenominator, numerator, denominator, 1, 64) {}

CPalCustomRhytmicGroupDlg::CPalCustomRhytmicGroupDlg(wxWindow* parent, int divisions, int value)
    : CPalCustomDialog(parent, kStringGroupTitle, kStringDivisions, kStringValue, divisions, value, kGroupLow,
                       kGroupHigh) {}

bool RunMultiRestCountDialog(wxWindow* parent, int32_t& count) {
  CPalCustomRestDlg dialog(parent, count);
  if (dialog.ShowModal() != wxID_OK) return false;
  // Written only after OK, so cancelling leaves the caller's count untouched.
  count = dialog.GetFirst();
  return true;
}
