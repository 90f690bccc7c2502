#include "app/ui/PaletteDialogs.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <string>

#include "app/ui/PaletteCountDialogs.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr long kStringRestTitle = 146;
constexpr long kStringTimeTitle = 147;
constexpr long kStringGroupTitle = 148;
constexpr long kStringMeasures = 1146;
constexpr long kStringNumerator = 1147;
constexpr long kStringDenominator = 1148;
constexpr long kStringDivisions = 1149;
constexpr long kStringValue = 1150;
constexpr long kStringIntegerRange = 1151;
// The group's fields take any 16-bit number; OK checks the range.
constexpr int kGroupLow = 1;
constexpr int kGroupHigh = 64;

wxString PaletteDialogText(long id) { return wxString::FromUTF8(LoadString(id)); }

}  // namespace

CPalCustomDialog::CPalCustomDialog(wxWindow* parent, long titleId, long firstLabel, long secondLabel, int first,
                                   int second, int low, int high)
    : wxDialog(parent, wxID_ANY, PaletteDialogText(titleId)) {
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  const auto field = [&](long label, int id, int value) {
    grid->Add(new wxStaticText(this, wxID_ANY, PaletteDialogText(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* spin = new wxSpinCtrl(this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, low, high,
                                value);
    grid->Add(spin, 1, wxEXPAND);
    return spin;
  };
  m_first = field(firstLabel, kIdFirst, first);
  if (secondLabel != 0) m_second = field(secondLabel, kIdSecond, second);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 1, wxALL | wxEXPAND, 10);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  CentreOnParent();
}

int16_t CPalCustomDialog::GetFirst() const { return static_cast<int16_t>(m_first->GetValue()); }

int16_t CPalCustomDialog::GetSecond() const { return m_second ? static_cast<int16_t>(m_second->GetValue()) : 0; }

CPalCustomRestDlg::CPalCustomRestDlg(wxWindow* parent, int measures)
    : CPalCustomDialog(parent, kStringRestTitle, kStringMeasures, 0, measures, 0, 1, 127) {}

CPalCustomTimeSignatureDlg::CPalCustomTimeSignatureDlg(wxWindow* parent, int numerator, int denominator)
    : CPalCustomDialog(parent, kStringTimeTitle, kStringNumerator, kStringDenominator, numerator, denominator, 1, 64) {}

CPalCustomRhytmicGroupDlg::CPalCustomRhytmicGroupDlg(wxWindow* parent, int divisions, int value)
    : CPalCustomDialog(parent, kStringGroupTitle, kStringDivisions, kStringValue, divisions, value, -32768, 32767) {}

bool CPalCustomRhytmicGroupDlg::TransferDataFromWindow() {
  for (int value : {GetFirst(), GetSecond()}) {
    if (value < kGroupLow || value > kGroupHigh) {
      (void)ShowMessageId(kStringIntegerRange, EMessageIcon::kExclamation, EMessageButtons::kOk, {}, this);  // one answer: OK
      return false;
    }
  }
  return wxDialog::TransferDataFromWindow();
}

bool RunMultiRestCountDialog(wxWindow* parent, int32_t& count) {
  CPalCustomRestDlg dialog(parent, count);
  if (dialog.ShowModal() != wxID_OK) return false;
  count = dialog.GetFirst();
  return true;
}
