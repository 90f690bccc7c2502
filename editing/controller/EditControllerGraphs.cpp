// The graphical controllers of velocity and tempo: which kind the view shows
// and how, and the commands that reset or normalise their values over the
// whole score.

#include "app/document/ToolTable.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/CommandIds.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Score.h"

namespace {

}  // namespace

// The display byte holds the mode in its low four bits and the kind of controller in the high
// four. Just the low half is replaced here, so 0x21 with mode 3 becomes 0x23 and the kind stays.
void CEditController::SetControllerMode(int mode) {
  m_controllerDisplay = static_cast<uint8_t>((m_controllerDisplay & 0xF0) | (mode & 0x0F));
  if (CToolTable* tools = GetTools()) {
    if (mode == kControllersFilled || mode == kControllersLines) {
      // No editing tool is active while the controllers are edited.
      tools->SaveSelection();
      (void)tools->ModifyFlags(TEditMode::kExclusive, 0);
      // The selection is saved before this line, so that the other branch has a choice of tools to
      // bring back.
      tools->UncheckTools(true);
    } else {
      tools->RestoreSelection([this](int id) {
        if (m_view) m_view->SelectTool(id);
      });
    }
  }
  // The active flags are derived from the display byte, so they are computed again once the new
  // mode is in it.
  RefreshControllerActive();
  if (m_view) m_view->RefreshPalette();
}

// A kind counts as active when it is the one chosen and the mode is not invisible; the invisible
// mode therefore clears both flags while the byte still remembers the kind.
void CEditController::RefreshControllerActive() {
  SetControllerActive(IsVelocityKind() && !IsModeInvisible(), IsTempoKind() && !IsModeInvisible());
}

// Choosing the kind already shown works as a switch: the line view becomes invisible, and any
// other mode becomes the line view. Choosing the other kind swaps the kind and keeps the mode,
// except that an invisible mode turns into lines so that the choice can be seen.
void CEditController::OnControllerKindCommand(bool tempo) {
  if (tempo && (GetModeWord() & TEditMode::kTemporaryShape)) {
    if (CToolTable* tools = GetTools()) {
      tools->RestoreSelection([this](int id) {
        if (m_view) m_view->SelectTool(id);
      });
    }
    if (m_view) {
      m_view->RefreshPalette();
      m_view->UpdateAllViews();
    }
  }
  const uint8_t kind = tempo ? kTempoShown : kVelocityShown;
  if ((m_controllerDisplay & 0xF0) == kind) {
    SetControllerMode(IsModeLineView() ? kControllersInvisible : kControllersLines);
  } else {
    m_controllerDisplay = static_cast<uint8_t>(kind | (m_controllerDisplay & 0x0F));
    if (IsModeInvisible()) SetControllerMode(kControllersLines);
  }
  // When the kind changed and the mode stayed, SetControllerMode did not run, so the flags are
  // brought up to date here.
  RefreshControllerActive();
  if (m_view) {
    m_view->UpdateAllViews();
    m_view->RefreshPalette();
  }
}

// Each step of the id adds 0.2, counted from 33139 for velocity and from 33143 for tempo. Velocity
// id 33141 gives (662820 - 662780) / 100 = 0.4, and tempo id 33145 gives the same.
double CEditController::NormaliseFactor(int id) {
  const bool tempo = id >= cmd::kNormalizeTempo.first;
  return (static_cast<double>(id) * 20 - (tempo ? 662860 : 662780)) / 100;
}

// The result tells whether the id belongs to the controllers, not whether a value changed: a reset
// that finds nothing to do still returns true.
bool CEditController::OnControllerCommand(int id) {
  if (cmd::kControllerDisplayKinds.Contains(id)) {
    // Setting the current mode again would save or restore the tool selection a second time, so
    // that case is passed over.
    if (GetControllerMode() != id - cmd::kControllerDisplayKinds.first) SetControllerMode(id - cmd::kControllerDisplayKinds.first);
    return true;
  }
  if (id == cmd::kControllersVelocity || id == cmd::kControllersTempo) {
    OnControllerKindCommand(id == cmd::kControllersTempo);
    return true;
  }
  // A score whose values are already there answers the command with no
  // change, and the views stay as they are.
  if (id == cmd::kResetVelocity) {
    (void)ResetVelocities();
  } else if (id == cmd::kResetTempo) {
    (void)ResetTempi();
  } else if (cmd::kNormalizeVelocity.Contains(id)) {
    (void)NormalizeVelocities(NormaliseFactor(id));
  } else if (cmd::kNormalizeTempo.Contains(id)) {
    (void)NormalizeTempi(NormaliseFactor(id));
  } else {
    return false;
  }
  return true;
}

bool CEditController::ResetVelocities() {
  if (!m_score || !m_score->ResetVelocities(m_transaction)) return false;
  AfterControllerValues(false, false);
  return true;
}

bool CEditController::ResetTempi() {
  if (!m_score || !m_score->ResetTempoControllers(m_transaction)) return false;
  AfterControllerValues(true, false);
  return true;
}

bool CEditController::NormalizeVelocities(double fraction) {
  if (!m_score || !m_score->CompressVelocities(m_transaction, fraction)) return false;
  AfterControllerValues(false, false);
  return true;
}

bool CEditController::NormalizeTempi(double fraction) {
  if (!m_score || !m_score->CompressTempoControllers(m_transaction, fraction)) return false;
  AfterControllerValues(true, true);
  return true;
}

// The layout work is done before the views are told to update. A cursor whose place may have
// changed is invalidated, to be found again at its next refresh.
void CEditController::AfterControllerValues(bool tempo, bool cursorMoved) {
  if (tempo) {
    // Tempo marks change the lines' widths: the page's lines lay out again.
    if (CPage* page = GetCurrentPage()) {
      for (int32_t i = 0; i < page->GetLineCount(); ++i) page->GetLine(i)->RefreshDisplayLists(false);
    }
    if (cursorMoved) m_cursor.Invalidate();
  }
  if (m_view) m_view->UpdateAllViews();
}

bool CEditController::IsControllerCommandChecked(int id) {
  if (cmd::kControllerDisplayKinds.Contains(id)) return GetControllerMode() == id - cmd::kControllerDisplayKinds.first;
  // The check marks read the active flags, so these are derived afresh first. In the invisible
  // mode neither kind is checked.
  RefreshControllerActive();
  if (id == cmd::kControllersVelocity) return m_velocityActive != 0;
  if (id == cmd::kControllersTempo) return m_tempoActive != 0;
  return false;
}
