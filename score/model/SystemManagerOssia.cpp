// Whole-part passes over the ossia staves, and the re-creation steps of
// every staff's spans.

#include <vector>

#include "editing/undo/EditLevel.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

void CSystemManager::DeleteEmptyOssiaStaves(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  // Deleting a staff changes the list being walked.
  const std::vector<CStaff*> staves = GetStaves();
  for (CStaff* staff : staves) {
    // An ossia staff that will not go stays empty and hidden.
    if (staff && staff->IsOssia() && !staff->UpdateOssiaMeasures(transaction)) (void)staff->Delete(transaction);
  }
}

void CSystemManager::MergeConsecutiveOssiaStaves() {
  for (size_t i = 0; i + 1 < m_staves.size(); ++i) {
    CStaff* staff = m_staves[i].get();
    CStaff* next = m_staves[i + 1].get();
    if (staff && next && staff->IsOssia() && next->IsOssia()) staff->MoveContentsTo(*next);
  }
}

void CSystemManager::PushSpanRecreateOps(CMultiOperation& list) {
  for (const auto& staff : m_staves) {
    if (staff) staff->PushSpanRecreateOps(list);
  }
}
