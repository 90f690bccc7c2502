#pragma once
// Undoable steps on the cells of a part's grid: creating and removing a
// measure, and exchanging the measures of two cells.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"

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
