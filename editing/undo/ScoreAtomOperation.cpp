/*
 * Keeps a score path in two parallel arrays, ids and pointers. The setters fill both while the
 * objects are at hand, so a path marked resolved can be used at once. When Prepare has cleared the
 * mark, ResolveOwnPath looks the ids up again from the score downwards. An id of 0 means that the
 * level is not given.
 */
#include "editing/undo/ScoreAtomOperation.h"

#include "app/document/Varentolio4Doc.h"
#include "score/chunks/Chunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

void WriteLevel(int level, CScoreObject* object, TScorePathIds& ids, TScorePathObjects& objects) {
  const auto index = static_cast<std::size_t>(level);
  ids[index] = object ? object->GetId() : 0;
  objects[index] = object;
}

}  // namespace

void CScoreAtomOperation::SetContext(CVarentolio4Doc* document) {
  SetScore(document ? document->GetScore() : nullptr);
}

void CScoreAtomOperation::SetPathObject(int level, CScoreObject* object) {
  if (level < 0 || level >= kScorePathLevels) return;
  WriteLevel(level, object, m_ids, m_objects);
}

// Compares addresses, not contents: filling a second path, such as a destination, must not mark
// the own path even if the ids are equal.
void CScoreAtomOperation::MarkResolvedIfOwn(const TScorePathIds& ids) {
  if (&ids == &m_ids) m_resolved = true;
}

void CScoreAtomOperation::SetPathPart(CPart* part, TScorePathIds& ids, TScorePathObjects& objects) {
  WriteLevel(kPathPart, part, ids, objects);
  MarkResolvedIfOwn(ids);
}

CPart* CScoreAtomOperation::SetPathStaff(CStaff* staff, TScorePathIds& ids, TScorePathObjects& objects) {
  WriteLevel(kPathStaff, staff, ids, objects);
  CPart* part = staff ? staff->GetPart() : nullptr;
  SetPathPart(part, ids, objects);
  return part;
}

void CScoreAtomOperation::SetPathSystem(CSystem* system, TScorePathIds& ids, TScorePathObjects& objects,
                                        bool withPart) {
  WriteLevel(kPathSystem, system, ids, objects);
  if (withPart) SetPathPart(system ? system->GetPart() : nullptr, ids, objects);
}

// The part comes by way of the staff; the system is written separately, and the chunk levels keep
// what they had.
void CScoreAtomOperation::SetPathMeasure(CMeasure* measure, TScorePathIds& ids, TScorePathObjects& objects) {
  WriteLevel(kPathMeasure, measure, ids, objects);
  SetPathStaff(measure ? measure->GetStaff() : nullptr, ids, objects);
  WriteLevel(kPathSystem, measure ? measure->GetSystem() : nullptr, ids, objects);
}

bool CScoreAtomOperation::ResolvePath(CScore* score, const TScorePathIds& ids, TScorePathObjects& objects) const {
  // Old pointers go first, since they may refer to objects deleted since the last application.
  objects.fill(nullptr);
  if (!score) return false;
  // Without a part id nothing is looked up, yet the path counts as resolved, with all pointers
  // null.
  if (ids[kPathPart] == 0) return true;
  CPart* part = score->FindPartById(ids[kPathPart]);
  if (!part) return false;
  objects[kPathPart] = part;

  CStaff* staff = ids[kPathStaff] ? part->FindStaffById(ids[kPathStaff]) : nullptr;
  CSystem* system = ids[kPathSystem] ? part->FindSystemById(ids[kPathSystem]) : nullptr;
  if ((ids[kPathStaff] && !staff) || (ids[kPathSystem] && !system)) return false;
  objects[kPathStaff] = staff;
  objects[kPathSystem] = system;

  if (ids[kPathMeasure] == 0) return true;
  CMeasure* measure = nullptr;
  // A system, when given, decides where the measure is sought; the staff serves only without one.
  // With neither, a measure id cannot be found and the path fails.
  if (system) {
    measure = system->FindMeasureById(ids[kPathMeasure]);
  } else if (staff) {
    measure = staff->FindMeasureById(ids[kPathMeasure]);
  }
  if (!measure) return false;
  objects[kPathMeasure] = measure;

  if (ids[kPathChunk] == 0 || GetDepth() <= 0) return true;
  CChunk* chunk = measure->FindChunkById(ids[kPathChunk]);
  if (!chunk) return false;
  objects[kPathChunk] = chunk;

  // Level 5 needs depth 2 and level 6 needs depth 3, as kPathMeasure is 3. With depth 2 a
  // grandchild id is ignored even when set.
  for (int level = kPathChild; level < kScorePathLevels && GetDepth() >= level - kPathMeasure; ++level) {
    const uint32_t id = ids[static_cast<std::size_t>(level)];
    if (id == 0) return true;
    chunk = chunk->FindChildById(id);
    if (!chunk) return false;
    objects[static_cast<std::size_t>(level)] = chunk;
  }
  return true;
}

bool CScoreAtomOperation::ResolveOwnPath() {
  if (!m_resolved) m_resolved = ResolvePath(GetScore(), m_ids, m_objects);
  return m_resolved;
}

CPart* CScoreAtomOperation::GetPathPart() const { return GetPathObject<CPart>(kPathPart); }

CSystem* CScoreAtomOperation::GetPathSystem() const { return GetPathObject<CSystem>(kPathSystem); }

CStaff* CScoreAtomOperation::GetPathStaff() const { return GetPathObject<CStaff>(kPathStaff); }

CMeasure* CScoreAtomOperation::GetPathMeasure() const { return GetPathObject<CMeasure>(kPathMeasure); }

CChunk* CScoreAtomOperation::GetPathChunk(int level) const {
  if (level < kPathChunk || level >= kScorePathLevels) return nullptr;
  return GetPathObject<CChunk>(level);
}
