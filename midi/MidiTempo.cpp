/*
 * Holds a tempo as microseconds per quarter note and turns it into beats per minute, a short
 * message and the three data bytes of a tempo event. Attaching puts the event in the first track's
 * measure, whichever track was named. An edit goes to the score's tempo mark if the event has one,
 * otherwise to the stored value. The functions at the end convert between beats of a note value
 * and quarters.
 */
#include "midi/MidiTempo.h"

#include <algorithm>

#include "editing/undo/MidiMetaOperations.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/Midi.h"
#include "midi/MidiUndoSupport.h"
#include "notation/NoteValue.h"
#include "score/chunks/TempoChange.h"
#include "score/model/ScoreSyncObject.h"

CMidiTempo::~CMidiTempo() {
  if (m_ownerRoot && m_ownerRoot->GetTempoEvent() == this) m_ownerRoot->ForgetTempoEvent();
}

namespace {

constexpr int32_t kLargestTempo = 0xFFFFFF;

}  // namespace

// One division serves both directions: 100 quarters a minute give 600000 microseconds, and 600000
// give 100. It truncates, so 700000 gives 85.
int32_t TempoToBpm(int32_t value) { return value > 0 ? 60000000 / value : 0; }

void CMidiTempo::SetBeatsPerMinute(int32_t quartersPerMinute) { m_microseconds = TempoToBpm(quartersPerMinute); }

int32_t CMidiTempo::GetBpm() const { return TempoToBpm(m_microseconds); }

std::unique_ptr<CMidiTrackEvent> CMidiTempo::Clone() const {
  auto copy = std::make_unique<CMidiTempo>(GetId());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->m_microseconds = m_microseconds;
  return copy;
}

bool CMidiTempo::AttachToMeasure(CMidiMeasure* measure) {
  return CMidiMetaEvent::AttachToMeasure(FirstTrackMeasure(measure));
}

bool CMidiTempo::DetachFromMeasure(CMidiMeasure* measure, bool destroy) {
  return CMidiMetaEvent::DetachFromMeasure(measure == GetMeasure() ? measure : FirstTrackMeasure(measure), destroy);
}

uint32_t CMidiTempo::GetShortMessage(int index) const {
  if (index < 0) {
    // Index 1 makes the earlier event answer for itself instead of searching further; with no
    // earlier one, this event's own tempo is given.
    if (const CMidiMetaEvent* before = FindPreviousOfType()) return before->GetShortMessage(1);
  }
  return 137u << 24 | (static_cast<uint32_t>(m_microseconds) & 0xFFFFFF);
}

bool CMidiTempo::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  const auto value = static_cast<uint32_t>(std::clamp(m_microseconds, 0, kLargestTempo));
  // High byte first, as ReadData expects: 500000 goes out as 07 A1 20.
  const uint8_t bytes[3] = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value)};
  return WriteMeta(buffer, bytes, 3);
}

bool CMidiTempo::ReadData(int32_t length, CMidiByteBuffer& reader) {
  uint8_t bytes[3];
  if (length < 3 || !reader.Read(3, bytes)) return false;
  m_microseconds = int32_t{bytes[0]} << 16 | int32_t{bytes[1]} << 8 | int32_t{bytes[2]};
  return true;
}

void CMidiTempo::SetTempoUndoable(CEditTransaction& transaction, int32_t microseconds) {
  if (microseconds == m_microseconds) return;
  if (auto* mark = dynamic_cast<ITempoChange*>(GetScoreObject())) {
    constexpr int32_t kPerMinute = 60000000;
    // The mark takes whole quarters per minute, so 700000 microseconds reach it as 85.
    mark->SetTempo(transaction, microseconds > 0 ? kPerMinute / microseconds : 0);
    return;
  }
  RecordOrApply<COpMidiTempoChg>(transaction, this, [&] { m_microseconds = microseconds; }, microseconds);
}

int32_t DurationToTicks(int32_t noteValue, int32_t dots, int32_t n) {
  return static_cast<int32_t>(static_cast<int64_t>(n) * NoteValueTicks(noteValue, dots) / NoteValueTicks(4, 0));
}

int32_t TicksToDuration(int32_t quarters, int32_t noteValue, int32_t dots) {
  const int64_t unit = NoteValueTicks(noteValue, dots);
  if (unit <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(quarters) * NoteValueTicks(4, 0) / unit);
}
