#include "instruments/ui/TransposeSheet.h"

#include <wx/bookctrl.h>

#include <algorithm>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreSelection.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/transpose/TransposeJob.h"
#include "instruments/ui/TransposePages.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr uint32_t kTransposeLabel = 44184;  // "Transpose"

// The measure whose clef and key the Type page starts from.
CMeasure* ReferenceMeasure(CEditController& controller, const CScoreSelection* selection, const CPart& part) {
  if (selection) {
    if (CMeasure* first = selection->FindFirstMeasure(-1)) return first;
  }
  if (const CPageLine* line = controller.GetCurrentLine()) {
    if (const CSystem* column = line->GetFirstSystem(); column && column->GetMeasureCount() > 0) {
      return column->GetMeasure(0);
    }
  }
  const CSystemManager* grid = part.GetGrid();
  return grid ? grid->GetFirstMeasure(true) : nullptr;
}

int32_t ClefAtFirstEvent(const CMeasure& measure) {
  const CVerticalEventChunk* first = measure.FindNextColumn(nullptr);
  const CClefChunk* clef = first ? measure.GetClefAt(first->GetPosition()) : measure.GetStartClef();
  return clef ? clef->GetKind() : 1;
}

int32_t KeyOf(const CMeasure& measure) {
  const CKeySignatureChunk* key = measure.GetKeySignature();
  return key ? key->GetSignedKey() : 0;
}

// The measures of the bar columns first to last, staff by staff within each
// column; staff -1 takes every staff.
std::vector<CMeasure*> ColumnRange(const CSystemManager& grid, int32_t first, int32_t last, int32_t staff) {
  std::vector<CMeasure*> range;
  for (int32_t c = std::max(first, 0); c <= last && c < grid.GetSystemCount(); ++c) {
    const CSystem* column = grid.GetSystem(c);
    for (int32_t s = 0; column && s < column->GetMeasureCount(); ++s) {
      CMeasure* measure = column->GetMeasure(s);
      if (measure && (staff < 0 || staff == s)) range.push_back(measure);
    }
  }
  return range;
}

std::vector<CMeasure*> SelectionRange(const CScoreSelection& selection) {
  std::vector<CMeasure*> range(selection.GetMeasures().begin(), selection.GetMeasures().end());
  std::stable_sort(range.begin(), range.end(), [](const CMeasure* a, const CMeasure* b) {
    const int32_t ca = a->GetColumnIndex();
    const int32_t cb = b->GetColumnIndex();
    if (ca != cb) return ca < cb;
    const int32_t sa = a->GetStaff() ? a->GetStaff()->GetIndex() : 0;
    const int32_t sb = b->GetStaff() ? b->GetStaff()->GetIndex() : 0;
    return sa < sb;
  });
  range.erase(std::unique(range.begin(), range.end()), range.end());
  return range;
}

}  // namespace

CTransposeSheet::CTransposeSheet(wxWindow* parent, CEditController* controller, CScoreSelection* selection) {
  Create(parent, wxID_ANY, wxString::FromUTF8(LoadString(kTitle)));
  wxBookCtrlBase* book = GetBookCtrl();
  m_range = new CTransposeRangePage(book, controller, selection);
  m_type = new CTransposeTypePage(book, m_range);
  book->AddPage(m_type, "Type");
  book->AddPage(m_range, "Limits");
  CreateButtons(wxOK | wxCANCEL);
  LayoutDialog();
  // Both pages' numbers are checked before the sheet closes.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& event) {
        m_range->LimitThrough();
        if (CheckNumberFields(*this)) event.Skip();
      },
      wxID_OK);
}

void CTransposeSheet::InitPages() {
  m_range->OnInitDialog();
  m_type->OnInitDialog();
}

