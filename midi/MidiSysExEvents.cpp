/*
 * Carries system messages as raw bytes between track events, byte buffers and score chunks. A
 * system-exclusive event holds data alone; the other system messages split off their first byte as
 * the type and put it back in front whenever the bytes leave the event. Undoable edits go through
 * the score when the event has a twin there, and otherwise act on the event itself.
 */
#include "midi/MidiSysExEvents.h"

#include <climits>
#include <memory>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiEventInsert.h"
#include "midi/MidiEventRedirects.h"
#include "midi/MidiUndoSupport.h"
#include "notation/MetaEvChunk.h"

namespace {

// Data too long for a 32-bit count is refused before anything is written. Three data bytes with
// lead F0 give F0, the length 3, then the bytes.
bool WriteSystem(CMidiByteBuffer& buffer, uint8_t lead, const std::vector<uint8_t>& bytes) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  const auto count = static_cast<int32_t>(bytes.size());
  return buffer.WriteByte(lead) && buffer.WriteVarLen(count) && buffer.Write(count, bytes.data());
}

}  // namespace

std::unique_ptr<CMidiTrackEvent> CMidiSysExEvent::Clone() const {
  auto copy = std::make_unique<CMidiSysExEvent>(GetId());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->m_data = m_data;
  return copy;
}

bool CMidiSysExEvent::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  return WriteSystem(buffer, 0xF0, m_data);
}

bool CMidiSysExEvent::ReadData(int32_t length, CMidiByteBuffer& reader) {
  // Checked before the resize, so a bad length neither allocates memory nor changes the data
  // already held.
  if (length < 0 || reader.GetRemaining() < length) return false;
  m_data.resize(static_cast<size_t>(length));
  return reader.Read(length, m_data.data());
}

// F2 10 20 becomes type F2 with data 10 20. Empty input clears the data but leaves the type as it
// was.
void CMidiSysExEvent::TakeTypeAndData(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    m_data.clear();
    return;
  }
  m_type = bytes.front();
  OrderKeyChanged();
  m_data.assign(bytes.begin() + 1, bytes.end());
}

void CMidiSysExEvent::SetDataUndoable(CEditTransaction& transaction, const std::vector<uint8_t>& bytes) {
  if (bytes == m_data) return;
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    // The chunk keeps the bytes as the event writes them.
    m_data = bytes;
    // The data is set first because GetDataBytes reads it, adding the type byte for a system
    // message.
    chunk->ChangeBytes(transaction, GetDataBytes());
    return;
  }
  RecordOrApply<COpMidiSysExChg>(
      transaction, this, [&] { m_data = bytes; }, bytes);
}

void CMidiSysExEvent::DeleteUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  // When the deletion went through the score twin, the event must not be deleted a second time by
  // the base class.
  if (DeleteScoreTwin(*this, transaction)) return;
  CMidiTrackEvent::DeleteUndoable(transaction);
}

CMidiTrackEvent* CMidiSysExEvent::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  const bool common = GetStatusField() == kMidiSysCommon;
  if (TScoreInsert at; ScoreInsertPlace(transaction, measure, nullptr, tick, at)) {
    // The chunk takes the bytes with the type byte in front; the direct insert below passes the
    // type separately and then sets the data alone.
    return ChunkEvent<CMidiSysExEvent>(InsertSysExChunk(transaction, at.measure, at.id,
                                                        common ? kMidiSysCommon : kMidiSysEx, at.time, GetDataBytes()));
  }
  auto* copy = InsertEventUndoable<CMidiSysExEvent>(transaction, measure, tick, GetStatusField(), common ? m_type : 0);
  if (copy) copy->SetDataUndoable(transaction, m_data);
  return copy;
}

std::unique_ptr<CMidiTrackEvent> CMidiSysCommon::Clone() const {
  auto copy = std::make_unique<CMidiSysCommon>(GetId(), GetTypeByte());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->SetData(GetData());
  return copy;
}

bool CMidiSysCommon::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  // The type byte counts in the length: type F2 with data 10 20 is written as F7, the length 3, F2
  // 10 20.
  return WriteSystem(buffer, 0xF7, GetDataBytes());
}

bool CMidiSysCommon::ReadData(int32_t length, CMidiByteBuffer& reader) {
  if (length < 0 || reader.GetRemaining() < length) return false;
  // Read into a local buffer, so a failed read leaves type and data untouched.
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!reader.Read(length, bytes.data())) return false;
  TakeTypeAndData(bytes);
  return true;
}

std::vector<uint8_t> CMidiSysCommon::GetDataBytes() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(GetData().size() + 1);
  bytes.push_back(static_cast<uint8_t>(GetTypeByte()));
  bytes.insert(bytes.end(), GetData().begin(), GetData().end());
  return bytes;
}

void CMidiSysCommon::SetDataBytes(const std::vector<uint8_t>& bytes) { TakeTypeAndData(bytes); }
