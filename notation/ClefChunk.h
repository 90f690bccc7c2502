#pragma once
// A clef ('clef') in a measure's chunk list, with the measures and time
// columns that it governs.

#include <cstdint>
#include <vector>

#include "notation/MeasureRoleList.h"
#include "notation/UnreadPayload.h"
#include "score/chunks/MeasureChunk.h"

class CVeBaseChunk;

class CClefChunk : public CMeasureChunk {
 public:
  static constexpr int32_t kTreble = 1;
  static constexpr int32_t kBass = 2;
  static constexpr int32_t kPercussion = 10;
  static constexpr int32_t kTablature = 11;
  // Roles of a referring measure.
  static constexpr int kRoleStart = 0;
  static constexpr int kRoleEnd = 1;

  explicit CClefChunk(uint32_t id, int32_t kind = kTreble);
  // The measures and columns that refer to the clef forget it.
  ~CClefChunk() override;

  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  // MIDI pitches of the tablature strings, index 0 the lowest line.
  void SetStringPitches(std::vector<int32_t> pitches) { m_stringPitches = std::move(pitches); }
  // From the clef's own list; beyond it, the default tuning of the owning
  // measure's line count.
  int32_t GetTabStringPitch(int32_t index) const;

  void RegisterMeasure(CMeasure* measure, int role);
  void UnregisterMeasure(const CMeasure* measure, int role);
  const std::vector<CMeasure*>& GetMeasures(int role) const;
  void AddColumn(CVeBaseChunk* column);
  void RemoveColumn(const CVeBaseChunk* column);
  const std::vector<CVeBaseChunk*>& GetColumns() const { return m_columns; }

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void ReadPayload(CZidReader& reader) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  int32_t m_kind;
  std::vector<int32_t> m_stringPitches;
  TMeasureRoleList m_roles[2];
  std::vector<CVeBaseChunk*> m_columns;
  TUnreadPayload m_unread;
};
