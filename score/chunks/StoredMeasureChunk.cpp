/*
 * Carries a record unchanged through load and save by splitting it between the base class and
 * m_tail.
 */
#include "score/chunks/StoredMeasureChunk.h"


#include "score/model/Tags.h"

bool CStoredMeasureChunk::IsStoredTag(uint32_t tag) {
  // Every measure chunk kind of the file has its own class now.
  (void)tag;
  return false;
}

void CStoredMeasureChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                             std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CStoredMeasureChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureChunk::ReadPayload(reader, context);
  // The base must read first, so that the tail starts right behind the position; WritePayload
  // relies on the same order.
  m_tail.Read(reader);
}

void CStoredMeasureChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  m_tail.Write(writer);
}
