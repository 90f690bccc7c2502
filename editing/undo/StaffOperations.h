#pragma once
// Undoable steps on the staves of a part's grid: inserting and removing a
// staff, its names, its instrument template, its bracket flags and its
// percussion maps. Each finds its staff again by the ids of its part and
// itself.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/ScoreAtomOperation.h"
#include "score/model/PercussionMaps.h"

class CPart;
class CStaff;

// A staff with the id and ossia kind at the index, without measures.
class COpStaffIns : public CScoreAtomOperation {
 public:
  COpStaffIns(CPart* part, int32_t index, uint32_t staffId, int32_t ossiaKind);
  COpStaffIns(uint32_t partId, int32_t index, uint32_t staffId, int32_t ossiaKind, bool fromIds);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_index;
  uint32_t m_staffId;
  int32_t m_ossiaKind;
};

class COpStaffDel : public CScoreAtomOperation {
 public:
  explicit COpStaffDel(CStaff* staff);
  COpStaffDel(uint32_t partId, uint32_t staffId, int32_t index, int32_t ossiaKind);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_index;
  int32_t m_ossiaKind;
};

class COpStaffNameAbbr : public CScoreAtomOperation {
 public:
  COpStaffNameAbbr(CStaff* staff, std::string name, std::string abbreviation);
  COpStaffNameAbbr(uint32_t partId, uint32_t staffId, std::string newName, std::string newAbbreviation,
                   std::string oldName, std::string oldAbbreviation);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  std::string m_newName;
  std::string m_newAbbreviation;
  std::string m_oldName;
  std::string m_oldAbbreviation;
};

class COpStaffTemplate : public CScoreAtomOperation {
 public:
  COpStaffTemplate(CStaff* staff, int32_t index);
  COpStaffTemplate(uint32_t partId, uint32_t staffId, int32_t newIndex, int32_t oldIndex);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_new;
  int32_t m_old;
};

class COpStaffBracketing : public CScoreAtomOperation {
 public:
  COpStaffBracketing(CStaff* staff, uint32_t flags);
  COpStaffBracketing(uint32_t partId, uint32_t staffId, uint32_t newFlags, uint32_t oldFlags);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_new;
  uint32_t m_old;
};

class COpStaffDrumSet : public CScoreAtomOperation {
 public:
  COpStaffDrumSet(CStaff* staff, const TPercussionMaps& maps);
  COpStaffDrumSet(uint32_t partId, uint32_t staffId, const TPercussionMaps& newMaps, const TPercussionMaps& oldMaps);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  TPercussionMaps m_new;
  TPercussionMaps m_old;
};
