// Saving a score file: the exact inverse of loading it.

#include "score/file/ScoreSave.h"

#include <cstdio>
#include <vector>

#include "platform/strings/StringTable.h"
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

namespace {

constexpr long kStringCannotCreateFile = 9168;
constexpr long kStringOverlongRecord = 9169;
constexpr long kStringWriteFailed = 9170;

std::string FormatOverlongRecord(const CZidWriter::TOverlongRecord& record) {
  std::string tag;
  for (int shift = 24; shift >= 0; shift -= 8) tag += static_cast<char>((record.tag >> shift) & 0xFF);
  const std::string format = LoadString(kStringOverlongRecord);
  std::vector<char> text(format.size() + tag.size() + 64);
  std::snprintf(text.data(), text.size(), format.c_str(), tag.c_str(), static_cast<unsigned>(record.id),
                static_cast<unsigned>(record.length), static_cast<unsigned>(CZidWriter::kMaxRecordLength));
  return text.data();
}

}  // namespace

bool SaveScoreFile(const CScore& score, const std::string& path, std::string& why) {
  CZidWriter writer(path);
  if (!writer.StreamToFile()) {
    why = LoadString(kStringCannotCreateFile);
    return false;
  }
  score.WriteZid(writer);
  // A record longer than its length field can hold would make the file
  // unreadable from there on.
  if (writer.HasOverlongRecord()) {
    why = FormatOverlongRecord(writer.GetOverlongRecord());
    return false;
  }
  if (writer.SaveFile()) return true;
  why = LoadString(kStringWriteFailed);
  return false;
}

bool CScore::SaveZidFile(const std::string& path) const {
  std::string why;
  return SaveScoreFile(*this, path, why);
}
