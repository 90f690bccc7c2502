#include "notation/All8ChunkData.h"

#include <algorithm>

#include "notation/SpanAnchors.h"
#include "notation/StemChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

CAll8ChunkData::~CAll8ChunkData() {
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->RemoveOctaveLine(this);
}

void CAll8ChunkData::RegisterChord(CStemChunk* chord) {
  if (chord && std::find(m_chords.begin(), m_chords.end(), chord) == m_chords.end()) m_chords.push_back(chord);
}

void CAll8ChunkData::UnregisterChord(const CStemChunk* chord) { std::erase(m_chords, chord); }

void CAll8ChunkData::SetVoice(int32_t voice) { m_voice = SoundSpanVoice(voice); }

bool CAll8ChunkData::DeleteUndoable(CEditTransaction* transaction, int32_t flag) {
  (void)flag;
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->RemoveOctaveLine(this);
  DeleteFromStaff(transaction);
  return true;
}

void CAll8ChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  m_kind = reader.ReadU16();
  SetVoice(static_cast<int8_t>(reader.ReadU8()));
  m_basePitch = reader.ReadI32();
}

void CAll8ChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  writer.WriteU16(static_cast<uint16_t>(m_kind));
  writer.WriteU8(static_cast<uint8_t>(m_voice));
  writer.WriteI32(m_basePitch);
}

CAll8ChunkData* CreateOctaveLineSpan(CEditTransaction* transaction, CMeasure* startMeasure, int32_t startPosition,
                                     CMeasure* endMeasure, int32_t endPosition, int32_t kind) {
  return dynamic_cast<CAll8ChunkData*>(CreateMarkedSpan(transaction, CAll8ChunkData::kTag, kind, startMeasure,
                                                        startPosition, endMeasure, endPosition));
}
