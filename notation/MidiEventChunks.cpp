#include "notation/MidiEventChunks.h"

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void CMidiValueChunk::CopyTo(CMeasure* target, CEditTransaction* transaction, CPasteAssociationsMap& map,
                             const TPasteOptions* options, int32_t offset) const {
  (void)options;
  (void)PasteCopy(target, transaction, map, offset, 0);
}

void CControlEvChunk::ReadTail(CZidReader& reader) {
  m_data.value1 = static_cast<int32_t>(reader.ReadU32());
  m_data.value2 = static_cast<int32_t>(reader.ReadU32());
}

void CControlEvChunk::WriteTail(CZidWriter& writer) const {
  writer.WriteU32(static_cast<uint32_t>(m_data.value1));
  writer.WriteU32(static_cast<uint32_t>(m_data.value2));
}

void CChanPressureChunk::ReadTail(CZidReader& reader) { m_data.value2 = static_cast<int32_t>(reader.ReadU32()); }

void CChanPressureChunk::WriteTail(CZidWriter& writer) const { writer.WriteU32(static_cast<uint32_t>(m_data.value2)); }

void CKeyPressureChunk::ReadTail(CZidReader& reader) {
  CChanPressureChunk::ReadTail(reader);
  m_data.value1 = static_cast<int32_t>(reader.ReadU32());
}

void CKeyPressureChunk::WriteTail(CZidWriter& writer) const {
  CChanPressureChunk::WriteTail(writer);
  writer.WriteU32(static_cast<uint32_t>(m_data.value1));
}

void CPitchBendChunk::ReadTail(CZidReader& reader) { m_data.value1 = static_cast<int32_t>(reader.ReadU32()); }

void CPitchBendChunk::WriteTail(CZidWriter& writer) const { writer.WriteU32(static_cast<uint32_t>(m_data.value1)); }

void CProgramChangeChunk::ChangeProgram(CEditTransaction* transaction, int32_t program) {
  ChangeValue1(transaction, program & 0xFF);
}

void CProgramChangeChunk::ReadTail(CZidReader& reader) { m_data.value1 = reader.ReadU8(); }

void CProgramChangeChunk::WriteTail(CZidWriter& writer) const { writer.WriteU8(static_cast<uint8_t>(m_data.value1)); }

CMidiChunk* CreateMidiValueChunk(uint32_t tag, uint32_t id) {
  if (tag == MakeTag("ctrl")) return new CControlEvChunk(id);
  if (tag == MakeTag("chpr")) return new CChanPressureChunk(id);
  if (tag == MakeTag("kepr")) return new CKeyPressureChunk(id);
  if (tag == MakeTag("bend")) return new CPitchBendChunk(id);
  if (tag == MakeTag("pchg")) return new CProgramChangeChunk(id);
  return nullptr;
}
