/*
 * Exchanges the header values with three parallel rows of check box and edit, in the order title,
 * composer, part name. DoModal copies the members in, runs the dialog and copies texts and boxes
 * back on OK only. Fonts and colours take another path: their buttons pass the members straight to
 * the font dialog.
 */
#include "formatting/ui/FirstPageDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "formatting/ui/StyleFontDialog.h"

namespace {

constexpr int kHeaderFieldWidth = 320;

}  // namespace

CFirstPageDialog::CFirstPageDialog(wxWindow* parent) : wxDialog(parent, kTemplateId, "Header") {
  auto* grid = new wxFlexGridSizer(3, wxSize(8, 6));
  grid->AddGrowableCol(1);
  const struct {
    int box;
    const char* label;
    int edit;
    int font;
  } rows[] = {
      {kIdShowTitle, "&Title", kIdTitle, kIdTitleFont},
      {kIdShowComposer, "&Composer", kIdComposer, kIdComposerFont},
      {kIdShowPartName, "&Part name", kIdPartName, 0},
  };
  // The row index ties m_boxes, m_edits and the ids together; DoModal and the handlers count on
  // this order.
  for (size_t i = 0; i < 3; ++i) {
    m_boxes[i] = new wxCheckBox(this, rows[i].box, rows[i].label);
    m_edits[i] = new wxTextCtrl(this, rows[i].edit, wxEmptyString, wxDefaultPosition, wxSize(kHeaderFieldWidth, -1));
    grid->Add(m_boxes[i], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_edits[i], 1, wxEXPAND);
    // A font id of 0 marks a row without a font button; the spacer keeps the three-column grid
    // full.
    if (rows[i].font != 0) {
      grid->Add(new wxButton(this, rows[i].font, "Set Font..."));
      Bind(wxEVT_BUTTON, &CFirstPageDialog::OnFont, this, rows[i].font);
    } else {
      grid->AddSpacer(0);
    }
    Bind(wxEVT_TEXT, &CFirstPageDialog::OnTextChanged, this, rows[i].edit);
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnParent();
}

bool CFirstPageDialog::DoModal() {
  // Filled without change events: a one-letter title does not tick its box.
  m_edits[0]->ChangeValue(wxString::FromUTF8(title));
  m_edits[1]->ChangeValue(wxString::FromUTF8(composer));
  m_edits[2]->ChangeValue(wxString::FromUTF8(partName));
  m_boxes[0]->SetValue(firstFlag != 0);
  m_boxes[1]->SetValue(secondFlag != 0);
  m_boxes[2]->SetValue(showPartName != 0);
  // Any other result leaves the texts and flags as they were.
  if (ShowModal() != wxID_OK) return false;
  title = m_edits[0]->GetValue().utf8_string();
  composer = m_edits[1]->GetValue().utf8_string();
  partName = m_edits[2]->GetValue().utf8_string();
  firstFlag = m_boxes[0]->GetValue() ? 1 : 0;
  secondFlag = m_boxes[1]->GetValue() ? 1 : 0;
  showPartName = m_boxes[2]->GetValue() ? 1 : 0;
  return true;
}

void CFirstPageDialog::OnTextChanged(wxCommandEvent& event) {
  // The edit ids are consecutive: 1154 - 1152 is row 2. A lower id wraps to a huge size_t, so the
  // one range test drops it too.
  const size_t row = static_cast<size_t>(event.GetId() - kIdTitle);
  if (row >= 3) return;
  // The first character typed into an empty edit shows its text.
  if (m_edits[row]->GetValue().length() == 1) m_boxes[row]->SetValue(true);
}

void CFirstPageDialog::OnFont(wxCommandEvent& event) {
  // Only the title and composer buttons are bound to this handler, so any id but the title's means
  // the composer.
  const size_t k = event.GetId() == kIdTitleFont ? 0 : 1;
  // A cancelled font dialog leaves font and colour as they were.
  (void)ChooseStyleFont(this, fonts[k], colors[k]);
}
