#pragma once
// The note groups a chord or rest makes of its own settings: the fermata,
// which holds the performance at the chunk, and the velocity carried as
// modulation. Each holds its chunk; the effect on the performance is its
// Apply, which leaves the notes as the score made them until the effect is
// built.

#include <cstdint>
#include <vector>

#include "midi/MidiNoteGroup.h"

class CDurationChunk;

class CMidiFermata : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 2;
  explicit CMidiFermata(CDurationChunk* chunk) : CMidiNoteGroup(kKind, static_cast<uint32_t>(-1)), m_chunk(chunk) {}
  CDurationChunk* GetChunk() const { return m_chunk; }

  // The chunk's MIDI measure, and the first-track measure of its bar, where
  // the hold's tempo changes go.
  void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
  // Then takes the notes of the chunk's heads afresh.
  void UpdateMeasureLinks() override;
  void Apply(CMidiMeasure* measure) override { (void)measure; }
  void MarkMeasuresChanged() override;
  // A hold reaching over a bar line is rebuilt in all its bars.
  void OnMeasureChanged(CMidiMeasure* measure) override;
  // The tick of the chunk's column in the part.
  int32_t GetStartTick() const override;

 private:
  CMidiMeasure* ChunkMeasure() const;

  CDurationChunk* m_chunk;
};

class CMidiVelocityAsMod : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 0;
  explicit CMidiVelocityAsMod(CDurationChunk* chunk)
      : CMidiNoteGroup(kKind, static_cast<uint32_t>(-1)), m_chunk(chunk) {}
  CDurationChunk* GetChunk() const { return m_chunk; }
  // Then takes the notes of the chunk's heads afresh.
  void UpdateMeasureLinks() override;
  void Apply(CMidiMeasure* measure) override { (void)measure; }

 private:
  CDurationChunk* m_chunk;
};
