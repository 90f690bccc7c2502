#pragma once
// The base of the MIDI event chunks of a measure: each carries a copy of its
// MIDI event, whose type value a lookup can compare with a key.

#include <cstdint>
#include <vector>

#include "score/file/UnreadPayload.h"
#include "score/chunks/MeasureChunk.h"

class CMidiChunk : public CMeasureChunk {
 public:
  // No event type known.
  static constexpr int32_t kNoType = -1;

  CMidiChunk(uint32_t id, uint32_t tag) : CMeasureChunk(id, tag) {}

  int32_t GetEventType() const { return m_eventType; }
  void SetEventType(int32_t type) { m_eventType = type; }

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  int32_t m_eventType = kNoType;
  TUnreadPayload m_unread;
};
