// The view's commands on the symbols of the selection or of the whole
// score: beaming, stems and voices, articulations, alignment, automatic
// beaming and spacing, erasing, and selecting everything. Each change is one
// undo step under its command's label; a command that changed nothing
// leaves none.

#include <memory>

#include "app/document/PaletteState.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "score/layout/Page.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Selection.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/UserNotices.h"

namespace {

constexpr int32_t kMsgSelectAllFirst = 44196;         // "Please use EDIT > Select All. Then apply."
constexpr uint32_t kGuitarChordTag = 0x67756368;      // 'guch'
// The user's stem flip and the hovered pitch's stem hint.
constexpr uint32_t kStemModeBits = TEditMode::kStemFlip | TEditMode::kStemHint;

void RebuildEveryPart(CScore* score) {
  if (score) (void)score->RebuildPages(nullptr);  // it answers 1
}

}  // namespace

template <typename Edit>
bool CEditController::EditCurrentPart(uint32_t label, Edit&& edit) {
  CPart* part = GetCurrentPart();
  if (!part) return false;
  CEditLevel level(m_transaction, label);
  edit(*part);
  return true;
}

void CEditController::EndSelection() {
  CancelRubberBand(true);
  if (m_view) m_view->Invalidate();
}

void CEditController::BeamSelectedNotes() {
  if (!EditCurrentPart(cmd::kStepBeamNotes, [this](CPart& part) { part.BeamSelected(m_transaction); })) return;
  RelayoutAndResync();
  EndSelection();
}

bool CEditController::FlipStems() {
  bool changed = false;
  if (!EditCurrentPart(cmd::kStepFlipSelectedStems,
                       [this, &changed](CPart& part) { changed = part.FlipSelectedStems(m_transaction); })) {
    return false;
  }
  RelayoutAndResync();
  EndSelection();
  if (changed) {
    RebuildEveryPart(m_score);
  } else if (CPaletteState* palette = m_view ? m_view->GetPalette() : nullptr) {
    palette->modeFlags ^= kStemModeBits;
  }
  return changed;
}

void CEditController::SplitVoices() {
  if (!EditCurrentPart(cmd::kStepSplitVoices, [this](CPart& part) { part.SplitSelectedStems(m_transaction); })) return;
  EndSelection();
  RebuildEveryPart(m_score);
}

void CEditController::AlignVertically() {
  if (!EditCurrentPart(cmd::kStepVerticalAlignment, [this](CPart& part) { part.JoinSelectedStems(m_transaction); })) {
    return;
  }
  EndSelection();
  RebuildEveryPart(m_score);
}

void CEditController::SwapStems() {
  if (!EditCurrentPart(cmd::kStepSwapStems, [this](CPart& part) { part.SwapSelectedVoices(m_transaction); })) return;
  EndSelection();
  RebuildEveryPart(m_score);
}

void CEditController::FlipHalfBeams() {
  if (!EditCurrentPart(cmd::kStepHalfBeamDirection,
                       [this](CPart& part) { part.ToggleSelectedChordParam5(m_transaction); })) {
    return;
  }
  EndSelection();
  RebuildEveryPart(m_score);
}

void CEditController::DeleteArticulations() {
  if (!EditCurrentPart(cmd::kStepDeleteSelectedArticulations,
                       [this](CPart& part) { part.DeleteSelectedArticulations(m_transaction); })) {
    return;
  }
  RebuildEveryPart(m_score);
}

bool CEditController::AlignGuitarChords() {
  if (!m_score) return false;
  CEditLevel level(m_transaction, cmd::kStepAlignSymbols);
  const bool aligned = m_score->AlignSymbols(m_transaction, kGuitarChordTag, true) ||
                       m_score->AlignSymbols(m_transaction, kGuitarChordTag, false);
  level.End();
  RelayoutAndResync();
  return aligned;
}

void CEditController::SetDefaultVoices() {
  CPart* part = GetCurrentPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid) return;
  CEditLevel level(m_transaction, cmd::kStepDefaultVoices);
  part->SetDefaultVoices(m_transaction);
  for (CStaff* staff : grid->GetStaves()) {
    CMeasure* first = staff ? staff->GetMeasure(0) : nullptr;
    if (first) first->ReorderVoices(m_transaction, false, false);
  }
  level.End();
  EndSelection();
}

bool CEditController::ApplyAutoBeaming(IUserNotices& notices) { return ApplyToSelectedColumns(notices, true); }

bool CEditController::ApplyAutoSpacing(IUserNotices& notices) { return ApplyToSelectedColumns(notices, false); }

bool CEditController::ApplyToSelectedColumns(IUserNotices& notices, bool beaming) {
  if (!m_score) return false;
  CEditLevel level(m_transaction, beaming ? cmd::kStepApplyAutoBeams : cmd::kStepApplyAutoSpace);
  const bool acted = beaming ? m_score->AutoBeamSelected(m_transaction)
                             : m_score->RespaceSelectedSystems(m_transaction);
  if (!acted) notices.ShowNotice(kMsgSelectAllFirst, ENoticeIcon::kInformation);
  // The second pass lays out again with the line heights the first one found.
  RebuildEveryPart(m_score);
  RebuildEveryPart(m_score);
  level.End();
  m_cursor.Invalidate();
  return acted;
}

void CEditController::EraseSelection() {
  // A fret being typed or an open text editor takes the Delete key first.
  constexpr int kDeleteKey = 0x2E;
  if (!m_score || OnKeyDown(kDeleteKey)) return;
  CEditLevel level(m_transaction, cmd::kStepDeleteSelection);
  for (int i = 0; i < m_score->GetPartCount(); ++i) {
    CSystemManager* grid = m_score->GetPartAt(i) ? m_score->GetPartAt(i)->GetGrid() : nullptr;
    if (!grid) continue;
    for (CSystem* column : grid->GetSystems()) column->DeleteSelected(m_transaction);
  }
  level.End();
  EndSelection();
  RebuildEveryPart(m_score);
}

CEditSelection* CEditController::SelectObjects(int32_t firstColumn, int32_t lastColumn, int32_t staff) {
  CPart* part = GetCurrentPart();
  CSelection found;
  if (part) part->SelectRange(found, firstColumn, lastColumn, staff);
  // The objects of the former selection may be gone; the part's own marks
  // are cleared instead.
  if (part) part->ClearAllSelections();
  m_selection->Clear();
  // A range without symbols selects nothing, not even its measures.
  if (found.GetObjects().empty()) return nullptr;
  for (CScoreObject* object : found.GetObjects()) {
    object->Select();
    m_selection->Add(object);
  }
  for (CMeasure* measure : found.GetMeasures()) measure->SelectMeasure();
  // The whole part selected takes the current page as its band, as a band
  // dragged over the page would.
  const CPage* page = firstColumn < 0 && lastColumn < 0 ? GetCurrentPage() : nullptr;
  if (page) m_selection->SetBand(m_painter.GetPageRect(page->GetScoreIndex()));
  if (m_view) m_view->Invalidate();
  return m_selection.get();
}

std::unique_ptr<CEditSelection> CEditController::CopyCurrentSelection() const {
  if (m_selection->IsEmpty()) return nullptr;
  return std::make_unique<CEditSelection>(*m_selection);
}
