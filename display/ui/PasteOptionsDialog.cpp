/*
 * Asks how copied bars are to go in. CDialogPaste keeps the state and the rules, and the window
 * mirrors them: a click goes through Click to m_logic, and ShowState then reads the controls back
 * from it, since one choice may change or disable others.
 */
#include "display/ui/PasteOptionsDialog.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace {

constexpr const char* kCaption = "Paste options dialog";

}  // namespace

CPasteOptionsDialog::CPasteOptionsDialog(wxWindow* parent, CScoreClipboard& clipboard)
    : wxDialog(parent, wxID_ANY, kCaption), m_logic(clipboard) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_show = new wxCheckBox(this, CDialogPaste::kShowDialog, "Show this dialog before each paste");
  sizer->Add(m_show, 0, wxALL, 8);
  // Two groups of radio buttons: the barline side, and how the bars go in.
  const struct {
    CDialogPaste::EControl id;
    const char* label;
    bool startsGroup;
  } buttons[] = {{CDialogPaste::kBeforeBarline, "Paste before the barline", true},
                 {CDialogPaste::kAfterBarline, "Paste after the barline", false},
                 {CDialogPaste::kInsertBars, "Insert new bars", true},
                 {CDialogPaste::kMergeBars, "Merge with existing bars", false},
                 {CDialogPaste::kReplaceBars, "Replace existing bars", false}};
  // The EControl value serves both as window id and as map key. wxRB_GROUP starts a new group, so
  // the first two buttons exclude each other and the last three do so among themselves.
  for (const auto& button : buttons) {
    auto* radio = new wxRadioButton(this, button.id, button.label, wxDefaultPosition, wxDefaultSize,
                                    button.startsGroup ? wxRB_GROUP : 0);
    m_buttons[button.id] = radio;
    sizer->Add(radio, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    // The id is copied into the handler because the table is gone once the constructor returns.
    radio->Bind(wxEVT_RADIOBUTTON, [this, id = button.id](wxCommandEvent&) { Click(id); });
  }
  m_show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Click(CDialogPaste::kShowDialog); });
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
  SetSizerAndFit(sizer);
  ShowState();
}

wxWindow* CPasteOptionsDialog::GetControl(CDialogPaste::EControl control) const {
  if (control == CDialogPaste::kShowDialog) return m_show;
  const auto found = m_buttons.find(control);
  return found == m_buttons.end() ? nullptr : found->second;
}

void CPasteOptionsDialog::Click(CDialogPaste::EControl control) {
  // The check box turns with each click; a radio button only sets.
  if (control != CDialogPaste::kShowDialog && m_logic.IsChecked(control)) return;
  m_logic.Click(control);
  ShowState();
}

// SetValue sends no event, so setting the controls here does not lead back into Click.
void CPasteOptionsDialog::ShowState() {
  m_show->SetValue(m_logic.IsChecked(CDialogPaste::kShowDialog));
  for (const auto& [id, radio] : m_buttons) {
    radio->SetValue(m_logic.IsChecked(static_cast<CDialogPaste::EControl>(id)));
  }
  const bool sides = m_logic.IsBarlineChoiceEnabled();
  m_buttons[CDialogPaste::kBeforeBarline]->Enable(sides);
  m_buttons[CDialogPaste::kAfterBarline]->Enable(sides);
}

bool CWindowPasteOptions::Run(CScoreClipboard& clipboard) {
  // The parent is the application's top window, or none when there is no application object.
  wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  CPasteOptionsDialog dialog(parent, clipboard);
  return dialog.ShowModal() == wxID_OK;
}
