/*
 * Moves an event in time through its track, using absolute ticks rather than the tick within the
 * bar that MidiEventKindOf keeps.
 */
#include "editing/undo/OpMidiEventTimeChg.h"

#include "midi/MidiMeasure.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

COpMidiEventTimeChg::COpMidiEventTimeChg(CMidiTrackEvent* event, int32_t tick, bool allowEnd)
    : TMidiEventValueOperation(event, tick), m_allowEnd(allowEnd) {}

COpMidiEventTimeChg::COpMidiEventTimeChg(CMidi* root, const TMidiPathIds& path, int32_t tick, int32_t oldTick,
                                         bool allowEnd)
    : TMidiEventValueOperation(root, path, tick, oldTick), m_allowEnd(allowEnd) {}

int32_t COpMidiEventTimeChg::Read(const CMidiTrackEvent& event) { return event.GetAbsoluteTick(); }

bool COpMidiEventTimeChg::Write(CMidiTrackEvent& event, const int32_t& tick, CMidi* root) {
  (void)root;
  // The track comes from the step's own path, so that path must be resolved before Write runs.
  GetPathTrack()->MoveEventToTick(&event, tick, m_allowEnd);
  return true;
}
