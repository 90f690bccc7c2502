/*
 * Handles the event chunks whose payload is a byte string: their file tail, text edits, pasting
 * and insertion. A text edit becomes a byte edit, which ends in ChangeData with a whole changed
 * record. The insert functions fill a fresh record, let InsertMidiChunk place the chunk and cast
 * the result to the concrete type.
 */
#include "notation/MetaEvChunk.h"

#include <algorithm>

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void CMidiDataChunk::ReadTail(CZidReader& reader) {
  const int count = reader.ReadU16();
  // The loop only appends, so bytes already held would otherwise stay in front of the ones read.
  m_data.bytes.clear();
  // A damaged length stops at the record's end.
  for (int i = 0; i < count && !reader.HasOverrun(); ++i) m_data.bytes.push_back(reader.ReadU8());
}

void CMidiDataChunk::WriteTail(CZidWriter& writer) const {
  // The length field has 16 bits, so longer data is cut to its first 65535 bytes. Without the cap,
  // 65536 bytes would be announced as length 0.
  const size_t count = std::min<size_t>(m_data.bytes.size(), 0xFFFF);
  writer.WriteU16(static_cast<uint16_t>(count));
  if (count > 0) writer.WriteBytes(m_data.bytes.data(), count);
}

void CMetaEvChunk::ChangeText(CEditTransaction& transaction, const std::string& text) {
  ChangeBytes(transaction, std::vector<uint8_t>(text.begin(), text.end()));
}

void CMetaEvChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                          const TPasteOptions* options, int32_t offset) const {
  (void)options;
  // Leaving before PasteCopy adds neither a chunk to the target nor an entry to the map.
  if (GetMetaKind() == kInstrumentName) return;
  // The paste reads the copy back from its map; the pointer is not needed here.
  (void)PasteCopy(target, transaction, map, offset, GetMetaKind());
}

void CSysExEvChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                           const TPasteOptions* options, int32_t offset) const {
  (void)options;
  // The paste reads the copy back from its map; the pointer is not needed here.
  (void)PasteCopy(target, transaction, map, offset, GetEventType());
}

CMetaEvChunk* InsertMetaEvChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t metaType,
                                int32_t time, const std::vector<uint8_t>& bytes) {
  // The voice keeps its default of -1, the track's instrument.
  TMidiChunkData values;
  values.type = metaType;
  values.time = time;
  values.bytes = bytes;
  return dynamic_cast<CMetaEvChunk*>(InsertMidiChunk(transaction, measure, id, tags::kMeta, values));
}

CMetaEvChunk* InsertMetaTextChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t metaType,
                                  int32_t time, const std::string& text) {
  return InsertMetaEvChunk(transaction, measure, id, metaType, time, std::vector<uint8_t>(text.begin(), text.end()));
}

CSysExEvChunk* InsertSysExChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t status,
                                int32_t time, const std::vector<uint8_t>& bytes) {
  TMidiChunkData values;
  values.type = status;
  values.time = time;
  values.bytes = bytes;
  return dynamic_cast<CSysExEvChunk*>(InsertMidiChunk(transaction, measure, id, MakeTag("sysx"), values));
}
