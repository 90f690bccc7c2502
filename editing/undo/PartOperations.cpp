/*
 * Adds and removes whole parts, changes single values of a part, and links its staves again.
 * Insertion and removal use the id path as plain storage for the ids of a bare part and look the
 * part up in the score themselves, while relinking goes through FindTarget. The inverses built
 * here carry ids and no part pointers, so they stay usable after the part object has been
 * replaced.
 */
#include "editing/undo/PartOperations.h"

#include "score/model/Score.h"
#include "score/model/SystemManager.h"

namespace {

// The two barline ids borrow the chunk and child levels, so this path is a store and not a chain
// of parent and child. SkeletonIdsOf must read the same slots.
void StoreSkeletonIds(const TPartSkeletonIds& ids, TScorePathIds& path) {
  path[kPathPart] = ids.part;
  path[kPathSystem] = ids.system;
  path[kPathStaff] = ids.staff;
  path[kPathMeasure] = ids.measure;
  path[kPathChunk] = ids.leftBarline;
  path[kPathChild] = ids.rightBarline;
}

TPartSkeletonIds SkeletonIdsOf(const TScorePathIds& path) {
  TPartSkeletonIds ids;
  ids.part = path[kPathPart];
  ids.system = path[kPathSystem];
  ids.staff = path[kPathStaff];
  ids.measure = path[kPathMeasure];
  ids.leftBarline = path[kPathChunk];
  ids.rightBarline = path[kPathChild];
  return ids;
}

// The constructors called here take no score, so it is set before the inverse is returned; without
// a score its Apply refuses.
template <typename Op, typename... Args>
std::unique_ptr<COperation> InverseOn(CScore* score, Args&&... args) {
  auto inverse = std::make_unique<Op>(std::forward<Args>(args)...);
  inverse->SetScore(score);
  return inverse;
}

}  // namespace

COpPartIns::COpPartIns(int32_t index, const TPartSkeletonIds& ids, bool drumPart)
    : m_index(index), m_drumPart(drumPart) {
  StoreSkeletonIds(ids, m_ids);
}

TPartSkeletonIds COpPartIns::GetIds() const { return SkeletonIdsOf(m_ids); }

bool COpPartIns::Apply() {
  CScore* score = GetScore();
  // A part of that id already there would make two.
  if (!score || score->FindPartById(m_ids[kPathPart])) return false;
  score->InsertPartAt(m_index, SkeletonIdsOf(m_ids));
  // The new part is looked up by id, since m_index may have been clamped and need not be its
  // place.
  if (m_drumPart) score->SetDrumPart(score->FindPartById(m_ids[kPathPart]));
  return true;
}

std::unique_ptr<COperation> COpPartIns::CreateInverse() const {
  return InverseOn<COpPartDel>(GetScore(), m_index, SkeletonIdsOf(m_ids));
}

COpPartDel::COpPartDel(int32_t index, const TPartSkeletonIds& ids) : m_index(index) { StoreSkeletonIds(ids, m_ids); }

bool COpPartDel::Apply() {
  CScore* score = GetScore();
  if (!score) return false;
  // The recorded id decides which part goes; the index only says where it
  // stood, for the way back.
  CPart* part = score->FindPartById(m_ids[kPathPart]);
  // Example: a part recorded at 2 now stands at 1 because an earlier one went. Index 1 is removed,
  // while the inverse still inserts at 2.
  const int32_t index = score->IndexOfPart(part);
  if (index < 0) return false;
  // Noted before the removal, while the part can still be compared. CreateInverse passes the flag
  // on, so build the inverse after Apply; until then it is false.
  m_wasDrumPart = part == score->GetDrumPart();
  score->RemovePartAt(index);
  return true;
}

std::unique_ptr<COperation> COpPartDel::CreateInverse() const {
  return InverseOn<COpPartIns>(GetScore(), m_index, SkeletonIdsOf(m_ids), m_wasDrumPart);
}

CPartAtomOperation::CPartAtomOperation(CPart* part) { SetPathPart(part, m_ids, m_objects); }

CPartAtomOperation::CPartAtomOperation(uint32_t partId) { m_ids[kPathPart] = partId; }

// The part must not be null: its present name is read here as the value to go back to.
COpPartName::COpPartName(CPart* part, std::string name)
    : TValueChangeOperation(std::move(name), part->GetName(), part) {}

COpPartName::COpPartName(uint32_t partId, std::string newName, std::string oldName)
    : TValueChangeOperation(std::move(newName), std::move(oldName), partId) {}

COpPartParam::COpPartParam(CPart* part, int index, int32_t value)
    : TValueChangeOperation(value, part->GetParam(index), part), m_param(index) {}

COpPartParam::COpPartParam(uint32_t partId, int index, int32_t newValue, int32_t oldValue)
    : TValueChangeOperation(newValue, oldValue, partId), m_param(index) {}

COpPartPageTemplates::COpPartPageTemplates(CPart* part, const TPageLayout& layout)
    : TValueChangeOperation(layout, part->GetLayout(), part) {}

COpPartPageTemplates::COpPartPageTemplates(uint32_t partId, const TPageLayout& newLayout, const TPageLayout& oldLayout)
    : TValueChangeOperation(newLayout, oldLayout, partId) {}

void COpPartName::ApplyDirect(CPart* part, const std::string& name) { part->SetNameDirect(name); }

void COpPartParam::ApplyDirect(CPart* part, int index, int32_t value) { part->SetParam(index, value); }

void COpPartPageTemplates::ApplyDirect(CPart* part, const TPageLayout& layout) { part->SetLayoutDirect(layout); }

bool COpRelinkStaves::Apply() {
  CPart* part = FindTarget();
  if (!part || !part->GetGrid()) return false;
  CSystemManager* grid = part->GetGrid();
  // m_what is a bit mask: 3 does both halves, 2 only the spans.
  if (m_what & kStaffData) grid->RelinkAllKeySignaturesAndClefs();
  if (m_what & kSpanLinks) grid->FixAllSpanLinks();
  return true;
}

std::unique_ptr<COperation> COpRelinkStaves::CreateInverse() const {
  return InverseOn<COpRelinkStaves>(GetScore(), m_ids[kPathPart], m_what);
}
