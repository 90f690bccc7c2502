#include "midi/MidiTrack.h"

#include "midi/MidiPart.h"

CMidiTrack::CMidiTrack(uint32_t id, CMidiPart* part) : CMidiRangeSelectionObject(id), m_part(part) {}

CMidiMeasure* CMidiTrack::FindMeasureById(uint32_t id) const {
  (void)id;
  return nullptr;
}

void CMidiTrack::AddNoteInstrumentUse(CMidiInstrument* instrument) { ++m_noteInstrumentUses[instrument]; }

void CMidiTrack::ReleaseNoteInstrumentUse(CMidiInstrument* instrument) {
  auto it = m_noteInstrumentUses.find(instrument);
  if (it == m_noteInstrumentUses.end()) return;
  if (--it->second <= 0) m_noteInstrumentUses.erase(it);
}

int32_t CMidiTrack::GetMarkEndTick() const { return m_part ? m_part->GetEndTick() : 0; }