std::vector<CMeasure*> TransposeRangeMeasures(const CSystemManager& grid, int32_t range, int32_t from, int32_t through,
                                             int32_t staff, const CScoreSelection* selection) {
  if (range == CTransposeRangePage::kSelectedArea) return selection ? SelectionRange(*selection) : std::vector<CMeasure*>{};
  if (range == CTransposeRangePage::kMeasureRange) {
    const CSystem* first = grid.FindSystemByBarNumber(from);
    const CSystem* last = grid.FindSystemByBarNumber(through);
    return ColumnRange(grid, first ? first->GetIndex() : 0, last ? last->GetIndex() : grid.GetSystemCount() - 1,
                       staff);
  }
  return ColumnRange(grid, 0, grid.GetSystemCount() - 1, staff);
}

CProgramHook<TTransposeRunner>& TransposeRunnerHook() {
  static CProgramHook<TTransposeRunner> hook;
  return hook;
}

ETransposeOutcome RunTransposeSheet(wxWindow* parent, CEditController& controller, CEditTransaction& transaction,
                                    CScoreSelection* selection) {
  if (const TTransposeRunner runner = TransposeRunnerHook().Get()) return runner(controller, selection);
  CPart* part = controller.GetCurrentPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid || grid->GetSystemCount() == 0 || !g_pApp) return ETransposeOutcome::kCancelled;
  TTransposeSettings settings;
  settings.Load(*g_pApp);
  if (selection && selection->IsEmpty()) selection = nullptr;
  if (selection) (void)selection->NormaliseMeasureBlock(*part);  // the first staff is found again below
  CTransposeSheet sheet(parent, &controller, selection);
  CTransposeTypePage& type = sheet.GetTypePage();
  CTransposeRangePage& limits = sheet.GetRangePage();
  settings.WriteToPage(type);
  if (const CMeasure* reference = ReferenceMeasure(controller, selection, *part)) {
    type.m_key = KeyOf(*reference);
    type.m_clefKind = ClefAtFirstEvent(*reference);
  }
  type.m_measureKey = type.m_key;
  type.m_measureClef = type.m_clefKind;
  const int32_t oldKey = type.m_key;
  const int32_t oldClef = type.m_clefKind;
  if (selection) limits.m_range = CTransposeRangePage::kSelectedArea;
  // A change of clef starts on the cursor's staff.
  if (const CStaffRow* row = controller.GetCurrentRow(); row && row->GetStaff()) {
    type.m_clefStaff = row->GetStaff()->GetIndex() + 1;
  }
  sheet.InitPages();
  if (sheet.ShowModal() != wxID_OK) return ETransposeOutcome::kCancelled;

  type.ReadControls();
  limits.ReadControls();
  settings.ReadFromPage(type);
  settings.Save(*g_pApp);

  const int32_t staff = limits.m_staff - 1;
  const std::vector<CMeasure*> range =
      TransposeRangeMeasures(*grid, limits.m_range, limits.m_from, limits.m_through, staff, selection);
  const int32_t voice = limits.m_voice - 1;
  CTransposeJob job(&controller, range, controller.GetPartNumber(), limits.m_from, limits.m_through, oldKey,
                    type.m_key, staff, voice, settings.adjustStems, settings.transposeSymbols, settings.kind,
                    settings.strategy, oldClef, settings.moveRests);
  transaction.Begin(kTransposeLabel);
  switch (settings.kind) {
    case CTransposeTypePage::kClef:
      job.SetParameters(transaction, type.m_clefKind, settings.octaves, settings.askChord);
      break;
    case CTransposeTypePage::kKey:
      job.SetParameters(transaction, type.m_key - oldKey, settings.direction, settings.askChord);
      break;
    default:
      job.SetParameters(transaction, settings.semitones, settings.direction, settings.askChord);
      break;
  }
  const int32_t result = job.RunWithProgress();
  // A failed run is taken back whole: half a transposition is worse than
  // none.
  if (result != 0 && job.IsFailed()) {
    transaction.Abort();
    return ETransposeOutcome::kFailed;
  }
  transaction.End();
  return result != 0 ? ETransposeOutcome::kTransposed : ETransposeOutcome::kCancelled;
}
