#include "score/model/PercussionMaps.h"

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void TPercussionMaps::Read(CZidReader& reader) {
  if (reader.GetVersion() > 575) {
    reader.ReadBytes(bytes.data(), static_cast<int>(bytes.size()));
  } else {
    reader.ReadBytes(Map(5), kEntries);
  }
}

void TPercussionMaps::Write(CZidWriter& writer) const {
  writer.WriteBytes(bytes.data(), bytes.size());
}
