#include "notation/ArpeggioChunk.h"

void CArpeggioChunk::ReadPayload(CZidReader& reader) {
  CChunk::ReadPayload(reader);
  m_unread.Read(reader);
}

void CArpeggioChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  m_unread.Write(writer);
}
