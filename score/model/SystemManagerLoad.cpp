// Completing the grid of a loaded part: the stored id lists may name objects
// that no record holds, or name one object twice. Empty slots are dropped or
// given new measures and barlines, so that no slot is left empty or shared.

#include <algorithm>
#include <unordered_set>

#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

bool CSystemManager::RepairAfterLoad() {
  // Measure slot i of a column belongs to stored staff i: a staff slot that
  // stayed empty takes that slot with it. The measures of dropped slots stay
  // with the loaded objects, which own them from then on.
  std::vector<bool> keep;
  for (const auto& staff : m_staves) keep.push_back(staff != nullptr);
  const auto staffCount = static_cast<int32_t>(std::count(keep.begin(), keep.end(), true));
  std::vector<CMeasure*> dropped;
  for (const auto& system : m_systems) {
    if (system) system->KeepMeasureSlots(keep, staffCount, &dropped);
  }
  RemoveEmptySlots();
  if (m_staves.empty() || m_systems.empty()) return false;
  for (size_t i = 0; i < m_staves.size(); ++i) {
    m_staves[i]->Init(this, static_cast<int32_t>(i), GetSystemCount());
  }
  for (size_t c = 0; c < m_systems.size(); ++c) {
    CSystem* system = m_systems[c].get();
    system->SetManager(this);
    system->SetIndex(static_cast<int32_t>(c));
    for (int32_t s = 0; s < staffCount; ++s) {
      CMeasure* measure = system->GetMeasure(s);
      if (measure) m_staves[static_cast<size_t>(s)]->SetMeasureAt(static_cast<int32_t>(c), measure);
    }
    system->FillMissingMeasures();
  }
  if (!RepairBarlines()) return false;
  RenumberBars();
  // Each signature once: a run of thousands of bars sorted for each of its
  // bars would cost their square.
  std::unordered_set<CTimeSignatureChunk*> sorted;
  for (const auto& system : m_systems) {
    CTimeSignatureChunk* signature = system->GetTimeSignature();
    if (signature && sorted.insert(signature).second) signature->SortColumns();
  }
  return true;
}

bool CSystemManager::RepairBarlines() {
  const auto count = m_systems.size();
  CSystem* first = m_systems.front().get();
  if (!first->GetLeftBarline()) LinkBetween(nullptr, first, NewBarline(NewId(), kBarlineSingle));
  for (size_t i = 0; i < count; ++i) {
    CSystem* system = m_systems[i].get();
    CSystem* next = i + 1 < count ? m_systems[i + 1].get() : nullptr;
    CBarlineChunk* right = system->GetRightBarline();
    CBarlineChunk* left = next ? next->GetLeftBarline() : nullptr;
    // Two different barlines between two columns cannot be told apart.
    if (right && left && right != left) return false;
    if (CBarlineChunk* shared = right ? right : left) {
      LinkBetween(system, next, shared);
    } else {
      LinkBetween(system, next, NewBarline(NewId(), kBarlineSingle));
    }
  }
  // A barline holds one column on each side, so one named in a second place
  // shows at the ends: the grid's first barline with a column before it, or
  // its last with a column after it (a column's both sides, columns apart,
  // the ends of two grids).
  const CBarlineChunk* start = first->GetLeftBarline();
  const CBarlineChunk* end = m_systems.back()->GetRightBarline();
  if (!start || !end || start->GetLeftSystem() || end->GetRightSystem()) return false;
  for (const auto& owned : m_systems) {
    const CSystem* system = owned.get();
    CBarlineChunk* left = system->GetLeftBarline();
    CBarlineChunk* right = system->GetRightBarline();
    if (!left || !right || left->GetRightSystem() != system || right->GetLeftSystem() != system) return false;
    left->SetPart(m_part);
    right->SetPart(m_part);
  }
  return true;
}

void CSystemManager::CollectOwned(CScoreObjectList& list) const {
  std::unordered_set<CScoreObject*> seen;
  auto add = [&](CScoreObject* object) {
    if (object && seen.insert(object).second) list.push_back(object);
  };
  for (const auto& staff : m_staves) add(staff.get());
  for (const auto& system : m_systems) {
    if (!system) continue;
    add(system.get());
    for (int32_t i = 0; i < system->GetMeasureCount(); ++i) add(system->GetMeasure(i));
    add(system->GetTimeSignature());
    for (CBarlineChunk* barline : {system->GetLeftBarline(), system->GetRightBarline()}) {
      if (!barline) continue;
      add(barline);
      for (int j = 0; j < barline->GetJumpCount(); ++j) add(barline->GetJump(j));
    }
  }
}
