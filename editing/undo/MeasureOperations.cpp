/*
 * Creates, deletes and swaps measures in a part's grid, where a cell is the crossing of a staff
 * and a system, and changes single properties of one measure. The grid steps keep ids and look up
 * their cells when they apply. Creation and deletion are each other's inverse and hand the
 * measure's id across. A swap works on two cells, one in the inherited path and one in a second
 * path it resolves itself. The property steps hold the new and the old value, and their Store
 * methods write to the measure.
 */
#include "editing/undo/MeasureOperations.h"

#include "editing/undo/OperationSupport.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

void StoreCellPath(TScorePathIds& ids, uint32_t partId, uint32_t systemId, uint32_t staffId) {
  ids[kPathPart] = partId;
  ids[kPathSystem] = systemId;
  ids[kPathStaff] = staffId;
}

}  // namespace

// The measure's id is held apart from the path, since the measure does not exist yet and
// resolution must not look for it.
COpMeasureCreate::COpMeasureCreate(CStaff* staff, CSystem* system, uint32_t measureId) : m_measureId(measureId) {
  SetPathStaff(staff, m_ids, m_objects);
  SetPathSystem(system, m_ids, m_objects, false);
}

COpMeasureCreate::COpMeasureCreate(uint32_t partId, uint32_t systemId, uint32_t staffId, uint32_t measureId)
    : m_measureId(measureId) {
  StoreCellPath(m_ids, partId, systemId, staffId);
}

bool COpMeasureCreate::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem() || !GetPathStaff()) return false;
  CSystem* system = GetPathSystem();
  CStaff* staff = GetPathStaff();
  // A cell holds one measure.
  if (system->GetMeasure(staff->GetIndex()) || staff->GetMeasure(system->GetIndex())) return false;
  // The measure gets the id given at construction, so after an undo and a redo the ids in other
  // steps' paths still match it.
  return system->AttachMeasure(std::make_unique<CMeasure>(m_measureId), staff) != nullptr;
}

std::unique_ptr<COperation> COpMeasureCreate::CreateInverse() const {
  return MakeInverseOn<COpMeasureDel>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_ids[kPathStaff], m_measureId);
}

COpMeasureDel::COpMeasureDel(CMeasure* measure) { SetPathMeasure(measure, m_ids, m_objects); }

COpMeasureDel::COpMeasureDel(uint32_t partId, uint32_t systemId, uint32_t staffId, uint32_t measureId) {
  StoreCellPath(m_ids, partId, systemId, staffId);
  m_ids[kPathMeasure] = measureId;
}

bool COpMeasureDel::Apply() {
  if (!ResolveOwnPath() || !GetPathMeasure()) return false;
  GetPathMeasure()->RemoveFromGrid();
  // The measure has left the grid, so the resolved pointers are dropped. The ids stay, because
  // CreateInverse reads them.
  m_objects.fill(nullptr);
  return true;
}

std::unique_ptr<COperation> COpMeasureDel::CreateInverse() const {
  return MakeInverseOn<COpMeasureCreate>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_ids[kPathStaff],
                                         m_ids[kPathMeasure]);
}

// The measure keeps visibility while the step keeps hiding, so the value is negated here and again
// in Store. Hiding a visible measure records old false and new true, and ends in
// SetVisibleDirect(false).
COpHideMeasure::COpHideMeasure(CMeasure* measure, bool hide)
    : TValueChangeOperation(hide, !measure->IsVisible(), measure) {}

// There is no measure here to read the old value from, so the caller gives both values.
COpHideMeasure::COpHideMeasure(const TScorePathIds& ids, bool newHidden, bool oldHidden)
    : TValueChangeOperation(newHidden, oldHidden, ids, nullptr) {}

COpSwapMeasures::COpSwapMeasures(CStaff* staffA, CSystem* systemA, CStaff* staffB, CSystem* systemB) {
  SetPathStaff(staffA, m_ids, m_objects);
  SetPathSystem(systemA, m_ids, m_objects, false);
  // The inherited members have room for one path only. The second cell keeps just its ids, and the
  // objects found here are dropped on return.
  TScorePathObjects second{};
  SetPathStaff(staffB, m_second, second);
  SetPathSystem(systemB, m_second, second, false);
}

COpSwapMeasures::COpSwapMeasures(const TScorePathIds& first, const TScorePathIds& second) : m_second(second) {
  m_ids = first;
}

