/*
 * Saves the bytes kept at loading inside a record begun with the object's current tag and id.
 */
#include "score/file/StoredRecordObject.h"

#include "score/file/ZidWriter.h"

void CStoredRecordObject::ReadPayload(CZidReader& reader) { m_payload.Read(reader); }

void CStoredRecordObject::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  if (copyMarkedOnly && !IsCopyMarked()) return;
  writer.BeginRecord(GetTag(), GetId());
  m_payload.Write(writer);
  writer.EndRecord();
}
