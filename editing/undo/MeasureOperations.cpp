#include "editing/undo/MeasureOperations.h"

#include "score/model/Measure.h"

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

// ---- visibility ----

COpHideMeasure::COpHideMeasure(CMeasure* measure, bool hide)
    : CMeasureAtomOperation(measure), m_hide(hide), m_wasHidden(!measure->IsVisible()) {}

COpHideMeasure::COpHideMeasure(const TScorePathIds& ids, CScore* score, bool hide, bool wasHidden)
    : CMeasureAtomOperation(ids, score), m_hide(hide), m_wasHidden(wasHidden) {}

bool COpHideMeasure::Apply() {
  CMeasure* measure = FindMeasure();
  if (!measure) return false;
  measure->SetVisibleFlag(!m_hide);
  return true;
}

std::unique_ptr<COperation> COpHideMeasure::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpHideMeasure(m_ids, GetScore(), m_wasHidden, m_hide));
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
