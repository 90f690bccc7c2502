// The part's whole-part commands, each carried out by its grid.

#include "score/model/Part.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

// Passes whole-part commands on to m_grid and treats a part without a grid as one with nothing to
// do: void commands return silently and bool commands answer false. The caller's transaction goes
// through as it is, and no edit level is opened here. Several commands that work on the selection
// clear it once the grid has finished. Two commands walk the staves themselves, and no command
// here calls RebuildPages.
void CPart::DeleteHiddenSystems(CEditTransaction& transaction) {
  if (!m_grid) return;
  m_grid->DeleteHiddenSystems(transaction);
  // The selection goes even when no column was hidden, since nothing is tested between the two
  // calls.
  m_grid->ClearAllSelections();
}

void CPart::UnifyKeySignaturesByColumn(CEditTransaction& transaction) {
  if (m_grid) m_grid->UnifyKeySignaturesByColumn(transaction);
}

void CPart::UnifyKeySignaturesByStaff(CEditTransaction& transaction) {
  if (m_grid) m_grid->UnifyKeySignaturesByStaff(transaction);
}

void CPart::UnifyClefs(CEditTransaction& transaction, bool parseChanges) {
  if (m_grid) m_grid->UnifyClefs(transaction, parseChanges);
}

void CPart::UnifyTimeSignatures(CEditTransaction& transaction) {
  if (m_grid) m_grid->UnifyTimeSignatures(transaction);
}

void CPart::RespaceAll(CEditTransaction& transaction) {
  if (m_grid) m_grid->RespaceAllSystems(transaction);
}

void CPart::ApplyPunctuation(CEditTransaction& transaction) {
  if (!m_grid) return;
  for (int32_t i = 0; i < m_grid->GetSystemCount(); ++i) m_grid->GetSystem(i)->ApplyPunctuation(transaction);
}

// Takes no transaction, so these resets are not handed to one for recording. Columns are cleared
// first, then the span marks of the staves; missing entries of either list are skipped.
void CPart::ClearSecondFlags() {
  if (!m_grid) return;
  for (int32_t i = 0; i < m_grid->GetSystemCount(); ++i) {
    if (CSystem* column = m_grid->GetSystem(i)) column->ClearSecondFlag();
  }
  for (CStaff* staff : m_grid->GetStaves()) {
    if (staff) staff->UnmarkSpans();
  }
}

bool CPart::FlipSelectedStems(CEditTransaction& transaction) {
  // A false answer from the grid leaves the selection standing, so the caller can still use it;
  // the selection is cleared after a true answer alone.
  if (!m_grid || !m_grid->FlipSelectedStems(transaction)) return false;
  m_grid->ClearAllSelections();
  return true;
}

void CPart::SwapSelectedVoices(CEditTransaction& transaction) {
  if (!m_grid) return;
  m_grid->SwapSelectedVoices(transaction);
  // Clearing comes last because the swap needs the selection to work on.
  m_grid->ClearAllSelections();
}

// Visits the measures staff by staff and leaves it to each measure to find its selected voices.
// Unlike the commands around it, it does not clear the grid's selection afterwards.
void CPart::EditSelectedVoices(CEditTransaction& transaction, int32_t steps, int32_t staves) {
  if (!m_grid) return;
  for (CStaff* staff : m_grid->GetStaves()) {
    if (!staff) continue;
    for (int32_t i = 0; i < staff->GetMeasureCount(); ++i) {
      if (CMeasure* measure = staff->GetMeasure(i)) measure->ApplyToSelectedVoices(transaction, steps, staves);
    }
  }
}

void CPart::ToggleSelectedChordParam5(CEditTransaction& transaction) {
  if (!m_grid) return;
  m_grid->ToggleSelectedChordParam5(transaction);
  m_grid->ClearAllSelections();
}

void CPart::SetDefaultVoices(CEditTransaction& transaction) {
  if (!m_grid) return;
  m_grid->SetDefaultVoices(transaction);
  m_grid->ClearAllSelections();
}

bool CPart::CompressVelocities(CEditTransaction& transaction, double factor) {
  // False stands both for a missing grid and for the grid's own false answer; the caller cannot
  // tell them apart.
  return m_grid && m_grid->CompressVelocities(transaction, factor);
}

bool CPart::ResetVelocities(CEditTransaction& transaction) { return m_grid && m_grid->ResetVelocities(transaction); }

bool CPart::ResetTempoControllers(CEditTransaction& transaction) {
  return m_grid && m_grid->ResetTempoControllers(transaction);
}

bool CPart::CompressTempoControllers(CEditTransaction& transaction, double factor) {
  return m_grid && m_grid->CompressTempoControllers(transaction, factor);
}

void CPart::SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on) {
  if (m_grid) m_grid->SetSlurExtension(transaction, value, on);
}

void CPart::SetDynamicVolume(CEditTransaction& transaction, int32_t volume, int32_t level) {
  if (m_grid) m_grid->SetDynamicVolume(transaction, volume, level);
}

void CPart::SetTempoMarkTempo(CEditTransaction& transaction, int32_t tempo, int32_t word) {
  if (m_grid) m_grid->SetTempoMarkTempo(transaction, tempo, word);
}
