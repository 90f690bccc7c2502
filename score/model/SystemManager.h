#pragma once
// The grid of a part: its staves top to bottom and its bar columns in bar
// order, each column holding one measure per staff. Neighbouring columns share
// the barline between them, so a grid of n columns holds n + 1 barlines.

#include <cstdint>
#include <memory>
#include <vector>

#include "score/model/ScoreObject.h"

class CBarlineChunk;
class CEditTransaction;
class CPart;
class CStaff;
class CSystem;
class CZidWriter;

class CSystemManager {
 public:
  // New objects take their ids from the counter (none: ids stay 0).
  explicit CSystemManager(uint32_t* idCounter);
  CSystemManager(const CSystemManager&) = delete;
  CSystemManager& operator=(const CSystemManager&) = delete;
  ~CSystemManager();

  CPart* GetPart() const { return m_part; }

  // Binds the grid to the part and sizes both arrays with empty slots.
  void PrepareForLoad(CPart* part, int32_t staffCount, int32_t systemCount);
  // Each stores the object in the slot, growing the array as needed.
  void SetStaffSlot(int32_t index, CStaff* staff);
  void SetSystemSlot(int32_t index, CSystem* system);
  // One staff by one bar column with new ids, or with the given ones.
  void BuildDefault(CPart* part);
  void BuildWithIds(CPart* part, uint32_t staffId, uint32_t systemId, uint32_t measureId, uint32_t leftBarlineId,
                    uint32_t rightBarlineId);

  int32_t GetStaffCount() const { return static_cast<int32_t>(m_staves.size()); }
  int32_t GetSystemCount() const { return static_cast<int32_t>(m_systems.size()); }
  // Null for an index outside the array or an empty slot.
  CStaff* GetStaff(int32_t index) const;
  CSystem* GetSystem(int32_t index) const;
  CStaff* FindStaffById(uint32_t id) const;
  CSystem* FindSystemById(uint32_t id) const;
  // Each column's left barline, then its right one.
  CBarlineChunk* FindBarlineById(uint32_t id) const;

  // Tells every column its place.
  void RenumberBars();
  void LinkTimeSignatures() {}
  // Takes the grid down to one staff by one bar column; a grid that already
  // has that shape keeps it.
  void ResetToSingleCell(CEditTransaction* transaction);

  void SetCopyMark(bool value);
  // True when any staff or column holds a copy-marked object.
  bool TakeSelectionAsCopyMark();
  void Collect(CScoreObjectList& list);

  void WriteStaffIds(CZidWriter& writer) const;
  void WriteSystemIds(CZidWriter& writer) const;
  void SaveStaves(CZidWriter& writer, bool copyMarkedOnly) const;
  // The first column's left barline, then each column followed by its right
  // barline, so a shared barline is written once.
  void SaveSystems(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  uint32_t NewId();

  uint32_t* m_idCounter;
  CPart* m_part = nullptr;
  std::vector<std::unique_ptr<CStaff>> m_staves;
  std::vector<std::unique_ptr<CSystem>> m_systems;
};
