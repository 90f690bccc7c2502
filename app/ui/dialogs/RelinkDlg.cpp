/*
 * Lets the user choose which staves of a part the rows of the current system stand for. A list
 * shows the part's regular staves, and a fixed column of check boxes beside it acts as a window
 * onto one tick per staff, so the ticks live in m_checked and the boxes are reloaded on each
 * scroll. Refill reads the ticks from the current line, OnCheck changes them, and Apply passes the
 * ticked staff indices to RelinkParts once their count equals the number of rows. The previous and
 * next system buttons either move to the neighbouring system or, with "Merge with" ticked, join it
 * to this one and refill.
 */
#include "app/ui/dialogs/RelinkDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "app/ui/NoticeBoxes.h"
#include "app/ui/ScrollListBox.h"
#include "editing/controller/EditController.h"
#include "editing/operations/StructureEdits.h"
#include "editing/undo/EditTransaction.h"
#include "formatting/ui/ApplyToScope.h"
#include "platform/ui/MessageBox.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/UserNotices.h"

namespace {

constexpr long kRelinkCheckMore = 78;
constexpr long kRelinkUncheckSome = 79;
constexpr int kRelinkSystemScope = 128;
// Width in pixels of the strip left of the list. The sizer leaves it free as a border and
// PlaceBoxes puts the boxes in it, so both must use the same value.
constexpr int kRelinkBoxColumn = 22;

}  // namespace

CRelinkDlg::CRelinkDlg(wxWindow* parent, CEditController& controller, CEditTransaction& transaction)
    : CEMFPrevNextDialog(parent, kTemplateId, "Re-link parts"), m_transaction(transaction) {
  SetEditController(&controller);
  m_list = new CScrollListBox(this, kIdList, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  // Tall enough for kBoxCount rows, so that every box has a list row to stand beside.
  m_list->SetMinClientSize(wxSize(320, kBoxCount * m_list->GetCharHeight()));
  for (int j = 0; j < kBoxCount; ++j) {
    // The ids run on from kIdFirstBox without gaps, because OnCheck finds the box number by
    // subtracting it. The boxes go into no sizer; PlaceBoxes positions them.
    m_boxes[static_cast<size_t>(j)] = new wxCheckBox(this, kIdFirstBox + j, wxString());
    Bind(wxEVT_CHECKBOX, &CRelinkDlg::OnBoxEvent, this, kIdFirstBox + j);
  }
  m_mergeWith = new wxCheckBox(this, kIdMergeWith, "Merge with");
  // Matched to scopes by position through FindApplyToIndex and GetApplyToScope, so the order of
  // these entries matters.
  const wxString scopes[] = {"System", "System +"};
  m_scope = new wxChoice(this, kIdScope, wxDefaultPosition, wxDefaultSize, 2, scopes);

  auto* staves = new wxBoxSizer(wxVERTICAL);
  staves->Add(new wxStaticText(this, wxID_ANY, "Part Name && Abbr"), 0, wxLEFT, kRelinkBoxColumn);
  staves->AddSpacer(4);
  staves->Add(m_list, 1, wxLEFT | wxEXPAND, kRelinkBoxColumn);
  auto* choices = new wxBoxSizer(wxVERTICAL);
  choices->Add(m_mergeWith, 0, wxBOTTOM, 12);
  choices->Add(new wxStaticText(this, wxID_ANY, "A&pply To"), 0, wxBOTTOM, 4);
  choices->Add(m_scope);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(staves, 1, wxEXPAND | wxALL, 10);
  top->Add(choices, 0, wxALL, 10);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 1, wxEXPAND);
  column->Add(CreateNavigationSizer(), 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);

  Bind(EVT_SCROLL_LIST_VSCROLL, &CRelinkDlg::OnListScroll, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // Deferred until the size event has been handled, because the boxes take their position from
    // the list, which the sizer moves during that event.
    CallAfter([this] { PlaceBoxes(); });
  });
}

int CRelinkDlg::ShowModal() {
  OnInitDialog();
  return CEMFPrevNextDialog::ShowModal();
}