bool COpSwapMeasures::Apply() {
  if (!ResolveOwnPath() || !GetPathSystem() || !GetPathStaff()) return false;
  TScorePathObjects second{};
  // The second path is looked up anew on each Apply, on the same score as the first.
  if (!ResolvePath(GetScore(), m_second, second)) return false;
  auto* staffB = static_cast<CStaff*>(second[kPathStaff]);
  auto* systemB = static_cast<CSystem*>(second[kPathSystem]);
  CSystemManager* grid = GetPathPart()->GetGrid();
  // Both cells must lie in the grid of the first path's part, because a system index has a meaning
  // only within its own grid. A swap across two parts is therefore refused, before anything has
  // moved.
  if (!staffB || !systemB || !grid || staffB->GetManager() != grid || systemB->GetManager() != grid) return false;
  grid->SwapMeasures(GetPathStaff(), GetPathSystem()->GetIndex(), staffB, systemB->GetIndex());
  return true;
}

std::unique_ptr<COperation> COpSwapMeasures::CreateInverse() const {
  // A swap is its own inverse, and the paths name cells, not measures, so they still fit
  // afterwards. With measure 5 in the first cell and 8 in the second, one run leaves 8 and 5, and
  // the next 5 and 8 again.
  return MakeInverseOn<COpSwapMeasures>(GetScore(), m_ids, m_second);
}

// ---- one measure ----

CMeasureAtomOperation::CMeasureAtomOperation(CMeasure* measure) { SetPathMeasure(measure, m_ids, m_objects); }

CMeasureAtomOperation::CMeasureAtomOperation(const TScorePathIds& ids, CScore* score) {
  m_ids = ids;
  SetScore(score);
}

// Resolves the path on each call, so the result reflects the score as it stands now.
CMeasure* CMeasureAtomOperation::FindMeasure() { return ResolveOwnPath() ? GetPathMeasure() : nullptr; }

// ---- parameter ----

COpMeasureParam::COpMeasureParam(CMeasure* measure, int index, int32_t value)
    : TValueChangeOperation(value, measure->GetParam(index), measure), m_param(index) {}

// ---- repeat-last sign ----

COpMeasureMakeRepeatLast::COpMeasureMakeRepeatLast(CMeasure* measure, bool on)
    : TValueChangeOperation(on, measure->IsRepeatLast(), measure) {}

// ---- page-image rectangle ----

COpMeasureRecogRect::COpMeasureRecogRect(CMeasure* measure, const TPageImageRect& rect)
    : TValueChangeOperation(rect, measure->GetPageImageRect(), measure) {}

void COpHideMeasure::Store(CMeasure& measure, bool hidden) { measure.SetVisibleDirect(!hidden); }

// The value does not say which parameter it belongs to; m_param, fixed at construction, does, for
// the new and the old value alike.
void COpMeasureParam::Store(CMeasure& measure, int32_t value) { measure.SetParam(m_param, value); }

// The old value is read with IsRepeatLast and the new one written with SetMidiFlag: both concern
// the same sign.
void COpMeasureMakeRepeatLast::Store(CMeasure& measure, bool on) { measure.SetMidiFlag(on); }

void COpMeasureRecogRect::Store(CMeasure& measure, const TPageImageRect& rect) { measure.SetPageImageRectDirect(rect); }

void COpMeasureParam::ApplyDirect(CMeasure* measure, int index, int32_t value) { measure->SetParam(index, value); }

// The caller answers for the cell being free, which Apply tests for itself.
void COpMeasureCreate::ApplyDirect(CStaff* staff, CSystem* system, uint32_t measureId) {
  // The staff is in the grid, so its cell takes the measure.
  (void)system->AttachMeasure(std::make_unique<CMeasure>(measureId), staff);
}

void COpMeasureDel::ApplyDirect(CMeasure* measure) { measure->RemoveFromGrid(); }

void COpSwapMeasures::ApplyDirect(CStaff* staffA, CSystem* systemA, CStaff* staffB, CSystem* systemB) {
  // The grid comes from the first system, so both staves and the second system have to belong to
  // it. With that system in no grid nothing happens.
  if (CSystemManager* grid = systemA->GetManager()) {
    grid->SwapMeasures(staffA, systemA->GetIndex(), staffB, systemB->GetIndex());
  }
}
