// The staff-wide edits of trill lines and the grid's and part's forwarders.

#include <vector>

#include "notation/TrillChunkData.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

void CStaff::SetTrillValue(CEditTransaction& transaction, int32_t value) {
  for (CLongChunkData* span : std::vector<CLongChunkData*>(m_spans)) {
    // The step names a trill on this staff, so it applies.
    if (auto* trill = dynamic_cast<CTrillChunkData*>(span)) (void)trill->ChangeValue(transaction, value);
  }
}

void CStaff::SnapTrillsToColumns() {
  for (CLongChunkData* span : std::vector<CLongChunkData*>(m_spans)) {
    if (auto* trill = dynamic_cast<CTrillChunkData*>(span)) trill->SnapToColumn();
  }
}

void CSystemManager::SetTrillValue(CEditTransaction& transaction, int32_t value) {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->SetTrillValue(transaction, value);
  }
}

void CPart::SetTrillValue(CEditTransaction& transaction, int32_t value) {
  if (CSystemManager* grid = GetGrid()) grid->SetTrillValue(transaction, value);
}
