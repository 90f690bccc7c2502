/*
 * Edits a set of text styles in a working set, m_work, and writes it to the caller's array on OK.
 * The list box mirrors that set index by index, so each handler that adds or deletes a style
 * changes m_work first and then the list in the same way. Handlers that alter the styles or the
 * selection finish in SelectionChanged, which carries the list's selection to m_work, the preview
 * and the buttons; a font change needs only a repaint. The style library is separate and is opened
 * anew for each library command.
 */
#include "formatting/ui/TextStylesDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "formatting/styles/ETextStyleLib.h"
#include "formatting/ui/StyleFontDialog.h"
#include "formatting/ui/StyleMessages.h"
#include "formatting/ui/TextCtrl.h"
#include "formatting/ui/TextStylesLibDialog.h"
#include "formatting/ui/TextStylesNewDlg.h"
#include "platform/strings/StringTable.h"
#include "platform/text/TextConvert.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr long kCannotDeleteStandard = 34000;
constexpr long kTextsGoToDefault = 34001;
constexpr long kStyleExistsCaption = 63061;
constexpr long kOverwriteLibraryStyle = 63062;
constexpr long kAddedToLibrary = 63063;

wxString StyleEntryLabel(const tagETextStyle& style) {
  std::string name;
  ConvertToUtf8(style.GetName(), kEncodingWestern, name);
  return wxString::FromUTF8(name);
}

}  // namespace

