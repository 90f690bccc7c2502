/*
 * Shows a style library as a sorted list with multiple selection and changes that library
 * directly. Showing the dialog empties the chosen and removed sets and fills the list. Remove
 * moves selected styles into the removed set, OK copies selected ones into the chosen set, and
 * Cancel adds the removed ones back.
 */
#include "formatting/ui/TextStylesLibDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "formatting/styles/ETextStyleLib.h"
#include "formatting/ui/StyleMessages.h"
#include "platform/text/TextConvert.h"

namespace {

// Filling and searching the list both take their text from here, so a style is looked up under the
// same label it was listed with.
wxString LibraryEntryLabel(const tagETextStyle& style) {
  std::string name;
  ConvertToUtf8(style.GetName(), kEncodingWestern, name);
  return wxString::FromUTF8(name);
}

}  // namespace

CTextStylesLibDialog::CTextStylesLibDialog(wxWindow* parent, CETextStyleLib* library)
    : wxDialog(parent, kTemplateId, "Text Style Library"), m_library(library) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* prompt = new wxStaticText(this, kIdPrompt,
                                  "Select text styles, that you want to add to active ZID document and click 'OK'.");
  prompt->Wrap(300);
  top->Add(prompt, 0, wxALL, 10);
  m_list = new wxListBox(this, kIdList, wxDefaultPosition, wxSize(300, 200), 0, nullptr, wxLB_SORT | wxLB_MULTIPLE);
  top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdRemove, "Remove"));
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxLEFT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnParent();
  Bind(wxEVT_BUTTON, &CTextStylesLibDialog::OnRemove, this, kIdRemove);
  Bind(wxEVT_BUTTON, &CTextStylesLibDialog::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CTextStylesLibDialog::OnCancel, this, wxID_CANCEL);
}

int CTextStylesLibDialog::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}

void CTextStylesLibDialog::OnInitDialog() {
  m_chosen.RemoveAll();
  m_removed.RemoveAll();
  FillList();
}

void CTextStylesLibDialog::FillList() {
  m_list->Clear();
  for (int i = 0; i < m_library->GetSize(); ++i) m_list->Append(LibraryEntryLabel(m_library->GetAt(i)));
}

// The list sorts its entries, so entry numbers are not library indexes: a library of Title, Lyrics
// shows Lyrics as entry 0. The lookup therefore goes by label, with case respected.
bool CTextStylesLibDialog::IsSelectedByName(const tagETextStyle& style, bool& listed) const {
  const int entry = m_list->FindString(LibraryEntryLabel(style), true);
  listed = entry != wxNOT_FOUND;
  return listed && m_list->IsSelected(entry);
}

void CTextStylesLibDialog::OnRemove(wxCommandEvent&) {
  // A library that could not be read is not changed, so that nothing can be
  // written over it.
  if (!m_library->IsWritable()) {
    ReportUnreadableLibrary(this);
    return;
  }
  // i advances only past a style that stays: when 1 of 0, 1, 2 is removed, the old 2 sits at 1 and
  // is looked at next.
  for (int i = 0; i < m_library->GetSize();) {
    bool listed = false;
    if (!IsSelectedByName(m_library->GetAt(i), listed)) {
      ++i;
      continue;
    }
    (void)m_removed.Add(m_library->GetAt(i));
    (void)m_library->RemoveAt(i);  // i lies inside the library
  }
  // Refilled only after the loop, because clearing the list drops the selections the loop reads.
  FillList();
}

void CTextStylesLibDialog::OnOK(wxCommandEvent&) {
  for (int i = 0; i < m_library->GetSize(); ++i) {
    bool listed = false;
    const bool selected = IsSelectedByName(m_library->GetAt(i), listed);
    if (!listed) break;
    if (selected) (void)m_chosen.Add(m_library->GetAt(i));
  }
  EndModal(wxID_OK);
}

void CTextStylesLibDialog::OnCancel(wxCommandEvent&) {
  // Goes through the styles in the order they were removed; OK has no such step, so its removals
  // stand.
  for (int i = 0; i < m_removed.GetSize(); ++i) (void)m_library->Add(m_removed.GetAt(i));
  EndModal(wxID_CANCEL);
}
