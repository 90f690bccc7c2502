/*
 * Carries the transposition command from dialog to result. RunTransposeSheet loads the remembered
 * choices, copies the selected measures, seeds the two pages from a reference measure and shows
 * the sheet modally. On OK the controls are read back into the page fields, the settings are
 * saved, and a TTransposeCommand filled from both goes to TransposePart with the caller's
 * transaction. Cancelling returns before anything is saved or transposed. A runner installed in
 * the hook answers in place of all this.
 */
#include "instruments/ui/TransposeSheet.h"

#include <wx/bookctrl.h>

#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreSelection.h"
#include "instruments/ui/TransposePages.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// The measure whose clef and key the Type page starts from.
CMeasure* ReferenceMeasure(CEditController& controller, const std::vector<CMeasure*>& selected, const CPart& part) {
  // Finds the smallest pair of staff and column: staff 0, column 5 wins over staff 1, column 0,
  // because the staff is compared first. A measure without a staff counts as staff 0.
  CMeasure* first = nullptr;
  for (CMeasure* measure : selected) {
    const int32_t staff = measure->GetStaff() ? measure->GetStaff()->GetIndex() : 0;
    const int32_t firstStaff = first && first->GetStaff() ? first->GetStaff()->GetIndex() : 0;
    if (!first || staff < firstStaff || (staff == firstStaff && measure->GetColumnIndex() < first->GetColumnIndex())) {
      first = measure;
    }
  }
  if (first) return first;
  // With nothing selected the current line's first measure serves, then the part's first; null is
  // possible, so the caller must check.
  if (const CPageLine* line = controller.GetCurrentLine()) {
    if (const CSystem* column = line->GetFirstSystem(); column && column->GetMeasureCount() > 0) {
      return column->GetMeasure(0);
    }
  }
  const CSystemManager* grid = part.GetGrid();
  return grid ? grid->GetFirstMeasure(true) : nullptr;
}

}  // namespace

CTransposeSheet::CTransposeSheet(wxWindow* parent, CEditController* controller, bool hasSelection) {
  Create(parent, wxID_ANY, wxString::FromUTF8(LoadString(kTitle)));
  wxBookCtrlBase* book = GetBookCtrl();
  // Limits is built first because the Type page keeps a pointer to it; the order of the AddPage
  // calls alone decides the tabs.
  m_range = new CTransposeRangePage(book, controller, hasSelection);
  m_type = new CTransposeTypePage(book, m_range);
  book->AddPage(m_type, "Type");
  book->AddPage(m_range, "Limits");
  CreateButtons(wxOK | wxCANCEL);
  LayoutDialog();
  // Both pages' numbers are checked before the sheet closes.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& event) {
        // The lower bound of the last measure must follow the first one typed before the fields
        // are checked. Without Skip the default OK handling does not run, so the sheet stays open.
        m_range->LimitThrough();
        if (CheckNumberFields(*this)) event.Skip();
      },
      wxID_OK);
}

// Call this after the page fields are filled, because the controls copy them here.
void CTransposeSheet::InitPages() {
  m_range->OnInitDialog();
  m_type->OnInitDialog();
}

CProgramHook<TTransposeRunner>& TransposeRunnerHook() {
  static CProgramHook<TTransposeRunner> hook;
  return hook;
}

ETransposeOutcome RunTransposeSheet(wxWindow* parent, CEditController& controller, CEditTransaction& transaction,
                                    CScoreSelection* selection) {
  // A runner is asked before the part and grid are looked at, so it must cope with a controller
  // that has no current part.
  if (const TTransposeRunner runner = TransposeRunnerHook().Get()) return runner(controller, selection);
  CPart* part = controller.GetCurrentPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid || grid->GetSystemCount() == 0 || !g_pApp) return ETransposeOutcome::kCancelled;
  TTransposeSettings settings;
  settings.Load(*g_pApp);
  // The selection's measures are taken now: while the sheet is up the view
  // paints under it, and every paint builds the view's selection anew.
  std::vector<CMeasure*> selected;
  if (selection && !selection->IsEmpty()) {
    (void)selection->NormaliseMeasureBlock(*part);  // the first staff is found again below
    selected.assign(selection->GetMeasures().begin(), selection->GetMeasures().end());
  }
  selection = nullptr;
  CTransposeSheet sheet(parent, &controller, !selected.empty());
  CTransposeTypePage& type = sheet.GetTypePage();
  CTransposeRangePage& limits = sheet.GetRangePage();
  settings.WriteToPage(type);
  if (const CMeasure* reference = ReferenceMeasure(controller, selected, *part)) {
    type.m_key = TransposeKeyOf(*reference);
    type.m_clefKind = TransposeClefOf(*reference);
  }
  type.m_measureKey = type.m_key;
  type.m_measureClef = type.m_clefKind;
  TTransposeCommand command;
  // The old key and clef are kept before the sheet runs, since m_key and m_clefKind later carry
  // the user's new choice.
  command.oldKey = type.m_key;
  command.oldClef = type.m_clefKind;
  if (!selected.empty()) limits.m_range = CTransposeRangePage::kSelectedArea;
  // A change of clef starts on the cursor's staff.
  if (const CStaffRow* row = controller.GetCurrentRow(); row && row->GetStaff()) {
    // Staff index 2 becomes list entry 3, as entry 0 means all parts.
    type.m_clefStaff = row->GetStaff()->GetIndex() + 1;
  }
  sheet.InitPages();
  if (sheet.ShowModal() != wxID_OK) return ETransposeOutcome::kCancelled;

  // Both pages must be read before ReadFromPage and the command copy their fields.
  type.ReadControls();
  limits.ReadControls();
  settings.ReadFromPage(type);
  settings.Save(*g_pApp);

  command.range = limits.m_range;
  command.from = limits.m_from;
  command.through = limits.m_through;
  // Turns list entries back into indexes: entry 3 is staff 2, and entry 0 becomes -1, no single
  // staff.
  command.staff = limits.m_staff - 1;
  command.voice = limits.m_voice - 1;
  command.kind = settings.kind;
  command.newKey = type.m_key;
  command.newClef = type.m_clefKind;
  command.direction = settings.direction;
  command.semitones = settings.semitones;
  command.octaves = settings.octaves;
  command.strategy = settings.strategy;
  command.adjustStems = settings.adjustStems;
  command.transposeSymbols = settings.transposeSymbols;
  command.askChord = settings.askChord;
  command.moveRests = settings.moveRests;
  return TransposePart(*part, transaction, selected, command);
}
