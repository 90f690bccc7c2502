#pragma once
// The start ('xxx[') or end ('xxx]') marker of a span in a measure.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "score/file/UnreadPayload.h"
#include "score/chunks/MeasureChunk.h"

class CLongChunkEnd : public CMeasureChunk {
 public:
  CLongChunkEnd(uint32_t id, uint32_t tag) : CMeasureChunk(id, tag) {}

  // True for a marker tag (a span kind followed by '[' or ']').
  static bool IsMarkerTag(uint32_t tag);
  // The span is known by its id (entry 1 of the stored references) until the
  // span kinds link their markers.
  void SetStoredSpanId(uint32_t id);
  uint32_t GetStoredSpanId() const { return StoredId(kSpanList); }
  // The markers of octave lines, crescendo words, hairpins, slurs and tuplets
  // belong to a voice of their span.
  bool AppliesVoiceTest() const;
  // Copy mark: whether the span's voice is one of the listed voices.
  void MarkForVoices(const int32_t* voices, int32_t count);

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  static constexpr size_t kSpanList = 1;
  TUnreadPayload m_unread;
};
