#pragma once
// A tempo event, and beats of a note value as quarter notes.

#include <cstdint>

#include "midi/MidiMetaEvents.h"

class CMidiTempo : public CMidiMetaEvent {
 public:
  explicit CMidiTempo(uint32_t id) : CMidiMetaEvent(id, kMidiMetaTempo) {}
  // The root whose own tempo event this is lets go of it.
  ~CMidiTempo() override;

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  // In the first track's measure of the bar.
  bool AttachToMeasure(CMidiMeasure* measure) override;
  bool DetachFromMeasure(CMidiMeasure* measure, bool destroy) override;
  int GetMessageCount() const override { return 1; }
  // 137 in the top byte, the microseconds below; a negative index answers
  // the tempo in force before this event.
  uint32_t GetShortMessage(int index) const override;
  // Three bytes: a tempo slower than they hold is written as the slowest.
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;

  // Stores 60000000 / q microseconds per quarter note, 0 for q of 0 or less.
  void SetBeatsPerMinute(int32_t quartersPerMinute);
  int32_t GetBpm() const;
  void SetTempoUndoable(CEditTransaction& transaction, int32_t microseconds);
  // Column 5: beats per minute.
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  int32_t GetMicrosecondsPerQuarter() const { return m_microseconds; }
  void SetMicrosecondsPerQuarter(int32_t microseconds) { m_microseconds = microseconds; }
  void SetOwnerRoot(CMidi* root) { m_ownerRoot = root; }

 private:
  int32_t m_microseconds = 500000;
  CMidi* m_ownerRoot = nullptr;
};

// A new tempo event at a tick of a measure, in one step.
CMidiTempo* InsertTempoEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                             int32_t microseconds);

// Quarters per minute from microseconds per quarter and back; 0 for a value
// of 0 or less.
int32_t TempoToBpm(int32_t value);

// n beats (or ticks) of a note value as quarter notes (or quarter ticks).
int32_t DurationToTicks(int32_t noteValue, int32_t dots, int32_t n);
// The inverse: quarter notes per minute as beats of the note value; 0 for a
// note value the program does not know.
int32_t TicksToDuration(int32_t quarters, int32_t noteValue, int32_t dots);
