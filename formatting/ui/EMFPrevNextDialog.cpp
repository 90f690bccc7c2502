#include "formatting/ui/EMFPrevNextDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/CheckedMessageBox.h"
#include "editing/controller/EditController.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kPrevNextTitle = 57344;
constexpr long kPrevNextPending = 112;
constexpr long kPrevNextDontAsk = 30;
constexpr long kPrevNextApply = 24634;
constexpr long kPrevNextDiscard = 24650;
constexpr long kPrevNextCancel = 24603;
constexpr int32_t kPrevNextApplyAlways = 1;
constexpr int32_t kPrevNextLeaveAlways = 2;

constexpr const char* kNavigationLabels[] = {"<< Prev Pa&rt", "<< Prev Pag&e", "<< Prev S&ystem",
                                             "Next &System >>", "Next Pa&ge >>", "Next &Part >>"};

}  // namespace

CEMFPrevNextDialog::CEMFPrevNextDialog(wxWindow* parent, int templateId, const wxString& title)
    : wxDialog(parent, templateId, title),
      m_cellCombo(new wxComboBox(this, kIdCellCombo)),
      m_cellEdit(new wxTextCtrl(this, kIdCellEdit)) {
  m_cellCombo->Hide();
  m_cellEdit->Hide();
  for (int i = 0; i < 6; ++i) {
    m_navigation[static_cast<size_t>(i)] = new wxButton(this, kIdPrevPart + i, kNavigationLabels[i]);
    Bind(wxEVT_BUTTON, &CEMFPrevNextDialog::OnNavigateEvent, this, kIdPrevPart + i);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kIdApply);
}

wxSizer* CEMFPrevNextDialog::CreateNavigationSizer() {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* button : m_navigation) row->Add(button, 0, wxRIGHT, 4);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, kIdApply, "Apply"));
  return row;
}

bool CEMFPrevNextDialog::IsCellEditorShown() const { return m_cellCombo->IsShown() || m_cellEdit->IsShown(); }

bool CEMFPrevNextDialog::ConfirmLeave() {
  if (!m_modified) return true;
  const int32_t option = g_pApp ? g_pApp->GetPropInt(kPendingChangesOption) : 0;
  if (option == kPrevNextApplyAlways) return ApplyStep();
  if (option != 0) return true;
  int check = 0;
  const int answer = CCheckedMessageBox::ShowWithButtons(kPrevNextTitle, kPrevNextPending, kPrevNextDontAsk,
                                                         LoadString(kPrevNextApply), LoadString(kPrevNextDiscard),
                                                         LoadString(kPrevNextCancel), &check);
  if (answer == IDYES) {
    if (check && g_pApp) (void)g_pApp->SetPropInt(kPendingChangesOption, kPrevNextApplyAlways);  // unkept: asked again
    return ApplyStep();
  }
  if (answer == IDNO) {
    m_modified = false;
    if (check && g_pApp) (void)g_pApp->SetPropInt(kPendingChangesOption, kPrevNextLeaveAlways);  // unkept: asked again
    return true;
  }
  return false;
}

void CEMFPrevNextDialog::EnableNavigation(bool enable) {
  CEditController* c = m_controller;
  const std::array<bool, 6> possible{c && c->HasPrevPart(), c && c->HasPrevPage(), c && c->HasPrevLine(),
                                     c && c->HasNextLine(), c && c->HasNextPage(), c && c->HasNextPart()};
  for (size_t i = 0; i < m_navigation.size(); ++i) m_navigation[i]->Enable(enable && possible[i]);
}

void CEMFPrevNextDialog::OnApply() { (void)ApplyStep(); }  // a refused apply has told the user why

void CEMFPrevNextDialog::OnNavigateEvent(wxCommandEvent& event) { OnNavigate(event.GetId()); }

void CEMFPrevNextDialog::OnNavigate(int id) {
  if (!ConfirmLeave()) return;
  Move(id);
}

void CEMFPrevNextDialog::Move(int id) {
  if (m_controller) {
    switch (id) {
      case kIdPrevPart: m_controller->PrevPart(); break;
      case kIdPrevPage: m_controller->PrevPage(); break;
      case kIdPrevSystem: m_controller->PrevLine(); break;
      case kIdNextSystem: m_controller->NextLine(); break;
      case kIdNextPage: m_controller->NextPage(); break;
      case kIdNextPart: m_controller->NextPart(); break;
      default: break;
    }
    m_controller->RedrawView();
    Reload();
  }
  EnableNavigation(true);
}
