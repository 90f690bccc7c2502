// The instrument-table block of the score record.
#include "instruments/templates/InstrumentTemplates.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

constexpr uint16_t kPercussionBit = 0x8000;
constexpr uint16_t kIndexMask = 0x7FFF;
// Files before this version carry four more bytes in each record.
constexpr uint16_t kFirstVersionWithoutOldField = 276;

}  // namespace

bool CInstrumentTemplates::ReadFromZid(CZidReader& reader) {
  int stored = reader.ReadU16();
  int16_t instrumentBank = reader.ReadI16();
  int kept = 0;
  for (int i = 0; i < stored && !reader.HasOverrun(); ++i) {
    TInstrumentTemplate r;
    uint16_t flagsAndIndex = reader.ReadU16();
    std::string name = reader.ReadStdString(kEncodingUtf8);
    std::string shortName = reader.ReadStdString(kEncodingUtf8);
    r.program = reader.ReadI16();
    if (reader.GetVersion() < kFirstVersionWithoutOldField) reader.Skip(4);
    r.transpose = reader.ReadI16();
    r.color = reader.ReadU32();
    r.percussion = (flagsAndIndex & kPercussionBit) ? 1 : 0;
    // Records past the capacity are read only to keep the stream in step, and
    // a record's number is its position whatever the file says.
    if (reader.HasOverrun() || kept >= kCapacity) continue;
    r.index = static_cast<int16_t>(kept);
    m_records[static_cast<size_t>(kept)] = r;
    m_count = static_cast<int16_t>(++kept);
    SetName(kept - 1, name);
    SetShortName(kept - 1, shortName);
  }
  m_count = static_cast<int16_t>(kept);
  m_instrumentBank = instrumentBank;
  return !reader.HasOverrun();
}

void CInstrumentTemplates::WriteToZid(CZidWriter& writer) const {
  writer.WriteU16(static_cast<uint16_t>(m_count));
  writer.WriteI16(m_instrumentBank);
  for (int i = 0; i < m_count; ++i) {
    const TInstrumentTemplate& r = GetRecord(i);
    uint16_t flagsAndIndex = static_cast<uint16_t>(r.index) & kIndexMask;
    if (r.percussion) flagsAndIndex |= kPercussionBit;
    writer.WriteU16(flagsAndIndex);
    writer.WriteStdString(GetName(i), kEncodingUtf8);
    writer.WriteStdString(GetInstrumentShortName(i), kEncodingUtf8);
    writer.WriteI16(r.program);
    writer.WriteI16(r.transpose);
    writer.WriteU32(r.color);
  }
}
