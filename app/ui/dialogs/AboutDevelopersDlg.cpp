/*
 * Steps through the credits by loading one string per page and passing it through the scrambler
 * before it is shown. OnOK alone advances m_nPage, and the titles and the button's label follow
 * from it. A double click with Shift runs the shown text through the reverse conversion.
 */
#include "app/ui/dialogs/AboutDevelopersDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "app/application/CreditsScramble.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr int kCreditsPicture = 198;
constexpr int kCreditsMargin = 10;

}  // namespace

CAboutDevelopersDlg::CAboutDevelopersDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Publisher") {
  auto* page = new wxBoxSizer(wxHORIZONTAL);
  auto* picture = new wxStaticBitmap(this, wxID_ANY, LoadToolBitmap(kCreditsPicture));
  page->Add(picture, 0, wxALL, kCreditsMargin);
  m_text = new wxTextCtrl(this, kIdText, wxString(), wxDefaultPosition, wxSize(380, 220),
                          wxTE_MULTILINE | wxTE_READONLY);
  m_text->SetBackgroundColour(*wxWHITE);
  page->Add(m_text, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, kCreditsMargin);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_next = new wxButton(this, wxID_OK, "Next");
  m_next->SetDefault();
  buttons->Add(m_next, 0, wxRIGHT, kCreditsMargin);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(page, 1, wxEXPAND);
  column->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, kCreditsMargin);
  SetSizerAndFit(column);
  ShowPage(0);
  // OnButton does not skip the event, so the dialog's own handling of wxID_OK does not close it on
  // the first Next. Cancel keeps the default handling.
  Bind(wxEVT_BUTTON, &CAboutDevelopersDlg::OnButton, this, wxID_OK);
  Bind(wxEVT_LEFT_DCLICK, &CAboutDevelopersDlg::OnDoubleClick, this);
  // Mouse events do not travel up to the parent window, so the picture needs its own binding.
  picture->Bind(wxEVT_LEFT_DCLICK, &CAboutDevelopersDlg::OnDoubleClick, this);
}

// Leaves m_nPage alone: a direct call changes the text but not where Next goes on. Other page
// numbers leave the text as it is.
void CAboutDevelopersDlg::ShowPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  m_text->SetValue(wxString::FromUTF8(ScrambleCreditsText(LoadString(kFirstPage + page))));
}

void CAboutDevelopersDlg::OnOK() {
  // m_nPage counts from 0, so page 3 is the last: three presses of Next lead there and the fourth
  // closes the box.
  if (m_nPage >= kPageCount - 1) {
    EndModal(wxID_OK);
    return;
  }
  ShowPage(++m_nPage);
  if (m_nPage == 2) SetTitle(wxString::FromUTF8(LoadString(kDevelopersCaption)));
  if (m_nPage == 3) {
    SetTitle(wxString::FromUTF8(LoadString(kMusicCaption)));
    m_next->SetLabel(wxString::FromUTF8(LoadString(kOkText)));
  }
}

void CAboutDevelopersDlg::OnLButtonDblClk(unsigned flags) {
  if (!(flags & kShift)) return;
  // Works on what the box shows, so a second Shift double click converts the already converted
  // text again. Next loads its page from the table and is not affected.
  const std::string stored = ScrambleForStringTable(m_text->GetValue().utf8_string());
  m_text->SetValue(wxString::FromUTF8(stored));
  // Selects the whole text, then scrolls back to its start.
  m_text->SetSelection(-1, -1);
  m_text->ShowPosition(0);
  // Without a clipboard the text is still there to be copied by hand.
  (void)SetClipboardText(stored);
}

void CAboutDevelopersDlg::OnButton(wxCommandEvent&) { OnOK(); }

void CAboutDevelopersDlg::OnDoubleClick(wxMouseEvent& event) { OnLButtonDblClk(event.ShiftDown() ? unsigned{kShift} : 0u); }
