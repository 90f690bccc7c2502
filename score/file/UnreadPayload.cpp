/*
 * Moves the unread rest of a record into a byte vector and out again.
 */
#include "score/file/UnreadPayload.h"

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void TUnreadPayload::Read(CZidReader& reader) {
  const int32_t n = reader.GetRecordEnd() - reader.GetPosition();
  // Cleared before the early return, so an empty rest drops earlier bytes.
  m_bytes.clear();
  if (n <= 0) return;
  m_bytes.resize(static_cast<size_t>(n));
  reader.ReadBytes(m_bytes.data(), n);
}

void TUnreadPayload::Write(CZidWriter& writer) const { writer.WriteBytes(m_bytes.data(), m_bytes.size()); }
