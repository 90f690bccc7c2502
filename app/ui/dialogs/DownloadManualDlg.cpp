/*
 * Tells the user where the manual belongs and opens its web address on OK. The constructor shows
 * the template with its '#' marks still in place; OnInitDialog, run as the dialog is about to
 * appear, puts the folder in and fits the dialog to the new text. OnOK closes the dialog whether
 * or not the address could be opened.
 */
#include "app/ui/dialogs/DownloadManualDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ui/HelpCommands.h"
#include "platform/paths/Paths.h"

namespace {

constexpr long kStringManualAddress = 1188;
constexpr char kManualTextTemplate[] =
    "The Varentolio manual, Using_Varentolio_Qz4.pdf, belongs in the program folder:\n\n#\n\n"
    "Choose \"OK - download it now\" to open the manual's page on the Varentolio web site.\n"
    "Save the file in # and Help > Varentolio Manual (PDF) opens it from then on.";

}  // namespace

std::string GetManualFolder() {
  std::string folder = GetProgramFilePath("");
  // Drops the trailing separator; pop_back on an empty string would be undefined.
  if (!folder.empty()) folder.pop_back();
  return folder;
}

std::string InsertManualFolder(const std::string& text, const std::string& folder) {
  std::string result;
  result.reserve(text.size() + folder.size());
  for (char c : text) {
    if (c == '#') result += folder;
    else result += c;
  }
  return result;
}

CDownloadManualDlg::CDownloadManualDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Download the Manual") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  m_text = new wxStaticText(this, kIdText, wxString::FromUTF8(kManualTextTemplate));
  column->Add(m_text, 0, wxEXPAND | wxALL, 12);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK - download it now");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  column->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizer(column);
  Bind(wxEVT_INIT_DIALOG, &CDownloadManualDlg::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &CDownloadManualDlg::OnOK, this, wxID_OK);
}

// GetLabelText undoes the escaping of SetLabelText: a folder "R&D" is held as "R&&D" and comes
// back as "R&D".
std::string CDownloadManualDlg::GetText() const { return m_text->GetLabelText().utf8_string(); }

void CDownloadManualDlg::OnInitDialog(wxInitDialogEvent& event) {
  m_strFolder = GetManualFolder();
  // The folder is text to show: no '&' of it may become a mnemonic.
  m_text->SetLabelText(wxString::FromUTF8(InsertManualFolder(kManualTextTemplate, m_strFolder)));
  // The folder makes the text longer than the template, so the size is computed again.
  GetSizer()->SetSizeHints(this);
  // Lets the default handling of the event run as well.
  event.Skip();
}

void CDownloadManualDlg::OnOK(wxCommandEvent& event) {
  (void)event;
  (void)OpenLinkString(kStringManualAddress);  // an opener that cannot start leaves the dialog to close all the same
  EndModal(wxID_OK);
}
