// Copying a whole grid's columns into another part's grid, for pasted and
// cloned parts.

#include <set>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ClefChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/PasteOptions.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// A copied bar that starts with the clef already in force before it does
// not repeat it.
void DropRepeatedStartClef(CMeasure& first, CEditTransaction& transaction) {
  const CMeasure* previous = first.GetPrevMeasureInStaff();
  CClefChunk* earlier = previous ? previous->GetEndClef() : nullptr;
  CClefChunk* copied = first.FindStartClefChunk();
  if (!earlier || !copied || copied == earlier || copied->GetKind() != earlier->GetKind()) return;
  // The copied clef is in its measure, so it goes.
  (void)copied->Delete(transaction, 0);
  // The clef in force at the end is not needed here.
  (void)first.SetStartClef(earlier);
}

// The music after the inserted bars keeps the clef it had before them.
void RestoreFollowingClef(const CMeasure& first, const CMeasure& last, CSystemManager& grid,
                          CEditTransaction& transaction) {
  CMeasure* following = last.GetNextMeasureInStaff();
  const CMeasure* previous = first.GetPrevMeasureInStaff();
  const CClefChunk* before = previous ? previous->GetEndClef() : nullptr;
  const CClefChunk* inForce = last.GetEndClef();
  if (!following || !before || !inForce || inForce != following->GetStartClef()) return;
  if (inForce->GetKind() == before->GetKind()) return;
  CClefChunk* kept = InsertClef(transaction, following, 0, NewObjectId(transaction, grid.GetIdCounter()));
  if (!kept) return;
  kept->SetClefType(transaction, before->GetKind());
  kept->SetVisibility(transaction, true);
}

// The clefs at both ends of inserted columns, staff by staff.
void RepairClefsAround(CSystem& first, CSystem& last, CSystemManager& target, CEditTransaction& transaction) {
  const int32_t slots = std::min(first.GetMeasureCount(), last.GetMeasureCount());
  for (int32_t s = 0; s < slots; ++s) {
    CMeasure* firstMeasure = first.GetMeasure(s);
    CMeasure* lastMeasure = last.GetMeasure(s);
    if (!firstMeasure || !lastMeasure) continue;
    DropRepeatedStartClef(*firstMeasure, transaction);
    RestoreFollowingClef(*firstMeasure, *lastMeasure, target, transaction);
  }
}

}  // namespace

void CSystemManager::CopyInto(CSystemManager& target, int32_t index, CEditTransaction& transaction,
                              CPasteAssociationsMap& staffMap, TPasteOptions* options) const {
  CEditLevel level(transaction, 0);
  const int32_t firstColumn = index;
  std::set<uint32_t> standing;
  for (int32_t s = 0; s < target.GetStaffCount(); ++s) standing.insert(target.GetStaff(s)->GetId());
  CSystem* first = nullptr;
  CSystem* last = nullptr;
  for (const auto& column : m_systems) {
    CSystem* copied = column ? column->CopyInto(target, index, transaction, staffMap, options) : nullptr;
    if (!copied) continue;
    if (!first) first = copied;
    last = copied;
  }
  if (first && options && options->insert) RepairClefsAround(*first, *last, target, transaction);
  // The staves whose measures were copied bring their spans along, and to
  // staves this copy made, their voice outputs. A paste leaves a staff it
  // found standing playing through its own instruments.
  for (int32_t s = 0; s < GetStaffCount(); ++s) {
    const CStaff* staff = GetStaff(s);
    auto* copy = staff ? dynamic_cast<CStaff*>(staffMap.Find(staff->GetId())) : nullptr;
    if (!copy) continue;
    staff->CopyInto(copy, transaction, staffMap, nullptr, nullptr, firstColumn, true);
    if (!options || options->wholeCopy || !standing.count(copy->GetId())) staff->CopyVoiceOutputsTo(*copy);
    // A whole copy makes the staves this part's own: a staff the copy found
    // standing (rather than made) takes the source's name and groups too.
    if (!options || options->wholeCopy) staff->CopyIdentityTo(*copy, transaction);
  }
  // Staves the copy added, or flags it brought, may leave a group without
  // its first or last staff.
  if (CPart* part = target.GetPart()) part->UpdateStaffGroups(transaction);
}
