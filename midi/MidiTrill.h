#pragma once
// The group of a trill line: each covered note is played as fast
// alternations of itself and its upper neighbour, at the line's speed and
// with its accidental.

#include <cstdint>

#include "midi/MidiAddingGroups.h"

class CMidiTrill : public CMidiNormalNoteAddingGroup {
 public:
  static constexpr int32_t kKind = 13;
  explicit CMidiTrill(uint32_t id) : CMidiNormalNoteAddingGroup(kKind, id) {}
  // Without its line, whatever it made goes.
  void Apply(CMidiMeasure* measure) override;
  // The line is applied only in the bars of its notes: the figures it
  // played in a bar where it has none left go with the last of them.
  bool RemoveNote(CMidiNote* note) override;

 private:
  void DropWhatNoNoteReaches() override { PruneGenerated(); }
  // The figure of one note of the measure; false when the note is too short
  // for it (it then plays unchanged).
  bool PlayTrilled(TGeneratedRange& range, CMidiNote& principal, int32_t upperPitch, int32_t speed);
};
