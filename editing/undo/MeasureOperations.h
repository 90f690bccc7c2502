#pragma once
// Undoable steps on the cells of a part's grid and on one measure: creating
// and removing a measure, exchanging the measures of two cells, and a
// measure's visibility, parameters, repeat-last sign and rectangle on a page
// image. Each finds its objects again from the ids of its path and remembers
// the value it replaces when it is made.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"
#include "score/layout/PageImageRect.h"

class CMeasure;
class CStaff;
class CSystem;

// A measure with the id in the cell of the column and the staff; refused when
// the cell holds one.
class COpMeasureCreate : public CScoreAtomOperation {
 public:
  COpMeasureCreate(CStaff* staff, CSystem* system, uint32_t measureId);
  COpMeasureCreate(uint32_t partId, uint32_t systemId, uint32_t staffId, uint32_t measureId);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_measureId;
};

class COpMeasureDel : public CScoreAtomOperation {
 public:
  explicit COpMeasureDel(CMeasure* measure);
  COpMeasureDel(uint32_t partId, uint32_t systemId, uint32_t staffId, uint32_t measureId);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// Shows or hides the measure.
class COpHideMeasure : public CScoreAtomOperation {
 public:
  COpHideMeasure(CMeasure* measure, bool hide);
  COpHideMeasure(const TScorePathIds& ids, bool newHidden, bool oldHidden);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  bool m_new;
  bool m_old;
};

// Its own inverse.
class COpSwapMeasures : public CScoreAtomOperation {
 public:
  COpSwapMeasures(CStaff* staffA, CSystem* systemA, CStaff* staffB, CSystem* systemB);
  COpSwapMeasures(const TScorePathIds& first, const TScorePathIds& second);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  TScorePathIds m_second{};
};

// The base of the steps on one measure.
class CMeasureAtomOperation : public CScoreAtomOperation {
 protected:
  explicit CMeasureAtomOperation(CMeasure* measure);
  // The inverse's form: the same path on the same score.
  CMeasureAtomOperation(const TScorePathIds& ids, CScore* score);
  // Null when the path no longer leads to a measure.
  CMeasure* FindMeasure();
};

class COpMeasureParam : public CMeasureAtomOperation {
 public:
  COpMeasureParam(CMeasure* measure, int index, int32_t value);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpMeasureParam(const TScorePathIds& ids, CScore* score, int index, int32_t newValue, int32_t oldValue);
  int m_param;
  int32_t m_new;
  int32_t m_old;
};

class COpMeasureMakeRepeatLast : public CMeasureAtomOperation {
 public:
  COpMeasureMakeRepeatLast(CMeasure* measure, bool on);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpMeasureMakeRepeatLast(const TScorePathIds& ids, CScore* score, bool on, bool wasOn);
  bool m_on;
  bool m_wasOn;
};

class COpMeasureRecogRect : public CMeasureAtomOperation {
 public:
  COpMeasureRecogRect(CMeasure* measure, const TPageImageRect& rect);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpMeasureRecogRect(const TScorePathIds& ids, CScore* score, const TPageImageRect& rect, const TPageImageRect& old);
  TPageImageRect m_new;
  TPageImageRect m_old;
};