void CRelinkDlg::OnInitDialog() {
  (void)m_list->SetTabStops({86, 140});
  m_list->SetDrawStyle(CScrollListBox::kShortenTexts);
  m_list->SetBackgroundColorIndex(15);
  (void)m_list->SetCellGap(6);
  m_scope->SetSelection(FindApplyToIndex(kRelinkSystemScope));
  GetCellCombo()->SetMaxLength(127);
  GetCellEdit()->SetMaxLength(15);
  Refill();
  EnableNavigation(true);
}

// Reloads everything from the controller's current line and drops ticks not yet applied. With five
// staves and rows on staves 0, 2 and 3, m_checked becomes true, false, true, true, false and both
// counts are 3.
void CRelinkDlg::Refill() {
  CEditController* controller = GetEditController();
  CPart* part = controller ? controller->GetCurrentPart() : nullptr;
  const CPageLine* line = controller ? controller->GetCurrentLine() : nullptr;
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  m_nRows = line ? line->CountRegularRows() : 0;
  const int staves = grid ? grid->CountRegularStaves() : 0;
  m_list->ResetContent();
  for (int s = 0; s < staves; ++s) {
    // The tab divides name from abbreviation. A missing staff still gets a line, which keeps list
    // index and staff index equal.
    const CStaff* staff = grid->GetRegularStaff(s);
    (void)m_list->AddString(staff ? staff->GetName() + "\t" + staff->GetShortName() : std::string("\t"));
  }
  m_checked.assign(static_cast<size_t>(staves), false);
  m_checkedAsFilled.assign(static_cast<size_t>(staves), false);
  for (int r = 0; r < m_nRows; ++r) {
    const CStaffRow* row = line->GetRegularRow(r);
    const int index = row ? grid->IndexOfRegularStaff(row->GetStaff()) : -1;
    if (index < 0 || index >= staves) continue;
    m_checked[static_cast<size_t>(index)] = true;
    m_checkedAsFilled[static_cast<size_t>(index)] = true;
  }
  m_nChecked = m_nRows;
  ShowChecks(m_list->GetTopIndex());
}

void CRelinkDlg::PlaceBoxes() {
  // The boxes are children of the dialog, not of the list, so the list's origin is converted to
  // dialog coordinates by way of the screen.
  const wxPoint origin = ScreenToClient(m_list->ClientToScreen(wxPoint(0, 0)));
  const int height = m_list->GetCharHeight();
  for (int j = 0; j < kBoxCount; ++j) {
    wxCheckBox* box = m_boxes[static_cast<size_t>(j)];
    const wxSize size = box->GetBestSize();
    // Centres each box on its row: with the origin at y 40, rows 16 high and a box 14 high, box 2
    // lands at 40 + 32 + 1 = 73.
    box->SetSize(origin.x - kRelinkBoxColumn + 2, origin.y + j * height + (height - size.y) / 2, size.x, size.y);
  }
}

// Loads the boxes for the staves from top onwards and hides those beyond the number of staves.
// SetValue sends no check box event, so this does not run OnCheck.
void CRelinkDlg::ShowChecks(int top) {
  const int staves = static_cast<int>(m_checked.size());
  const int shown = std::min(staves, kBoxCount);
  for (int j = 0; j < kBoxCount; ++j) {
    wxCheckBox* box = m_boxes[static_cast<size_t>(j)];
    const int row = top + j;
    if (j < shown && row < staves) box->SetValue(m_checked[static_cast<size_t>(row)]);
    box->Show(j < shown);
  }
  PlaceBoxes();
}

void CRelinkDlg::OnListScroll(CScrollListEvent& /*event*/) { ShowChecks(m_list->GetTopIndex()); }

void CRelinkDlg::OnBoxEvent(wxCommandEvent& event) { OnCheck(event.GetId()); }

void CRelinkDlg::OnCheck(int id) {
  // With the list scrolled to row 4, the third box (offset 2) stands for staff 6.
  const int row = m_list->GetTopIndex() + (id - kIdFirstBox);
  if (row < 0 || row >= static_cast<int>(m_checked.size())) return;
  const bool ticked = m_boxes[static_cast<size_t>(id - kIdFirstBox)]->GetValue();
  // An unchanged tick must not reach the counter below, or m_nChecked would drift from m_checked.
  if (m_checked[static_cast<size_t>(row)] == ticked) return;
  m_checked[static_cast<size_t>(row)] = ticked;
  m_list->SetCurSel(row);
  m_nChecked += ticked ? 1 : -1;
  SetModified(true);
}

