#pragma once
// The group of a tempo-change line, kept by the line. Its effect on the
// tempo is still to come: Apply only drops the tempo changes it made in
// measures it no longer reaches.

#include <cstdint>

#include "midi/MidiAddingGroups.h"

class CMidiAccelerando : public CMidiNormalEventAddingGroup {
 public:
  static constexpr int32_t kKind = 1;
  explicit CMidiAccelerando(uint32_t id) : CMidiNormalEventAddingGroup(kKind, id) {}
  // Tempo changes it made in measures it no longer reaches go.
  void Apply(CMidiMeasure* measure) override;
};
