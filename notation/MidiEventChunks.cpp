/*
 * Implements the event chunks that carry one or two numbers instead of bytes. All of them share
 * the value1 and value2 fields of TMidiChunkData, and each kind decides which field it uses and
 * how it is stored. Edits build on the base class's ChangeValue1, ChangeValue2 and MoveTo, while
 * the insert functions pack their arguments with Values and pass them to InsertMidiChunk. ReadTail
 * and WriteTail of a kind must keep the same order and widths.
 */
#include "notation/MidiEventChunks.h"

#include "midi/MidiBuilder.h"
#include "midi/MidiControlEvent.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void CMidiValueChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                             const TPasteOptions* options, int32_t offset) const {
  (void)options;
  // The paste reads the copy back from its map; the pointer is not needed here.
  (void)PasteCopy(target, transaction, map, offset, 0);
}

void CControlEvChunk::SetData(const TMidiChunkData& data) {
  // The incoming record may carry tag 0, as those built by Values do, so the chunk's own tag is
  // put back after the copy.
  const uint32_t tag = m_data.tag;
  m_data = data;
  m_data.tag = tag;
  // The refreshed event stays in the twin measure; no pointer to it is kept here.
  if (GetFirstEvent()) (void)RefreshFromScore(GetFirstEvent());
}

// The index is ignored because the chunk stands for exactly one event. Setting the value it
// already has changes nothing, since ChangeValue2 returns early.
void CControlEvChunk::SetEventValue(CEditTransaction& transaction, int32_t i, int32_t value) {
  (void)i;
  ChangeValue2(transaction, value);
}

void CControlEvChunk::MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) {
  (void)i;
  MoveTo(transaction, bar, time);
}

void CControlEvChunk::ReadTail(CZidReader& reader) {
  // The 32-bit pattern is kept both ways, so a negative number survives: -1 is written as
  // 0xFFFFFFFF and read back as -1.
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
  // The base class takes the pressure first, and the key follows it. Swapping the two calls would
  // exchange key and pressure in stored scores.
  CChanPressureChunk::ReadTail(reader);
  m_data.value1 = static_cast<int32_t>(reader.ReadU32());
}

void CKeyPressureChunk::WriteTail(CZidWriter& writer) const {
  CChanPressureChunk::WriteTail(writer);
  writer.WriteU32(static_cast<uint32_t>(m_data.value1));
}

void CPitchBendChunk::ReadTail(CZidReader& reader) { m_data.value1 = static_cast<int32_t>(reader.ReadU32()); }

void CPitchBendChunk::WriteTail(CZidWriter& writer) const { writer.WriteU32(static_cast<uint32_t>(m_data.value1)); }

void CProgramChangeChunk::ChangeProgram(CEditTransaction& transaction, int32_t program) {
  // The mask comes before the comparison in ChangeValue1: 300 becomes 44, so a chunk already
  // holding 44 is left unchanged.
  ChangeValue1(transaction, program & 0xFF);
}

void CProgramChangeChunk::ReadTail(CZidReader& reader) { m_data.value1 = reader.ReadU8(); }

// One byte is enough here because ChangeProgram and InsertProgramChangeChunk both mask the program
// to 0 to 255.
void CProgramChangeChunk::WriteTail(CZidWriter& writer) const { writer.WriteU8(static_cast<uint8_t>(m_data.value1)); }

// The caller owns the new chunk, which is not yet in a measure and has its values at their
// defaults.
std::unique_ptr<CMidiChunk> CreateMidiValueChunk(uint32_t tag, uint32_t id) {
  if (tag == MakeTag("ctrl")) return std::make_unique<CControlEvChunk>(id);
  if (tag == MakeTag("chpr")) return std::make_unique<CChanPressureChunk>(id);
  if (tag == MakeTag("kepr")) return std::make_unique<CKeyPressureChunk>(id);
  if (tag == MakeTag("bend")) return std::make_unique<CPitchBendChunk>(id);
  if (tag == MakeTag("pchg")) return std::make_unique<CProgramChangeChunk>(id);
  return nullptr;
}

namespace {

// Leaves tag and type at 0 and the bytes empty; the kind of chunk is chosen by the tag passed to
// InsertMidiChunk.
TMidiChunkData Values(int32_t time, int32_t voice, int32_t value1, int32_t value2) {
  TMidiChunkData values;
  values.time = time;
  values.voice = voice;
  values.value1 = value1;
  values.value2 = value2;
  return values;
}

}  // namespace

CControlEvChunk* InsertControlEvent(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t time,
                                    int32_t voice, int32_t controller, int32_t value) {
  return dynamic_cast<CControlEvChunk*>(
      InsertMidiChunk(transaction, measure, id, MakeTag("ctrl"), Values(time, voice, controller, value)));
}

CChanPressureChunk* InsertChanPressureChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id,
                                            int32_t time, int32_t voice, int32_t pressure) {
  // Pressure goes into value2 and value1 stays 0, because the key pressure chunk inherits this
  // layout and keeps its key in value1.
  return dynamic_cast<CChanPressureChunk*>(
      InsertMidiChunk(transaction, measure, id, MakeTag("chpr"), Values(time, voice, 0, pressure)));
}

CKeyPressureChunk* InsertKeyPressureChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t time,
                                          int32_t voice, int32_t pressure, int32_t key) {
  // Pressure and key change places here: the parameters list pressure first, but Values expects
  // value1, the key, before value2.
  return dynamic_cast<CKeyPressureChunk*>(
      InsertMidiChunk(transaction, measure, id, MakeTag("kepr"), Values(time, voice, key, pressure)));
}

CPitchBendChunk* InsertPitchBendChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t time,
                                      int32_t voice, int32_t bend) {
  return dynamic_cast<CPitchBendChunk*>(
      InsertMidiChunk(transaction, measure, id, MakeTag("bend"), Values(time, voice, bend, 0)));
}

CProgramChangeChunk* InsertProgramChangeChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id,
                                              int32_t time, int32_t voice, int32_t program) {
  // Masked as in ChangeProgram, so the program in memory equals the byte that WriteTail stores.
  return dynamic_cast<CProgramChangeChunk*>(
      InsertMidiChunk(transaction, measure, id, MakeTag("pchg"), Values(time, voice, program & 0xFF, 0)));
}
