#pragma once
// The group of a trill line. Its alternating notes are still to come:
// Apply only drops the notes it made in measures it no longer reaches.

#include <cstdint>

#include "midi/MidiAddingGroups.h"

class CMidiTrill : public CMidiNormalNoteAddingGroup {
 public:
  static constexpr int32_t kKind = 13;
  explicit CMidiTrill(uint32_t id) : CMidiNormalNoteAddingGroup(kKind, id) {}
  void Apply(CMidiMeasure* measure) override;
};
