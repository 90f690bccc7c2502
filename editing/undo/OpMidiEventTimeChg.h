#pragma once
// Moves an event to an absolute tick on its track (CMidiTrack::MoveEventToTick).
// The event is named by its track and its id, since the move may take it
// into another measure.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiEventValueOperations.h"

class COpMidiEventTimeChg : public TMidiEventValueOperation<COpMidiEventTimeChg, CMidiTrackEvent, int32_t> {
 public:
  COpMidiEventTimeChg(CMidiTrackEvent* event, int32_t tick, bool allowEnd);
  COpMidiEventTimeChg(CMidi* root, const TMidiPathIds& path, int32_t tick, int32_t oldTick, bool allowEnd);

  static int32_t Read(const CMidiTrackEvent& event);
  bool Write(CMidiTrackEvent& event, const int32_t& tick, CMidi* root);

 private:
  bool m_allowEnd;
};
