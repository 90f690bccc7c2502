#include "notation/DurationChunk.h"

#include "score/chunks/VerticalEventChunk.h"

bool CDurationChunk::SetColumn(CVerticalEventChunk* column) {
  if (column == m_column) return column != nullptr;
  if (m_column) m_column->RemoveVoice(this);
  m_column = column;
  if (!column) {
    m_voice = -1;
    return false;
  }
  // The column finds the link set and takes the chunk.
  if (column->PlaceVoice(this, m_voice)) return true;
  m_column = nullptr;
  return false;
}

void CDurationChunk::RemoveFromColumn(bool deleteIt) {
  if (m_column) m_column->RemoveVoice(this);
  m_column = nullptr;
  m_voice = -1;
  if (deleteIt) delete this;
}

bool CDurationChunk::Delete(CEditTransaction* transaction, int32_t flag) {
  (void)transaction, (void)flag;
  RemoveFromColumn(true);
  return true;
}

void CDurationChunk::ReadPayload(CZidReader& reader) {
  CChunk::ReadPayload(reader);
  m_unread.Read(reader);
}

void CDurationChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  m_unread.Write(writer);
}
