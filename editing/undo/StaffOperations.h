#pragma once
// Undoable steps on the staves of a part's grid: inserting and removing a
// staff, its names, its instrument template, its bracket flags and its
// percussion maps. Each finds its staff again by the ids of its part and
// itself.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"
#include "score/model/PercussionMaps.h"

class CPart;
class CStaff;

// A staff with the id and ossia kind at the index, without measures.
class COpStaffIns : public CScoreAtomOperation {
 public:
  COpStaffIns(CPart* part, int32_t index, uint32_t staffId, int32_t ossiaKind);
  static void ApplyDirect(CPart* part, int32_t index, uint32_t staffId, int32_t ossiaKind);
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

// The staff named by the operation's path; null when it is gone.
class CStaffAtomOperation : public CScoreAtomOperation {
 public:
  CStaff* FindTarget() { return ResolveOwnPath() ? GetPathStaff() : nullptr; }

 protected:
  explicit CStaffAtomOperation(CStaff* staff);
  CStaffAtomOperation(uint32_t partId, uint32_t staffId);
};

// The staff's own name and abbreviation.
using TStaffNames = std::pair<std::string, std::string>;

class COpStaffNameAbbr : public TValueChangeOperation<COpStaffNameAbbr, CStaffAtomOperation, CStaff, TStaffNames> {
 public:
  COpStaffNameAbbr(CStaff* staff, std::string name, std::string abbreviation);
  static void ApplyDirect(CStaff* staff, const std::string& name, const std::string& abbreviation);
  COpStaffNameAbbr(uint32_t partId, uint32_t staffId, std::string newName, std::string newAbbreviation,
                   std::string oldName, std::string oldAbbreviation);
  static void Store(CStaff& staff, const TStaffNames& names);
};

class COpStaffTemplate : public TValueChangeOperation<COpStaffTemplate, CStaffAtomOperation, CStaff, int32_t> {
 public:
  COpStaffTemplate(CStaff* staff, int32_t index);
  COpStaffTemplate(uint32_t partId, uint32_t staffId, int32_t newIndex, int32_t oldIndex);
  static void Store(CStaff& staff, int32_t index);
};

class COpStaffBracketing : public TValueChangeOperation<COpStaffBracketing, CStaffAtomOperation, CStaff, uint32_t> {
 public:
  COpStaffBracketing(CStaff* staff, uint32_t flags);
  COpStaffBracketing(uint32_t partId, uint32_t staffId, uint32_t newFlags, uint32_t oldFlags);
  static void Store(CStaff& staff, uint32_t flags);
};

class COpStaffDrumSet : public TValueChangeOperation<COpStaffDrumSet, CStaffAtomOperation, CStaff, TPercussionMaps> {
 public:
  COpStaffDrumSet(CStaff* staff, const TPercussionMaps& maps);
  COpStaffDrumSet(uint32_t partId, uint32_t staffId, const TPercussionMaps& newMaps, const TPercussionMaps& oldMaps);
  static void Store(CStaff& staff, const TPercussionMaps& maps);
};

// The own program of one voice's instrument; 255 follows the template.
struct TStaffVoiceProgram {
  int32_t voice = 0;
  uint8_t program = 255;
  bool operator==(const TStaffVoiceProgram&) const = default;
};

class COpStaffVoiceInstr
    : public TValueChangeOperation<COpStaffVoiceInstr, CStaffAtomOperation, CStaff, TStaffVoiceProgram> {
 public:
  COpStaffVoiceInstr(CStaff* staff, int32_t voice, uint8_t program);
  static void ApplyDirect(CStaff* staff, int32_t voice, uint8_t program);
  COpStaffVoiceInstr(uint32_t partId, uint32_t staffId, int32_t voice, uint8_t newProgram, uint8_t oldProgram);
  static void Store(CStaff& staff, const TStaffVoiceProgram& value);
};