// Only builds and binds the controls; the list is filled by OnInitDialog, which ShowModal runs
// first.
CTextStylesDlg::CTextStylesDlg(wxWindow* parent, CETextStyleMgr* target, const std::string& previewText, int current,
                               bool fixed)
    : wxDialog(parent, kTemplateId, "Text Styles"),
      m_work(*target, current, fixed),
      m_target(target),
      m_previewText(previewText) {
  // The list keeps the working order: entry i is working style i.
  m_list = new wxListBox(this, kIdList, wxDefaultPosition, wxSize(200, 220), 0, nullptr, wxLB_SINGLE);
  m_preview = new CTextCtrl(this, kIdPreview, wxSize(360, 80));
  m_new = new wxButton(this, kIdNew, "&New...");
  auto* font = new wxButton(this, kIdFont, "&Font...");
  m_delete = new wxButton(this, kIdDelete, "&Delete");
  m_addToLibrary = new wxButton(this, kIdAddToLibrary, "&Add to library");
  auto* importButton = new wxButton(this, kIdImport, "&Import from library...");

  auto* side = new wxBoxSizer(wxVERTICAL);
  for (wxButton* button : {m_new, font, m_delete, m_addToLibrary, importButton})
    side->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  upper->Add(m_list, 1, wxEXPAND | wxRIGHT, 10);
  upper->Add(side, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(upper, 1, wxEXPAND | wxALL, 10);
  top->Add(m_preview, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnParent();

  Bind(wxEVT_LISTBOX, &CTextStylesDlg::OnSelect, this, kIdList);
  Bind(wxEVT_BUTTON, &CTextStylesDlg::OnNew, this, kIdNew);
  Bind(wxEVT_BUTTON, &CTextStylesDlg::OnFont, this, kIdFont);
  Bind(wxEVT_BUTTON, &CTextStylesDlg::OnDelete, this, kIdDelete);
  Bind(wxEVT_BUTTON, &CTextStylesDlg::OnAddToLibrary, this, kIdAddToLibrary);
  Bind(wxEVT_BUTTON, &CTextStylesDlg::OnImport, this, kIdImport);
  Bind(wxEVT_BUTTON, &CTextStylesDlg::OnOK, this, wxID_OK);
}

int CTextStylesDlg::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}

void CTextStylesDlg::OnInitDialog() {
  m_list->Clear();
  for (int i = 0; i < m_work.GetCount(); ++i) AppendEntry(i);
  // The preview keeps pointing at the working styles, so later font changes reach it without
  // another SetStyles.
  m_preview->SetStyles(m_previewText, &m_work.GetStyles());
  // A current style outside the set falls back to the first one, before the list and the preview
  // use the index.
  if (m_work.GetCurrent() < 0 || m_work.GetCurrent() >= m_work.GetCount()) m_work.SetCurrent(0);
  m_list->SetSelection(m_work.GetCount() > 0 ? m_work.GetCurrent() : wxNOT_FOUND);
  // With a fixed style the user can still change its font, add it to the library and import
  // others, but not select, create or delete.
  if (m_work.IsFixed()) {
    m_list->Disable();
    m_new->Disable();
    m_delete->Disable();
  }
  SelectionChanged();
}

void CTextStylesDlg::AppendEntry(int working) { m_list->Append(StyleEntryLabel(m_work.GetStyles().GetAt(working))); }

// Has to be called after each SetSelection in this class, because wxListBox sends no selection
// event for changes made by code.
void CTextStylesDlg::SelectionChanged() {
  const int selected = m_list->GetSelection();
  // Without a selection in the list the working set keeps its current style.
  if (selected != wxNOT_FOUND) m_work.SetCurrent(selected);
  m_preview->ShowStyle(m_work.GetCurrent());
  const bool userStyle = m_work.CanDeleteCurrent();
  // The fixed test is repeated here, since this call would otherwise enable again the button that
  // OnInitDialog disabled.
  m_delete->Enable(userStyle && !m_work.IsFixed());
  m_addToLibrary->Enable(userStyle);
  m_preview->Refresh(false);
  Refresh(false);
}

void CTextStylesDlg::OnSelect(wxCommandEvent&) { SelectionChanged(); }

void CTextStylesDlg::OnFont(wxCommandEvent&) {
  const tagETextStyle& style = m_work.GetStyles().GetAt(m_work.GetCurrent());
  // Font and colour are edited as copies, so cancelling the font dialog leaves the working style
  // as it was.
  TFontRecord font = style.lf;
  uint32_t color = style.crColor;
  if (!ChooseStyleFont(this, font, color)) return;
  m_work.SetCurrentFont(font, color);
  // The preview holds only a pointer to the styles and is not told of the change, so it must be
  // repainted from here.
  m_preview->Refresh(false);
}

// Asks for the font first, starting from the current style's, and then for the name. Cancelling
// either dialog adds nothing.
void CTextStylesDlg::OnNew(wxCommandEvent&) {
  const tagETextStyle& current = m_work.GetStyles().GetAt(m_work.GetCurrent());
  TFontRecord font = current.lf;
  uint32_t color = current.crColor;
  if (!ChooseStyleFont(this, font, color)) return;
  std::string name;
  for (;;) {
    CTextStylesNewDlg nameDialog(this);
    if (nameDialog.ShowModal() != wxID_OK) return;
    // Converted before the check, so that the name is compared in the encoding in which the styles
    // store theirs.
    ConvertFromUtf8(nameDialog.GetStyleName(), kEncodingWestern, name);
    // An empty name, or one a style already has, is asked for again.
    if (m_work.IsNewNameAllowed(name)) break;
  }
  const int added = m_work.AddNew(name, font, color);
  AppendEntry(added);
  if (!m_work.IsFixed()) m_list->SetSelection(added);
  SelectionChanged();
}

void CTextStylesDlg::OnDelete(wxCommandEvent&) {
  const int current = m_work.GetCurrent();
  const std::string name = m_work.GetStyles().GetAt(current).GetName();
  // The Delete button is disabled for such styles; the handler checks again on its own and
  // explains the refusal.
  if (!m_work.CanDeleteCurrent()) {
    (void)ShowMessage(StyleMessageText(kCannotDeleteStandard, name), EMessageIcon::kExclamation, EMessageButtons::kOk,
                      this);
    return;
  }
  (void)ShowMessage(StyleMessageText(kTextsGoToDefault, name), EMessageIcon::kExclamation, EMessageButtons::kOk, this);
  // The list entry goes only after the working style has gone; otherwise the indices of the two
  // would no longer match.
  if (!m_work.Delete(current)) return;
  m_list->Delete(static_cast<unsigned>(current));
  const int count = static_cast<int>(m_list->GetCount());
  // Selects the style that moved into the gap, or the new last one: deleting entry 2 of five
  // selects 2 again, deleting entry 4 selects 3. An emptied list gives -1, which is wxNOT_FOUND.
  m_list->SetSelection(current < count ? current : count - 1);
  SelectionChanged();
}

// Works on the library directly, not on the working set, so the style is handed over at once and
// not on OK. A style of the same name is replaced only after a Yes; any other answer leaves the
// library as it was.
void CTextStylesDlg::OnAddToLibrary(wxCommandEvent&) {
  const tagETextStyle& style = m_work.GetStyles().GetAt(m_work.GetCurrent());
  CETextStyleLib library;
  if (!library.IsWritable()) {
    ReportUnreadableLibrary(this);
    return;
  }
  const int existing = library.FindByName(style.GetName());
  if (existing >= 0) {
    wxMessageDialog ask(this, wxString::FromUTF8(StyleMessageText(kOverwriteLibraryStyle, style.GetName())),
                        wxString::FromUTF8(LoadString(kStyleExistsCaption)), wxYES_NO | wxICON_QUESTION);
    if (ask.ShowModal() != wxID_YES) return;
    (void)library.SetAt(existing, style);  // the index was just found
  } else {
    (void)library.Add(style);
  }
  (void)ShowMessage(StyleMessageText(kAddedToLibrary, style.GetName()), EMessageIcon::kInformation,
                    EMessageButtons::kOk, this);
}

void CTextStylesDlg::OnImport(wxCommandEvent&) {
  CETextStyleLib library;
  CTextStylesLibDialog dialog(this, &library);
  if (dialog.ShowModal() != wxID_OK) return;
  // Remembered before importing, so that the user's style can be selected again afterwards
  // whatever Import does to the current one.
  const int selected = m_work.GetCurrent();
  const CETextStyleMgr& chosen = dialog.GetChosen();
  for (int i = 0; i < chosen.GetSize(); ++i) {
    const int added = m_work.Import(chosen.GetAt(i));
    // A negative result means the style was not taken into the working set, so it gets no list
    // entry either.
    if (added >= 0) AppendEntry(added);
  }
  // With a fixed style the list's selection was not touched, and SelectionChanged makes it the
  // current style again.
  if (!m_work.IsFixed()) m_list->SetSelection(selected);
  SelectionChanged();
}

void CTextStylesDlg::OnOK(wxCommandEvent&) {
  // Cancel does not come through here, so the caller's array then receives none of the edits.
  m_work.WriteTo(*m_target);
  EndModal(wxID_OK);
}
