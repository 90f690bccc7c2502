#pragma once
// The group of a hairpin or worded crescendo, kept by the span. Its effect
// on the velocities is still to come: Apply leaves the notes as the score
// made them.

#include <cstdint>

#include "midi/MidiNoteGroup.h"

class CMidiCrescendo : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 3;
  explicit CMidiCrescendo(uint32_t id) : CMidiNoteGroup(kKind, id) {}
  void Apply(CMidiMeasure* measure) override { (void)measure; }
};
