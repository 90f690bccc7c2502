// Copy, cut and paste of score material and of the text editor's text.

#include "app/document/PaletteState.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/ScoreClipboard.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// The one part with selected material; null for none or several.
CPart* ClipboardSourcePart(CScore& score) {
  return score.CountPartsWithSelection() == 1 ? score.FirstCopyMarkedPart() : nullptr;
}

}  // namespace

void CEditController::OnEditCopy(CScoreClipboard& clipboard) {
  if (m_textEditor) {
    m_textEditor->CopySelection();
    return;
  }
  if (!m_score) return;
  if (CPart* part = ClipboardSourcePart(*m_score)) clipboard.CopyPart(*part, true, true);
  CancelRubberBand(true);
  if (m_view) m_view->Invalidate();
}

void CEditController::OnEditCut(CScoreClipboard& clipboard) {
  if (m_textEditor) {
    if (!m_textEditor->HasSelection()) return;
    m_textEditor->CopySelection();
    m_textEditor->DeleteSelection();
    if (m_view) m_view->Invalidate();
    return;
  }
  if (!m_score) return;
  if (CPart* part = ClipboardSourcePart(*m_score)) clipboard.CopyPart(*part, true, true);
  {
    CEditLevel level(m_transaction, cmd::kStepDeleteSelection);
    for (int p = 0; p < m_score->GetPartCount(); ++p) {
      const CSystemManager* grid = m_score->GetPartAt(p)->GetGrid();
      for (int32_t c = 0; grid && c < grid->GetSystemCount(); ++c) grid->GetSystem(c)->DeleteSelected(m_transaction);
    }
  }
  // The selection named what is gone: it starts again empty.
  CancelRubberBand(true);
  RebuildSelection();
  m_touchedItem = nullptr;
  (void)m_score->RebuildPages(nullptr);  // the layout counter is read on the next entry
  if (m_view) m_view->Invalidate();
}

void CEditController::OnEditPaste(CScoreClipboard& clipboard, bool replace) {
  if (m_textEditor) {
    m_textEditor->PasteText();
    if (m_view) m_view->Invalidate();
    return;
  }
  clipboard.SetShowDialog(true);
  const uint32_t mode = replace ? TEditMode::kPasteReplace : TEditMode::kPasteInsert;
  CPaletteState* palette = m_view ? m_view->GetPalette() : nullptr;
  if (palette && (palette->modeFlags & mode) == 0) palette->modeFlags = (palette->modeFlags & ~TEditMode::kExclusive) | mode;
  if (m_view) m_view->UpdateAllViews();
}

void CEditController::PasteAtBarline(CScoreClipboard& clipboard, CSystemManager& grid, int32_t columnIndex) {
  const int replace = (GetModeWord() & TEditMode::kPasteReplace) != 0 ? 1 : 0;
  clipboard.PasteBars(grid, columnIndex, m_transaction, replace);
  if (m_score) (void)m_score->RebuildPages(nullptr);  // the layout counter is read on the next entry
  if (m_view) m_view->Invalidate();
}

void CEditController::PasteIntoMeasure(CScoreClipboard& clipboard, CMeasure& measure, int32_t position,
                                       bool tidyPart) {
  if (clipboard.IsEmpty()) return;
  const int replace = (GetModeWord() & TEditMode::kPasteReplace) != 0 ? 1 : 0;
  {
    CEditLevel level(m_transaction, cmd::kStepPaste);
    clipboard.PasteAtPosition(measure, position, m_transaction, replace);
    // A paste onto a time column may leave columns and spans of the part
    // emptied by what it wrote over.
    CPart* part = measure.GetSystem() ? measure.GetSystem()->GetPart() : nullptr;
    if (tidyPart && part && part->GetGrid()) part->GetGrid()->RemoveEmptyContent(m_transaction);
  }
  if (m_score) (void)m_score->RebuildPages(nullptr);  // the layout counter is read on the next entry
  if (m_view) m_view->Invalidate();
}
