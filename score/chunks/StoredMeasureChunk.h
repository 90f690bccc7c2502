#pragma once
// A chunk of a measure whose own class is not built yet (texts, guitar
// chords, MIDI events other than meta events, ...): it reads the
// measure-chunk part of its record, keeps the rest of the payload as read and
// writes both back, so that the measure keeps it in its place through a load,
// a save and a clone. It draws nothing.

#include <cstdint>
#include <vector>

#include "score/chunks/MeasureChunk.h"
#include "score/file/UnreadPayload.h"

class CStoredMeasureChunk : public CMeasureChunk {
 public:
  CStoredMeasureChunk(uint32_t id, uint32_t tag) : CMeasureChunk(id, tag) {}

  // True for the measure-chunk tags whose records such a chunk stands for.
  static bool IsStoredTag(uint32_t tag);

  const std::vector<uint8_t>& GetTail() const { return m_tail.GetBytes(); }
  // The payload after the measure-chunk part, for chunks made in memory.
  void SetTail(std::vector<uint8_t> bytes) { m_tail.SetBytes(std::move(bytes)); }

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  TUnreadPayload m_tail;
};
