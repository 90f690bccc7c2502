/*
 * Deletes generated notes or events outside the measures a group still reaches, and sets a note's
 * length without changing its play length.
 */
#include "midi/MidiAddingGroups.h"

#include <vector>

#include "midi/MidiNote.h"
#include "midi/MidiTrack.h"

void CMidiNormalNoteAddingGroup::PruneGenerated() {
  std::vector<CMidiMeasure*> reached;
  CollectMeasures(reached);
  GetGeneratedNotes().DeleteOutside(reached);
}

void CMidiNormalEventAddingGroup::PruneGenerated() {
  std::vector<CMidiMeasure*> reached;
  CollectMeasures(reached);
  GetGeneratedEvents().DeleteOutside(reached);
}

void ShortenPrincipal(CMidiNote& note, int32_t length) {
  // Read before the length changes, to be put back afterwards.
  const int32_t play = note.GetPlayLength();
  if (CMidiTrack* track = note.GetTrack()) track->SetNoteLength(&note, length);
  note.SetPlayLength(play);
}
