#pragma once
// The group of a glissando: the first note is shortened and the semitones
// between the two notes are played in even steps up to the second note,
// their velocities passing from the first note's to the second's.

#include <cstdint>

#include "midi/MidiAddingGroups.h"

class CMidiGlissando : public CMidiNormalNoteAddingGroup {
 public:
  static constexpr int32_t kKind = 12;
  explicit CMidiGlissando(uint32_t id) : CMidiNormalNoteAddingGroup(kKind, id) {}
  void Apply(CMidiMeasure* measure) override;
  // A slide reaching over a bar line is rebuilt in all its bars.
  void OnMeasureChanged(CMidiMeasure* measure) override;
  // A note leaving takes the whole figure with it.
  bool RemoveNote(CMidiNote* note) override;
  // The absolute tick of the first note's sound; 0 without one.
  int32_t GetStartTick() const override;
};
