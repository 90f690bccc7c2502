#pragma once
// What the clipboard's copy, erase and paste share: which events they pass
// over and the labels of their steps.

#include <cstdint>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrackEvent.h"

inline CMidiNote* AsNote(CMidiTrackEvent* event) {
  return event && event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

inline bool IsEndOfTrack(const CMidiTrackEvent& event) {
  return event.GetStatusField() == kMidiMeta && event.GetMetaType() == kMidiMetaEndOfTrack;
}

// The events of a measure that the passes look at: no note-offs and no
// notes that continue a tie (their chain's first note stands for them).
inline std::vector<CMidiTrackEvent*> PassEvents(const CMidiMeasure& measure) {
  std::vector<CMidiTrackEvent*> events;
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    if (event->GetStatusField() == kMidiNoteOff) continue;
    if (const CMidiNote* note = AsNote(event); note && note->GetPrevTied()) continue;
    events.push_back(event);
  }
  return events;
}

// Group-made events, tie continuations, note-offs and the end of a track
// are never copied.
inline bool IsLeftOutOfCopy(CMidiTrackEvent& event) {
  if (event.GetGenerator() || event.GetStatusField() == kMidiNoteOff || IsEndOfTrack(event)) return true;
  const CMidiNote* note = AsNote(&event);
  return note && note->GetPrevTied();
}

// The root's own tempo: in a score's twin it opens the first measure and is
// marked with the rest, but the root keeps it and no step may let it go.
inline bool IsRootTempo(const CMidiTrackEvent& event) {
  const CMidi* root = event.GetMidi();
  return root && root->GetTempoEvent() == &event;
}

// What a score's twin takes from the score itself rather than from a chunk
// of its own: the notes, the program changes that follow their instrument
// (every pasted copy does), the key signatures, lyrics and instrument names.
// Pasted into a score part they stand only until the pasted measures are
// written into the score, which makes them again from what it holds.
inline bool IsMadeAgainByScore(CMidiTrackEvent* event) {
  if (!event) return false;
  const uint8_t status = event->GetStatusField();
  if (AsNote(event) || status == kMidiProgramChange) return true;
  if (status != kMidiMeta) return false;
  const int32_t type = event->GetMetaType();
  return type == kMidiMetaKeySignature || type == kMidiMetaLyric || type == kMidiMetaInstrumentName;
}

// An automatic program change, the end of a track and the root's tempo
// survive an erase.
inline bool StaysOnErase(const CMidiTrackEvent& event) {
  const auto* change = dynamic_cast<const CMidiProgramChange*>(&event);
  return (change && change->FollowsInstrument()) || IsEndOfTrack(event) || IsRootTempo(event);
}
