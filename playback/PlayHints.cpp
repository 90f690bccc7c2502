/*
 * Looks up a part's copied time by its index, and finds a highlighted note's score note through
 * the head of its event chain.
 */
#include "playback/PlayHints.h"

#include "midi/MidiNote.h"
#include "midi/MidiPart.h"

int32_t CPlayTimeHint::GetPartTime(const CMidiPart* part) const {
  if (!part) return -1;
  const int index = part->GetIndex();
  if (index < 0 || static_cast<size_t>(index) >= partTimes.size()) return -1;
  return partTimes[static_cast<size_t>(index)];
}

CPlayHighlight::CPlayHighlight(const TMidiEventPos& position, CMidiTrackEvent* noteEvent, bool on)
    : position(position), noteEvent(noteEvent), on(on ? 1 : 0) {
  if (!noteEvent) return;
  CMidiTrackEvent* root = noteEvent->GetChainHead();
  // A head that is not a note-on leaves scoreNote null.
  if (root && root->GetStatusField() == kMidiNoteOn) scoreNote = root->GetScoreNote();
}
