#include "midi/MidiTempo.h"

#include "midi/Midi.h"
#include "notation/NoteValue.h"

CMidiTempo::~CMidiTempo() {
  if (m_ownerRoot && m_ownerRoot->GetTempoEvent() == this) m_ownerRoot->ForgetTempoEvent();
}

void CMidiTempo::SetBeatsPerMinute(int32_t quartersPerMinute) {
  m_microseconds = quartersPerMinute > 0 ? 60000000 / quartersPerMinute : 0;
}

int32_t DurationToTicks(int32_t noteValue, int32_t dots, int32_t n) {
  return static_cast<int32_t>(static_cast<int64_t>(n) * NoteValueTicks(noteValue, dots) / NoteValueTicks(4, 0));
}
