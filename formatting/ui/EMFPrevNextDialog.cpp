/*
 * Gives table dialogs a shared base: six buttons that move through parts, pages and systems, and a
 * combo and a text field laid over a table cell for editing. A button press asks CanLeave first,
 * then Move passes the step to the host, refreshes the view and has the dialog reload its
 * contents. Pending edits are tracked in m_modified, and ConfirmLeave decides whether they are
 * applied, dropped or keep the user where he is. Without a host the navigation buttons stay
 * disabled after EnableNavigation.
 */
#include "formatting/ui/EMFPrevNextDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/ScrollListBox.h"
#include "app/ui/dialogs/ListBoxCells.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kPrevNextTitle = 57344;
constexpr long kPrevNextPending = 112;
constexpr long kPrevNextDontAsk = 30;
constexpr long kPrevNextApply = 24634;
constexpr long kPrevNextDiscard = 24650;
constexpr long kPrevNextCancel = 24603;

// In the order of the button ids from kIdPrevPart on. EnableNavigation lists its six conditions in
// the same order, so all three have to change together.
constexpr const char* kNavigationLabels[] = {"<< Prev Pa&rt", "<< Prev Pag&e", "<< Prev S&ystem",
                                             "Next &System >>", "Next Pa&ge >>", "Next &Part >>"};

}  // namespace

CEMFPrevNextDialog::CEMFPrevNextDialog(wxWindow* parent, int templateId, const wxString& title)
    : wxDialog(parent, templateId, title),
      m_cellCombo(new wxComboBox(this, kIdCellCombo)),
      m_cellEdit(new wxTextCtrl(this, kIdCellEdit)) {
  // The editors stay hidden until BeginCellEdit places one of them over a cell.
  m_cellCombo->Hide();
  m_cellEdit->Hide();
  for (int i = 0; i < 6; ++i) {
    m_navigation[static_cast<size_t>(i)] = new wxButton(this, kIdPrevPart + i, kNavigationLabels[i]);
    Bind(wxEVT_BUTTON, &CEMFPrevNextDialog::OnNavigateEvent, this, kIdPrevPart + i);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApplyButton(); }, kIdApply);
}

CEMFPrevNextDialog::~CEMFPrevNextDialog() = default;

// m_ownHost owns the adapter made for the controller, and m_host just points to it. A null
// controller leaves the dialog without a host.
void CEMFPrevNextDialog::SetEditController(CEditController* controller) {
  m_controller = controller;
  m_ownHost = controller ? MakeControllerPrevNextHost(*controller) : nullptr;
  m_host = m_ownHost.get();
}

// Lays out the buttons made in the constructor but creates Apply here, with the caller's label.
// Its handler is already bound by id.
wxSizer* CEMFPrevNextDialog::CreateNavigationSizer(const wxString& applyLabel) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* button : m_navigation) row->Add(button, 0, wxRIGHT, 4);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, kIdApply, applyLabel));
  return row;
}

bool CEMFPrevNextDialog::IsCellEditorShown() const { return m_cellCombo->IsShown() || m_cellEdit->IsShown(); }

void CEMFPrevNextDialog::BeginCellEdit(CScrollListBox& table, int controlId, const wxRect& cell) {
  wxWindow* editor = FindWindow(controlId);
  if (!editor) return;
  ShowCellEditor(table, *editor, cell);
  // The table was made after the editors: the editor goes on top of it.
  editor->Raise();
  // The table stays disabled while the editor is open, so the selection cannot move away from the
  // edited cell. EndCellEdit has to follow to enable it again.
  table.Enable(false);
}

// Redraws the row by replacing it with fresh text at the same position, then selects it again. An
// item out of range, such as -1, just closes the editor.
void CEMFPrevNextDialog::EndCellEdit(CScrollListBox& table, int controlId, int item) {
  if (item >= 0 && item < table.GetCount()) {
    (void)table.DeleteString(item);
    (void)table.InsertString(item, GetCellItemText(item));
  }
  if (wxWindow* editor = FindWindow(controlId)) editor->Hide();
  table.Enable(true);
  if (item >= 0 && item < table.GetCount()) table.SetCurSel(item);
}

// True means the dialog may move on. A stored option can answer without asking; otherwise the user
// chooses, and an answer other than yes or no stays. When applying, the result of ApplyChanges
// decides, so a refusal there also blocks the move.
bool CEMFPrevNextDialog::ConfirmLeave() {
  if (!m_modified) return true;
  const int32_t option = g_pApp ? g_pApp->GetPropInt(kPendingChangesOption) : 0;
  if (option == kApplyPendingAlways) return ApplyChanges();
  if (option == kDiscardPendingAlways) {
    // The user chose once to discard: later moves discard as that button did.
    m_modified = false;
    return true;
  }
  // Other positive settings let the user go on without a question and leave m_modified set.
  if (option > 0) return true;
  int check = 0;
  const int answer = CCheckedMessageBox::ShowWithButtons(kPrevNextTitle, kPrevNextPending, kPrevNextDontAsk,
                                                         LoadString(kPrevNextApply), LoadString(kPrevNextDiscard),
                                                         LoadString(kPrevNextCancel), &check);
  if (answer == IDYES) {
    if (check && g_pApp) (void)g_pApp->SetPropInt(kPendingChangesOption, kApplyPendingAlways);  // unkept: asked again
    return ApplyChanges();
  }
  if (answer == IDNO) {
    m_modified = false;
    if (check && g_pApp) (void)g_pApp->SetPropInt(kPendingChangesOption, kDiscardPendingAlways);  // unkept: asked again
    return true;
  }
  return false;
}

void CEMFPrevNextDialog::EnableNavigation(bool enable) {
  IPrevNextHost* h = m_host;
  // The null test comes first in each condition, so the host is not called when there is none.
  const std::array<bool, 6> possible{h && h->CanGoToPreviousPart(), h && h->CanGoToPreviousPage(),
                                     h && h->CanGoToPreviousSystem(), h && h->CanGoToNextSystem(),
                                     h && h->CanGoToNextPage(), h && h->CanGoToNextPart()};
  for (size_t i = 0; i < m_navigation.size(); ++i) m_navigation[i]->Enable(enable && possible[i]);
}

void CEMFPrevNextDialog::RefreshView() {
  if (m_host) m_host->RefreshView();
}

void CEMFPrevNextDialog::OnNavigateEvent(wxCommandEvent& event) { OnNavigate(event.GetId()); }

void CEMFPrevNextDialog::OnNavigate(int id) {
  if (!CanLeave()) return;
  Move(id);
}

void CEMFPrevNextDialog::Move(int id) {
  if (m_host) {
    switch (id) {
      case kIdPrevPart: m_host->GoToPreviousPart(); break;
      case kIdPrevPage: m_host->GoToPreviousPage(); break;
      case kIdPrevSystem: m_host->GoToPreviousSystem(); break;
      case kIdNextSystem: m_host->GoToNextSystem(); break;
      case kIdNextPage: m_host->GoToNextPage(); break;
      case kIdNextPart: m_host->GoToNextPart(); break;
      default: break;
    }
    m_host->RefreshView();
    // Reload runs after the host has moved, so it reads the new place. The buttons are set last,
    // because the possible steps differ there: on the last page, for example, the next one may be
    // gone.
    Reload();
  }
  EnableNavigation(true);
}
