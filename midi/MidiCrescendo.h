#pragma once
// The group of a hairpin or worded crescendo, kept by the span: the notes
// under it take velocities interpolated by their start from the span's
// begin to its end velocity.

#include <cstdint>

#include "midi/MidiNoteGroup.h"

class CMidiCrescendo : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 3;
  explicit CMidiCrescendo(uint32_t id) : CMidiNoteGroup(kKind, id) {}
  void Apply(CMidiMeasure* measure) override;
};
