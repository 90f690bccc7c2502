#include "midi/MidiMetaEvents.h"

#include "midi/MidiTrack.h"

CMidiMetaEOT::~CMidiMetaEOT() {
  if (m_ownerTrack) m_ownerTrack->ForgetEndOfTrack(this);
}
