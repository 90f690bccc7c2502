// The 'scor' record: the score's own fields and the blocks it keeps for the
// document (instrument table, text styles, options, palette), in every file
// version from 512 on.

#include "app/document/PaletteState.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidLoadContext.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// The pan and volume that a percussion instrument starts with.
constexpr uint32_t kDefaultPercussionPan = 64;
constexpr uint32_t kDefaultPercussionVolume = 100;

// Leaves the reader overrun, so the loader sees a damaged record.
void MarkDamaged(CZidReader& reader) {
  reader.SetPosition(reader.GetLength());
  reader.ReadU8();
}

}  // namespace

void CScore::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  const int version = reader.GetVersion();
  m_title = reader.ReadStdString(kEncodingUtf8);
  m_composer = reader.ReadStdString(kEncodingUtf8);
  m_tempoNoteValue = reader.ReadU16();
  m_tempoDots = reader.ReadU8();
  m_tempoBeatsPerMinute = reader.ReadU16();
  if (!m_instruments.ReadFromZid(reader) || !m_textStyles.ReadFromZid(reader)) return MarkDamaged(reader);
  // Without the document's options the two lists are still read, and dropped.
  IPropertiesOwner none;
  IPropertiesOwner* properties = GetDocumentProperties();
  if (!(properties ? *properties : none).ReadPropertySets(reader)) return MarkDamaged(reader);
  if (version >= 581) {
    CPaletteState unused;
    (m_document ? m_document->GetPaletteState() : unused).Read(reader);
  }
  m_drumTrack.ReadZid(reader);
  if (version >= 513) m_storedDrumPartId = reader.ReadU32();
  if (version < 576) {
    reader.ReadBytes(context.defaultPercussionMaps.Map(5), TPercussionMaps::kEntries);
  }
  if (version >= 528) {
    for (int i = 0; i < kChannelTableSize; ++i) {
      m_channelTableA[static_cast<size_t>(i)] = reader.ReadU16();
      m_channelTableB[static_cast<size_t>(i)] = reader.ReadU16();
    }
  }
  if (version >= 525) {
    const uint32_t pan = reader.ReadU32();
    const uint32_t volume = reader.ReadU32();
    if (!reader.HasOverrun()) {
      m_readPercussionPan = static_cast<int32_t>(pan);
      m_readPercussionVolume = static_cast<int32_t>(volume);
    }
  }
  if (version >= 516) m_recognizedLayout = reader.ReadU8() != 0 ? 1 : 0;
}

void CScore::SaveRecord(CZidWriter& writer) const {
  writer.BeginRecord(GetTag(), GetId());
  std::vector<uint32_t> partIds;
  for (const auto& part : m_parts) partIds.push_back(part->GetId());
  writer.WriteIdVector(partIds);
  writer.WriteStdString(m_title, kEncodingUtf8);
  writer.WriteStdString(m_composer, kEncodingUtf8);
  writer.WriteU16(static_cast<uint16_t>(m_tempoNoteValue));
  writer.WriteU8(static_cast<uint8_t>(m_tempoDots));
  writer.WriteU16(static_cast<uint16_t>(m_tempoBeatsPerMinute));
  m_instruments.WriteToZid(writer);
  m_textStyles.WriteToZid(writer);
  const IPropertiesOwner none;
  const IPropertiesOwner* properties = GetDocumentProperties();
  (properties ? *properties : none).WritePropertySets(writer);
  if (m_document) {
    m_document->GetPaletteState().Write(writer);
  } else {
    CPaletteState().Write(writer);
  }
  m_drumTrack.WriteZid(writer);
  writer.WriteU32(m_drumPart ? m_drumPart->GetId() : 0);
  for (int i = 0; i < kChannelTableSize; ++i) {
    writer.WriteU16(static_cast<uint16_t>(m_channelTableA[static_cast<size_t>(i)]));
    writer.WriteU16(static_cast<uint16_t>(m_channelTableB[static_cast<size_t>(i)]));
  }
  // A document that never made its percussion instrument stores what the
  // instrument starts with.
  const CMidiInstrument* percussion =
      m_document ? m_document->GetInstrumentSet().FindPercussionInstrument() : nullptr;
  writer.WriteU32(percussion ? static_cast<uint32_t>(percussion->GetPan()) : kDefaultPercussionPan);
  writer.WriteU32(percussion ? static_cast<uint32_t>(percussion->GetVolume()) : kDefaultPercussionVolume);
  writer.WriteU8(m_recognizedLayout);
  writer.EndRecord();
}
