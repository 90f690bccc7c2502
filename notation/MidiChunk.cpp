#include "notation/MidiChunk.h"

void CMidiChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                    std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CMidiChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureChunk::ReadPayload(reader, context);
  m_unread.Read(reader);
}

void CMidiChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  m_unread.Write(writer);
}
