/*
 * Asks for the name of a score part in a single text field. The caller sets m_strName before
 * showing the dialog; the toolkit's transfer calls move it into the field and, on OK, back.
 */
#include "app/ui/dialogs/PartNameDlg.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/ui/MessageBox.h"

namespace {

constexpr long kPartNameTooLong = 61715;

}  // namespace

CPartNameDlg::CPartNameDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Part Name") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  m_name = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(260, -1));
  // Limits what can be typed; TransferDataFromWindow checks the length again.
  m_name->SetMaxLength(kMaxName);
  column->Add(m_name, 0, wxALL | wxEXPAND, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
}

bool CPartNameDlg::TransferDataToWindow() {
  m_name->ChangeValue(wxString::FromUTF8(m_strName));
  return true;
}

bool CPartNameDlg::TransferDataFromWindow() {
  const wxString name = m_name->GetValue();
  // Counts characters, not bytes: 64 letters "ä" pass and become 128 bytes of UTF-8. Answering
  // false keeps the dialog open, with m_strName unchanged.
  if (name.length() > kMaxName) {
    (void)ShowMessageId(kPartNameTooLong, EMessageIcon::kExclamation, EMessageButtons::kOk, std::to_string(kMaxName),
                        this);
    m_name->SetFocus();
    return false;
  }
  m_strName = name.utf8_string();
  return true;
}
