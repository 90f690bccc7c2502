/*
 * Turns the eight figures of a recognition into a report text and offers the next steps as buttons
 * of a modal dialog. The caller fills m_figures and then calls DoModal; the init event builds the
 * text, a button ends the loop with its id, and DoModal translates that id and stores the check
 * box for GetCheck.
 */
#include "app/ui/dialogs/SummaryAfterRecogDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "platform/strings/NumberedText.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kSystemsFound = 63032;
constexpr long kLargestInOne = 63033;
constexpr long kLargestInMany = 63034;
constexpr long kSmallestInOne = 63035;
constexpr long kSmallestInMany = 63036;
constexpr long kAdvice = 61489;

// One line about the largest or the smallest system.
std::string SystemLine(long oneId, long manyId, int32_t parts, int32_t count, int32_t page) {
  // Only a count of exactly 1 names the page. With 5 parts on page 3, count 1 passes {5, 3}; count
  // 4 passes {5, 4} and the page is dropped.
  return count == 1 ? LoadStringWithNumbers(oneId, {parts, page}) : LoadStringWithNumbers(manyId, {parts, count});
}

}  // namespace

std::string BuildSystemReport(const TRecogFigures& f) {
  // The pieces are joined with nothing between them, so line breaks have to come from the loaded
  // strings.
  return LoadStringWithNumbers(kSystemsFound, {f[0], f[1]}) +
         SystemLine(kLargestInOne, kLargestInMany, f[2], f[3], f[4]) +
         SystemLine(kSmallestInOne, kSmallestInMany, f[5], f[6], f[7]);
}

CSummaryAfterRecogDlg::CSummaryAfterRecogDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "System Report"), m_strAdvice(LoadString(kAdvice)) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Created empty, because the figures are not filled yet at construction.
  column->Add(new wxTextCtrl(this, kIdReport, wxString(), wxDefaultPosition, wxSize(460, 80),
                             wxTE_MULTILINE | wxTE_READONLY),
              0, wxEXPAND | wxALL, 8);
  column->Add(new wxTextCtrl(this, kIdAdvice, wxString::FromUTF8(m_strAdvice), wxDefaultPosition, wxSize(460, 80),
                             wxTE_MULTILINE | wxTE_READONLY),
              0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_dontShow = new wxCheckBox(this, kIdDontShow, "Do not show System Reports anymore");
  column->Add(m_dontShow, 0, wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* open = new wxButton(this, wxID_OK, "Open Varentolio file");
  open->SetDefault();
  buttons->Add(open, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kOpenImageEditor, "Open &Image Editor"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kOpenSuperSystem, "Open Super &System"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(column);
  Bind(wxEVT_INIT_DIALOG, &CSummaryAfterRecogDlg::OnInitDialog, this);
  // Binds the id range 3 to 4, so both ids must stay adjacent; OK and Cancel are left to wxDialog.
  Bind(wxEVT_BUTTON, &CSummaryAfterRecogDlg::OnButton, this, kOpenImageEditor, kOpenSuperSystem);
}

void CSummaryAfterRecogDlg::OnInitDialog(wxInitDialogEvent& event) {
  m_strReport = BuildSystemReport(m_figures);
  static_cast<wxTextCtrl*>(FindWindow(kIdReport))->ChangeValue(wxString::FromUTF8(m_strReport));
  m_dontShow->SetValue(m_nDontShow != 0);
  // Lets wxDialog's own init handling run as well.
  event.Skip();
}

void CSummaryAfterRecogDlg::OnButton(wxCommandEvent& event) { EndModal(event.GetId()); }

int CSummaryAfterRecogDlg::DoModal() {
  const int answer = ShowModal();
  // Read whatever the answer was, so a tick counts after Cancel too; the controls outlive the
  // modal loop.
  m_nDontShow = m_dontShow->GetValue() ? 1 : 0;
  // The toolkit's ids for OK and Cancel differ from the answers 1 and 2 and are mapped here; 3 and
  // 4 are already button ids and pass through.
  if (answer == wxID_OK) return kOpenScore;
  if (answer == wxID_CANCEL) return kCancel;
  return answer;
}
