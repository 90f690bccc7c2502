/*
 * Shows a short modal hint with one check box and turns the user's tick into a stored program
 * setting. RunPresetHint decides whether the window appears at all, sets m_nCheck before ShowModal
 * and reads it back afterwards. Box and m_nCheck are kept equal by the two transfer overrides and
 * by the click handler.
 */
#include "app/ui/dialogs/SelectPresetsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/application/Varentolio4App.h"

namespace {

constexpr int32_t kPresetHintProperty = 83;
constexpr int32_t kPresetHintSetting = 546;

constexpr const char* kPresetHintTexts[] = {
    "The score plays through the instruments of the sample player chosen in MIDI > Plugins Setup.",
    ("Each instrument sounds as the preset selected for it in the player. Open the player's window "
     "with MIDI > VST Plugin Editor and choose a preset for each part of the score."),
    "The presets chosen there stay in the player for the scores opened after this one.",
};

}  // namespace

CSelectPresetsDlg::CSelectPresetsDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Select Instrument Presets") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (const char* text : kPresetHintTexts) {
    auto* line = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
    // Wrapped before SetSizerAndFit measures the line; otherwise the longest text would set the
    // dialog's width.
    line->Wrap(420);
    column->Add(line, 0, wxLEFT | wxRIGHT | wxTOP, 12);
  }
  m_dontShowAgain = new wxCheckBox(this, kIdDontShowAgain, "Don't show this window again");
  column->Add(m_dontShowAgain, 0, wxALL, 12);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  column->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(column);
  Bind(wxEVT_CHECKBOX, &CSelectPresetsDlg::OnDontShowAgain, this, kIdDontShowAgain);
}

bool CSelectPresetsDlg::TransferDataToWindow() {
  m_dontShowAgain->SetValue(m_nCheck != 0);
  return wxDialog::TransferDataToWindow();
}

bool CSelectPresetsDlg::TransferDataFromWindow() {
  m_nCheck = m_dontShowAgain->GetValue() ? 1 : 0;
  return wxDialog::TransferDataFromWindow();
}

// wxDialog transfers data from the window on OK but not on Cancel, so this handler is what makes a
// tick count after Cancel.
void CSelectPresetsDlg::OnDontShowAgain(wxCommandEvent& event) { m_nCheck = event.IsChecked() ? 1 : 0; }

std::optional<bool> RunPresetHint(wxWindow* parent, CVarentolio4App& app) {
  if (!app.GetPropBool(kPresetHintProperty) || !app.GetSettingBool(kPresetHintSetting)) return std::nullopt;
  CSelectPresetsDlg hint(parent);
  hint.m_nCheck = 0;
  // The setting has the opposite sense to the box: a tick gives m_nCheck 1, 1 == 0 stores false,
  // and the next call returns before building the dialog.
  const bool ok = hint.ShowModal() == wxID_OK;
  // A setting that cannot be kept shows the hint again next time.
  (void)app.SetSettingBool(kPresetHintSetting, hint.m_nCheck == 0);
  return ok;
}
