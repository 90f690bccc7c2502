#pragma once
// Undoable steps on the bar columns of a part's grid: inserting and removing
// a column, its width, its parameters and its multi-measure rest. Each finds
// its column again by the ids of its part and itself.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CPart;
class CSystem;

// A column with the id at the index; its new barline takes the barline id and
// goes on its left when the flag is set, else on its right.
class COpSystemIns : public CScoreAtomOperation {
 public:
  COpSystemIns(CPart* part, uint32_t systemId, uint32_t barlineId, int32_t index, int flag);
  static void ApplyDirect(CPart* part, uint32_t systemId, uint32_t barlineId, int32_t index, int flag);
  COpSystemIns(uint32_t partId, uint32_t systemId, uint32_t barlineId, int32_t index, int flag);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_systemId;
  uint32_t m_barlineId;
  int32_t m_index;
  int m_flag;
};

// Removes the column; flag 1 takes its left barline with it, 0 its right one.
class COpSystemDel : public CScoreAtomOperation {
 public:
  COpSystemDel(CSystem* system, int flag);
  static void ApplyDirect(CSystem* system, int flag);
  COpSystemDel(uint32_t partId, uint32_t systemId, uint32_t barlineId, int32_t index, int flag);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_barlineId;
  int32_t m_index;
  int m_flag;
};

// The column named by the operation's path; null when it is gone.
class CSystemAtomOperation : public CScoreAtomOperation {
 public:
  CSystem* FindTarget() { return ResolveOwnPath() ? GetPathSystem() : nullptr; }

 protected:
  explicit CSystemAtomOperation(CSystem* system);
  CSystemAtomOperation(uint32_t partId, uint32_t systemId);
};

// Consecutive width changes of one column in one command merge.
class COpSystemResize : public TValueChangeOperation<COpSystemResize, CSystemAtomOperation, CSystem, int32_t> {
 public:
  COpSystemResize(CSystem* system, int32_t width);
  COpSystemResize(uint32_t partId, uint32_t systemId, int32_t newWidth, int32_t oldWidth);
  static void Store(CSystem& system, int32_t width);
};

class COpSystemFavSysParam
    : public TValueChangeOperation<COpSystemFavSysParam, CSystemAtomOperation, CSystem, int32_t> {
 public:
  COpSystemFavSysParam(CSystem* system, int index, int32_t value);
  static void ApplyDirect(CSystem* system, int index, int32_t value);
  COpSystemFavSysParam(uint32_t partId, uint32_t systemId, int index, int32_t newValue, int32_t oldValue);
  void Store(CSystem& system, int32_t value);

 private:
  int m_param;
};

class COpSystemSetMultiRest
    : public TValueChangeOperation<COpSystemSetMultiRest, CSystemAtomOperation, CSystem, int32_t> {
 public:
  COpSystemSetMultiRest(CSystem* system, int32_t count);
  COpSystemSetMultiRest(uint32_t partId, uint32_t systemId, int32_t newCount, int32_t oldCount);
  static void Store(CSystem& system, int32_t count);
};
