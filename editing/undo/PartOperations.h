#pragma once
// Undoable steps on the parts of a score: inserting and removing a part, and
// its name, parameters and page layout. Inserting and removing work on the
// operation's score by index and ids; the others address their part by id.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"
#include "score/layout/PageLayout.h"
#include "score/model/Part.h"

// A bare part with the given ids at the index (clamped to the part list);
// made as the inverse of deleting the drum part, it becomes the drum part.
class COpPartIns : public CScoreAtomOperation {
 public:
  COpPartIns(int32_t index, const TPartSkeletonIds& ids, bool drumPart = false);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

  int32_t GetIndex() const { return m_index; }
  TPartSkeletonIds GetIds() const;

 private:
  int32_t m_index;
  bool m_drumPart;
};

// Removes the part with the recorded id; its inverse brings the part back as
// a bare skeleton with the recorded ids, the drum part again when it was.
class COpPartDel : public CScoreAtomOperation {
 public:
  COpPartDel(int32_t index, const TPartSkeletonIds& ids);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_index;
  bool m_wasDrumPart = false;
};

// The part named by the operation's path; null when it is gone.
class CPartAtomOperation : public CScoreAtomOperation {
 public:
  CPart* FindTarget() { return ResolveOwnPath() ? GetPathPart() : nullptr; }

 protected:
  explicit CPartAtomOperation(CPart* part);
  explicit CPartAtomOperation(uint32_t partId);
};

class COpPartName : public TValueChangeOperation<COpPartName, CPartAtomOperation, CPart, std::string> {
 public:
  COpPartName(CPart* part, std::string name);
  static void ApplyDirect(CPart* part, const std::string& name);
  COpPartName(uint32_t partId, std::string newName, std::string oldName);
  static void Store(CPart& part, const std::string& name) { part.SetNameDirect(name); }
};

class COpPartParam : public TValueChangeOperation<COpPartParam, CPartAtomOperation, CPart, int32_t> {
 public:
  COpPartParam(CPart* part, int index, int32_t value);
  static void ApplyDirect(CPart* part, int index, int32_t value);
  COpPartParam(uint32_t partId, int index, int32_t newValue, int32_t oldValue);
  void Store(CPart& part, int32_t value) { part.SetParam(m_param, value); }

 private:
  int m_param;
};

class COpPartPageTemplates
    : public TValueChangeOperation<COpPartPageTemplates, CPartAtomOperation, CPart, TPageLayout> {
 public:
  COpPartPageTemplates(CPart* part, const TPageLayout& layout);
  static void ApplyDirect(CPart* part, const TPageLayout& layout);
  COpPartPageTemplates(uint32_t partId, const TPageLayout& newLayout, const TPageLayout& oldLayout);
  static void Store(CPart& part, const TPageLayout& layout) { part.SetLayoutDirect(layout); }
};

// The part's staves link their signatures, clefs, dynamics and spans along
// their measures again. Its own inverse: put at both ends of a group that
// moves measures between staves, it leaves the links right after the group
// is applied, undone or redone.
// Either half alone serves a step that ends with the other.
class COpRelinkStaves : public CPartAtomOperation {
 public:
  // The key signatures, clefs and dynamics; the links of the spans.
  enum : int { kStaffData = 1, kSpanLinks = 2, kAll = kStaffData | kSpanLinks };
  explicit COpRelinkStaves(CPart* part, int what = kAll) : CPartAtomOperation(part), m_what(what) {}
  explicit COpRelinkStaves(uint32_t partId, int what = kAll) : CPartAtomOperation(partId), m_what(what) {}
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int m_what;
};
