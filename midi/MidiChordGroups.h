#pragma once
// The note groups a chord or rest makes of its own settings: the fermata,
// which holds the performance at the chord, and the velocity carried as
// modulation. Each holds its chord; the effect is its Apply, which leaves
// the notes as the score made them until the effect is built.

#include <cstdint>

#include "midi/MidiAddingGroups.h"
#include "midi/MidiNoteGroup.h"

class CDurationChunk;

class CMidiFermata : public CMidiNormalEventAddingGroup {
 public:
  static constexpr int32_t kKind = 2;
  explicit CMidiFermata(CDurationChunk* chord) : CMidiNormalEventAddingGroup(kKind, static_cast<uint32_t>(-1)), m_chord(chord) {}
  CDurationChunk* GetChord() const { return m_chord; }
  void Apply(CMidiMeasure* measure) override;
  // A hold reaching over a bar line is rebuilt in all its bars.
  void OnMeasureChanged(CMidiMeasure* measure) override;

 private:
  CDurationChunk* m_chord;
};

class CMidiVelocityAsMod : public CMidiNormalEventAddingGroup {
 public:
  static constexpr int32_t kKind = 0;
  explicit CMidiVelocityAsMod(CDurationChunk* chord)
      : CMidiNormalEventAddingGroup(kKind, static_cast<uint32_t>(-1)), m_chord(chord) {}
  CDurationChunk* GetChord() const { return m_chord; }
  void Apply(CMidiMeasure* measure) override;

 private:
  CDurationChunk* m_chord;
};
