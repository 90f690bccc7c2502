// Saving a score file: the exact inverse of loading it.

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

void CScore::WriteZid(CZidWriter& writer) const {
  writer.WriteU32(kZidMagic);
  writer.WriteU16(kZidCurrentVersion);
  SaveRecord(writer);
  // The reader never skips the score record by its length, so only the
  // records after it must fit theirs.
  writer.ForgetOverlongRecord();
  for (const auto& part : m_parts) part->Save(writer, false);
}

bool CScore::SaveZidFile(const std::string& path) const {
  CZidWriter writer(path);
  if (!writer.StreamToFile()) return false;
  WriteZid(writer);
  // A record longer than its length field can hold would make the file
  // unreadable from there on.
  if (writer.HasOverlongRecord()) return false;
  return writer.SaveFile();
}
