#pragma once
// The note groups of a chord's articulations (accents, staccato and tenuto,
// mordents, tremolos, turns). A chord owns them and hands them its notes
// through SetChord; their effect on the performance is their Apply, which
// leaves the notes as the score made them until each effect is built.

#include <cstdint>

#include "midi/MidiAddingGroups.h"
#include "midi/MidiNoteGroup.h"

class CStemChunk;

class CMidiArticulationGroup : public CMidiNoteGroup {
 public:
  CMidiArticulationGroup(int32_t kind, uint32_t id) : CMidiNoteGroup(kind, id) {}
  CStemChunk* GetChord() const { return m_chord; }
  // The group takes the MIDI notes of the chord's heads in place of its
  // former notes; null leaves it empty.
  virtual void SetChord(CStemChunk* chord);

 private:
  CStemChunk* m_chord = nullptr;
};

class CMidiArticulationNoteAddingGroup : public CMidiArticulationGroup, public CMidiNoteAddingGroup {
 public:
  CMidiArticulationNoteAddingGroup(int32_t kind, uint32_t id) : CMidiArticulationGroup(kind, id) {}
  ~CMidiArticulationNoteAddingGroup() override { GetGeneratedNotes().DeleteAll(true); }
  void ForgetGeneratedEvent(CMidiTrackEvent* event) override { GetGeneratedNotes().Forget(event); }

 protected:
  // Deletes the notes made in measures the group no longer reaches.
  void PruneGenerated();
};

// Kinds 4 to 7.
class CMidiAccent : public CMidiArticulationGroup {
 public:
  using CMidiArticulationGroup::CMidiArticulationGroup;
  void Apply(CMidiMeasure* measure) override { (void)measure; }
};

// Kind 8 staccato, 9 tenuto.
class CMidiStaccatoTenuto : public CMidiArticulationNoteAddingGroup {
 public:
  using CMidiArticulationNoteAddingGroup::CMidiArticulationNoteAddingGroup;
  void Apply(CMidiMeasure* measure) override;
};

// Kind 14 upper, 15 lower neighbour.
class CMidiMordent : public CMidiArticulationNoteAddingGroup {
 public:
  using CMidiArticulationNoteAddingGroup::CMidiArticulationNoteAddingGroup;
  void Apply(CMidiMeasure* measure) override;
};

// Kind 16.
class CMidiTremolo : public CMidiArticulationNoteAddingGroup {
 public:
  static constexpr int32_t kKind = 16;
  explicit CMidiTremolo(uint32_t id) : CMidiArticulationNoteAddingGroup(kKind, id) {}
  void Apply(CMidiMeasure* measure) override;
};

// Kind 18.
class CMidiTurn : public CMidiArticulationNoteAddingGroup {
 public:
  static constexpr int32_t kKind = 18;
  explicit CMidiTurn(uint32_t id) : CMidiArticulationNoteAddingGroup(kKind, id) {}
  void Apply(CMidiMeasure* measure) override;
};
