/*
 * Reads and writes the drum track as part of a score file, as a 16-bit count followed by first
 * measure, last measure and name per entry. The reader also takes the older form with a single
 * name.
 */
#include "instruments/drums/DrumTrackSettings.h"

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

// A track made up of silences alone counts as having nothing to play.
bool TDrumTrackSettings::IsValid() const {
  for (const TDrumTrackEntry& e : m_entries) {
    if (!e.name.empty()) return true;
  }
  return false;
}

void TDrumTrackSettings::ReadFromZid(CZidReader& reader) {
  Reset();
  if (reader.GetVersion() <= 295) {
    std::string name = reader.ReadStdString(kEncodingUtf8);
    if (!name.empty()) m_entries.push_back({1, kToTheEnd, std::move(name)});
    return;
  }
  const int count = reader.ReadU16();
  for (int i = 0; i < count && !reader.HasOverrun(); ++i) {
    TDrumTrackEntry entry;
    entry.first = reader.ReadU32();
    entry.last = reader.ReadU32();
    entry.name = reader.ReadStdString(kEncodingUtf8);
    // An entry cut off by the end of the data is dropped, while those read before it stay.
    if (!reader.HasOverrun()) m_entries.push_back(std::move(entry));
  }
}

void TDrumTrackSettings::WriteToZid(CZidWriter& writer) const {
  writer.WriteU16(static_cast<uint16_t>(m_entries.size()));
  for (const TDrumTrackEntry& e : m_entries) {
    writer.WriteU32(e.first);
    writer.WriteU32(e.last);
    writer.WriteStdString(e.name, kEncodingUtf8);
  }
}
