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
  (new CMeasure(m_measureId))->Attach(system, staff);
  return true;
}

std::unique_ptr<COperation> COpMeasureCreate::CreateInverse() const {
  return MakeInverseOn<COpMeasureDel>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_ids[kPathStaff],
                                      m_measureId);
}

COpMeasureDel::COpMeasureDel(CMeasure* measure) { SetPathMeasure(measure, m_ids, m_objects); }

COpMeasureDel::COpMeasureDel(uint32_t partId, uint32_t systemId, uint32_t staffId, uint32_t measureId) {
  StoreCellPath(m_ids, partId, systemId, staffId);
  m_ids[kPathMeasure] = measureId;
}

bool COpMeasureDel::Apply() {
  if (!ResolveOwnPath() || !GetPathMeasure()) return false;
  GetPathMeasure()->RemoveFromGrid();
  m_objects.fill(nullptr);
  return true;
}

std::unique_ptr<COperation> COpMeasureDel::CreateInverse() const {
  return MakeInverseOn<COpMeasureCreate>(GetScore(), m_ids[kPathPart], m_ids[kPathSystem], m_ids[kPathStaff],
                                         m_ids[kPathMeasure]);
}

COpHideMeasure::COpHideMeasure(CMeasure* measure, bool hide) : m_new(hide), m_old(!measure->IsVisible()) {
  SetPathMeasure(measure, m_ids, m_objects);
}

COpHideMeasure::COpHideMeasure(const TScorePathIds& ids, bool newHidden, bool oldHidden)
    : m_new(newHidden), m_old(oldHidden) {
  m_ids = ids;
}

bool COpHideMeasure::Apply() {
  if (!ResolveOwnPath() || !GetPathMeasure()) return false;
  GetPathMeasure()->SetVisibleDirect(!m_new);
  return true;
}

std::unique_ptr<COperation> COpHideMeasure::CreateInverse() const {
  return MakeInverseOn<COpHideMeasure>(GetScore(), m_ids, m_old, m_new);
}

COpSwapMeasures::COpSwapMeasures(CStaff* staffA, CSystem* systemA, CStaff* staffB, CSystem* systemB) {
  SetPathStaff(staffA, m_ids, m_objects);
  SetPathSystem(systemA, m_ids, m_objects, false);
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
  if (!ResolvePath(GetScore(), m_second, second)) return false;
  auto* staffB = static_cast<CStaff*>(second[kPathStaff]);
  auto* systemB = static_cast<CSystem*>(second[kPathSystem]);
  CSystemManager* grid = GetPathPart()->GetGrid();
  if (!staffB || !systemB || !grid || staffB->GetManager() != grid || systemB->GetManager() != grid) return false;
  grid->SwapMeasures(GetPathStaff(), GetPathSystem()->GetIndex(), staffB, systemB->GetIndex());
  return true;
}

std::unique_ptr<COperation> COpSwapMeasures::CreateInverse() const {
  return MakeInverseOn<COpSwapMeasures>(GetScore(), m_ids, m_second);
}

// ---- one measure ----

CMeasureAtomOperation::CMeasureAtomOperation(CMeasure* measure) { SetPathMeasure(measure, m_ids, m_objects); }

CMeasureAtomOperation::CMeasureAtomOperation(const TScorePathIds& ids, CScore* score) {
  m_ids = ids;
  SetScore(score);
}

CMeasure* CMeasureAtomOperation::FindMeasure() { return ResolveOwnPath() ? GetPathMeasure() : nullptr; }

// ---- parameter ----

COpMeasureParam::COpMeasureParam(CMeasure* measure, int index, int32_t value)
    : CMeasureAtomOperation(measure), m_param(index), m_new(value), m_old(measure->GetParam(index)) {}

COpMeasureParam::COpMeasureParam(const TScorePathIds& ids, CScore* score, int index, int32_t newValue,
                                 int32_t oldValue)
    : CMeasureAtomOperation(ids, score), m_param(index), m_new(newValue), m_old(oldValue) {}

bool COpMeasureParam::Apply() {
  CMeasure* measure = FindMeasure();
  if (!measure) return false;
  measure->SetParam(m_param, m_new);
  return true;
}

std::unique_ptr<COperation> COpMeasureParam::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpMeasureParam(m_ids, GetScore(), m_param, m_old, m_new));
}

// ---- repeat-last sign ----

COpMeasureMakeRepeatLast::COpMeasureMakeRepeatLast(CMeasure* measure, bool on)
    : CMeasureAtomOperation(measure), m_on(on), m_wasOn(measure->IsRepeatLast()) {}

COpMeasureMakeRepeatLast::COpMeasureMakeRepeatLast(const TScorePathIds& ids, CScore* score, bool on, bool wasOn)
    : CMeasureAtomOperation(ids, score), m_on(on), m_wasOn(wasOn) {}

bool COpMeasureMakeRepeatLast::Apply() {
  CMeasure* measure = FindMeasure();
  if (!measure) return false;
  measure->SetRepeatLastFlag(m_on);
  return true;
}

std::unique_ptr<COperation> COpMeasureMakeRepeatLast::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpMeasureMakeRepeatLast(m_ids, GetScore(), m_wasOn, m_on));
}

// ---- page-image rectangle ----

COpMeasureRecogRect::COpMeasureRecogRect(CMeasure* measure, const TPageImageRect& rect)
    : CMeasureAtomOperation(measure), m_new(rect), m_old(measure->GetPageImageRect()) {}

COpMeasureRecogRect::COpMeasureRecogRect(const TScorePathIds& ids, CScore* score, const TPageImageRect& rect,
                                         const TPageImageRect& old)
    : CMeasureAtomOperation(ids, score), m_new(rect), m_old(old) {}

bool COpMeasureRecogRect::Apply() {
  CMeasure* measure = FindMeasure();
  if (!measure) return false;
  measure->SetPageImageRectDirect(m_new);
  return true;
}

std::unique_ptr<COperation> COpMeasureRecogRect::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpMeasureRecogRect(m_ids, GetScore(), m_old, m_new));
}
