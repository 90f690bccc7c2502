#include "score/chunks/StoredMeasureChunk.h"

#include <algorithm>
#include <iterator>

#include "score/model/Tags.h"

bool CStoredMeasureChunk::IsStoredTag(uint32_t tag) {
  static const char kTags[][5] = {
      "ped^",
  };
  return std::any_of(std::begin(kTags), std::end(kTags), [tag](const char(&t)[5]) { return MakeTag(t) == tag; });
}

void CStoredMeasureChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                             std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CStoredMeasureChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureChunk::ReadPayload(reader, context);
  m_tail.Read(reader);
}

void CStoredMeasureChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  m_tail.Write(writer);
}
