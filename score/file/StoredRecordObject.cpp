#include "score/file/StoredRecordObject.h"

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void CStoredRecordObject::ReadPayload(CZidReader& reader) {
  int n = reader.GetRecordEnd() - reader.GetPosition();
  if (n <= 0) return;
  m_payload.resize(static_cast<size_t>(n));
  reader.ReadBytes(m_payload.data(), n);
}

void CStoredRecordObject::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  if (copyMarkedOnly && !IsCopyMarked()) return;
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteBytes(m_payload.data(), m_payload.size());
  writer.EndRecord();
}
