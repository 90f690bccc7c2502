#pragma once
// Undoable steps on one measure: a parameter, visibility, the repeat-last
// sign and the rectangle on a page image. Each finds its measure again from
// the ids of its path and remembers the value it replaces when it is made.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"
#include "score/layout/PageImageRect.h"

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

class COpHideMeasure : public CMeasureAtomOperation {
 public:
  COpHideMeasure(CMeasure* measure, bool hide);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpHideMeasure(const TScorePathIds& ids, CScore* score, bool hide, bool wasHidden);
  bool m_hide;
  bool m_wasHidden;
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