// Relinking reassigns the existing rows, so the ticks must equal them in number. With four rows
// and three ticks the message asks for 1 more, with five ticks for 1 fewer, and false leaves the
// ticks as they are.
bool CRelinkDlg::Apply() {
  if (m_nChecked != m_nRows) {
    const bool fewer = m_nChecked < m_nRows;
    const unsigned difference = static_cast<unsigned>(fewer ? m_nRows - m_nChecked : m_nChecked - m_nRows);
    (void)ShowMessageId(fewer ? kRelinkCheckMore : kRelinkUncheckSome, EMessageIcon::kExclamation,
                        EMessageButtons::kOk, std::to_string(difference), this);
    return false;
  }
  CEditController* controller = GetEditController();
  CPart* part = controller ? controller->GetCurrentPart() : nullptr;
  CPageLine* line = controller ? controller->GetCurrentLine() : nullptr;
  if (!part || !part->GetGrid() || !line) return false;
  SetModified(false);
  // Staff indices in ascending order, whatever order the user ticked them in.
  std::vector<int32_t> order;
  for (size_t s = 0; s < m_checked.size(); ++s) {
    if (m_checked[s]) order.push_back(static_cast<int32_t>(s));
  }
  if (!RelinkParts(m_transaction, *part, *line, order, GetApplyToScope(m_scope->GetSelection()))) return false;
  m_checkedAsFilled = m_checked;
  return true;
}

// Rebuilds the pages and updates the views even when Apply refuses; the result tells only whether
// it succeeded.
bool CRelinkDlg::ApplyAndRefresh() {
  const bool applied = Apply();
  CEditController* controller = GetEditController();
  if (CPart* part = controller ? controller->GetCurrentPart() : nullptr) part->RebuildPages();
  if (controller) controller->UpdateAllViews();
  return applied;
}

void CRelinkDlg::OnOK() {
  // OK does nothing while a cell editor is open, and a refused Apply below likewise keeps the
  // dialog up.
  if (IsCellEditorShown()) return;
  if (!Apply()) return;
  CEditController* controller = GetEditController();
  if (CPart* part = controller ? controller->GetCurrentPart() : nullptr) part->RebuildPages();
  EndModal(wxID_OK);
}

// Takes over the two system buttons, which may merge here, and leaves other ids to the base class.
void CRelinkDlg::OnNavigate(int id) {
  if (id == kIdPrevSystem) {
    OnPrevSystem();
  } else if (id == kIdNextSystem) {
    OnNextSystem();
  } else {
    CEMFPrevNextDialog::OnNavigate(id);
  }
}

void CRelinkDlg::OnPrevSystem() {
  if (!CanLeave()) return;
  if (!m_mergeWith->GetValue()) {
    Move(kIdPrevSystem);
    return;
  }
  // The merged line has a different set of rows, so the ticks are read again.
  if (MergeSystem(false)) Refill();
}

void CRelinkDlg::OnNextSystem() {
  if (!CanLeave()) return;
  if (!m_mergeWith->GetValue()) {
    Move(kIdNextSystem);
    return;
  }
  if (MergeSystem(true)) Refill();
}

// True means that the merge was permitted and attempted, not that it succeeded; the callers then
// refill in either case.
bool CRelinkDlg::MergeSystem(bool next) {
  CEditController* controller = GetEditController();
  CPageLine* line = controller ? controller->GetCurrentLine() : nullptr;
  if (!line) return false;
  CNoticeBoxes notices(this);
  if (!(next ? line->CanMergeWithNext(notices) : line->CanMergeWithPrevious(notices))) return false;
  (void)MergeSystems(m_transaction, *line, next);  // a merge that fails leaves the lines as they were
  // Must come before the redraw and the caller's Refill, since the merge can change the line the
  // cursor stood in and Refill reads the current line.
  controller->EnsureCursorValid();
  controller->RedrawView();
  EnableNavigation(true);
  return true;
}
