#include "score/model/PercussionMaps.h"

#include <algorithm>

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

int TPercussionMaps::KindForLines(int lines) { return (std::max(lines, 1) - 1) % kKinds + 1; }

int TPercussionMaps::GetNote(int kind, int32_t position) const {
  const int32_t entry = position - kFirstPosition;
  if (kind < 1 || kind > kKinds || entry < 0 || entry >= kEntries) return 0;
  return Map(kind)[entry];
}

int32_t TPercussionMaps::FindPosition(int kind, int note) const {
  if (kind < 1 || kind > kKinds || note <= 0) return -1;
  const uint8_t* map = Map(kind);
  for (int32_t entry = 0; entry < kEntries; ++entry) {
    if (map[entry] == note) return kFirstPosition + entry;
  }
  return -1;
}
