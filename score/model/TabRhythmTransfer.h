#pragma once
// Carrying the rhythm of a staff of notes to the tablature staff under it:
// the columns of both are matched by pitch class, and the matched tablature
// chords take the voices, note values, beams and tuplets of their partners.
// One object serves one pair of staves.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "score/model/ColumnRecord.h"

class CBeamChunkData;
class CMeasure;
class CStaff;
class CTupletChunkData;

class TTabRhythmTransfer {
 public:
  using TRecords = std::vector<TColumnRecord>;

  // False when the staves do not carry the same notes; nothing changes then.
  [[nodiscard]] bool Transfer(CStaff& tablature, CStaff& upper);

  // Links the two records as partners when their pitch classes agree.
  static bool ColumnsMatch(TColumnRecord& tablature, TColumnRecord& upper);
  // Whether enough columns of the two measures pair up, allowing one column
  // of the longer measure to be skipped from each end.
  static bool MeasuresMatch(TRecords& tablature, TRecords& upper);
  // Collects the records of both staves; true when more than half of the
  // tablature staff's measures match.
  bool StavesMatch(const CStaff& tablature, const CStaff& upper);
  void TransferMeasure(CMeasure& tablature, CMeasure& upper, size_t index);

  const std::vector<TRecords>& GetTablatureRecords() const { return m_tablature; }

 private:
  std::vector<TRecords> m_tablature;
  std::vector<TRecords> m_upper;
  std::map<uint32_t, CBeamChunkData*> m_beams;
  std::map<uint32_t, CTupletChunkData*> m_tuplets;
};
