#pragma once
// Undoable steps on the cells of a part's grid and on one measure: creating
// and removing a measure, exchanging the measures of two cells, and a
// measure's visibility, parameters, repeat-last sign and rectangle on a page
// image. Each finds its objects again from the ids of its path and remembers
// the value it replaces when it is made.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"
#include "score/layout/PageImageRect.h"

class CMeasure;
class CStaff;
class CSystem;

// A measure with the id in the cell of the column and the staff; refused when
// the cell holds one.
class COpMeasureCreate : public CScoreAtomOperation {
 public:
  COpMeasureCreate(CStaff* staff, CSystem* system, uint32_t measureId);
  static void ApplyDirect(CStaff* staff, CSystem* system, uint32_t measureId);
  COpMeasureCreate(uint32_t partId, uint32_t systemId, uint32_t staffId, uint32_t measureId);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_measureId;
};

class COpMeasureDel : public CScoreAtomOperation {
 public:
  explicit COpMeasureDel(CMeasure* measure);
  static void ApplyDirect(CMeasure* measure);
  COpMeasureDel(uint32_t partId, uint32_t systemId, uint32_t staffId, uint32_t measureId);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// Its own inverse.
class COpSwapMeasures : public CScoreAtomOperation {
 public:
  COpSwapMeasures(CStaff* staffA, CSystem* systemA, CStaff* staffB, CSystem* systemB);
  static void ApplyDirect(CStaff* staffA, CSystem* systemA, CStaff* staffB, CSystem* systemB);
  COpSwapMeasures(const TScorePathIds& first, const TScorePathIds& second);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  std::vector<const TScorePathIds*> GetOtherPaths() const override { return {&m_second}; }

 private:
  TScorePathIds m_second{};
};

// The base of the steps on one measure.
class CMeasureAtomOperation : public CScoreAtomOperation {
 public:
  // Null when the path no longer leads to a measure.
  CMeasure* FindTarget() { return FindMeasure(); }

 protected:
  explicit CMeasureAtomOperation(CMeasure* measure);
  // The same path on the same score.
  CMeasureAtomOperation(const TScorePathIds& ids, CScore* score);
  CMeasure* FindMeasure();
};

// Shows or hides the measure.
class COpHideMeasure : public TValueChangeOperation<COpHideMeasure, CMeasureAtomOperation, CMeasure, bool> {
 public:
  COpHideMeasure(CMeasure* measure, bool hide);
  COpHideMeasure(const TScorePathIds& ids, bool newHidden, bool oldHidden);
  static void Store(CMeasure& measure, bool hidden);
};

class COpMeasureParam : public TValueChangeOperation<COpMeasureParam, CMeasureAtomOperation, CMeasure, int32_t> {
 public:
  COpMeasureParam(CMeasure* measure, int index, int32_t value);
  static void ApplyDirect(CMeasure* measure, int index, int32_t value);
  void Store(CMeasure& measure, int32_t value);

 private:
  int m_param;
};

class COpMeasureMakeRepeatLast
    : public TValueChangeOperation<COpMeasureMakeRepeatLast, CMeasureAtomOperation, CMeasure, bool> {
 public:
  COpMeasureMakeRepeatLast(CMeasure* measure, bool on);
  static void Store(CMeasure& measure, bool on);
};

class COpMeasureRecogRect
    : public TValueChangeOperation<COpMeasureRecogRect, CMeasureAtomOperation, CMeasure, TPageImageRect> {
 public:
  COpMeasureRecogRect(CMeasure* measure, const TPageImageRect& rect);
  static void Store(CMeasure& measure, const TPageImageRect& rect);
};
