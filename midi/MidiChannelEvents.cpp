#include "midi/MidiChannelEvents.h"

#include "midi/MidiInstrument.h"

int CMidiProgramChange::GetProgram() const {
  if (!FollowsInstrument()) return m_program;
  return GetInstrument() ? GetInstrument()->GetProgram() : 0;
}
