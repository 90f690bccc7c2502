#pragma once
// The note groups of a chord's articulations (accents, staccato and tenuto,
// mordents, tremolos, turns). A chord owns them and hands them its notes
// through SetChord; each reads the chord's record whenever it is applied,
// so a change of the percentages needs no new group.

#include <cstdint>
#include <vector>

#include "midi/MidiAddingGroups.h"
#include "midi/MidiNoteGroup.h"

class CNoteChunk;
struct TArticulations;
class CStemChunk;

class CMidiArticulationGroup : public CMidiNoteGroup {
 public:
  CMidiArticulationGroup(int32_t kind, uint32_t id) : CMidiNoteGroup(kind, id) {}
  ~CMidiArticulationGroup() override;
  CStemChunk* GetChord() const { return m_chord; }
  // Moves the group to the chord's articulation list (leaving the former
  // chord's), then takes the MIDI notes of the chord's heads in place of its
  // former notes; null leaves it empty.
  virtual void SetChord(CStemChunk* chord);

  // Only the MIDI measure of the chord, while the group has notes.
  void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
  // The tick of the first head that has a MIDI note.
  int32_t GetStartTick() const override;

 protected:
  // The head's MIDI note when it lies in the measure and the group acts on
  // it there; null otherwise.
  CMidiNote* CountingNote(const CNoteChunk* head, const CMidiMeasure* measure) const;

 private:
  CStemChunk* m_chord = nullptr;
};

class CMidiArticulationNoteAddingGroup : public CMidiArticulationGroup, public CMidiNoteAddingGroup {
 public:
  CMidiArticulationNoteAddingGroup(int32_t kind, uint32_t id) : CMidiArticulationGroup(kind, id) {}
  ~CMidiArticulationNoteAddingGroup() override { GetGeneratedNotes().DeleteAll(true); }
  void ForgetGeneratedEvent(CMidiTrackEvent* event) override { GetGeneratedNotes().Forget(event); }
  // What the group made in the note's bar goes with the note: no later
  // application there would take it away.
  bool RemoveNote(CMidiNote* note) override;

 protected:
  // Deletes the notes made in measures the group no longer reaches.
  void PruneGenerated();
  // The MIDI note of the chord's principal head when it counts in the
  // measure; otherwise the notes made there go and the result is null.
  CMidiNote* FindPrincipal(CMidiMeasure* measure, const CNoteChunk*& head);
};

// Kinds 4 sforzato, 5 sforzando, 6 soft accent, 7 accent.
class CMidiAccent : public CMidiArticulationGroup {
 public:
  static constexpr int32_t kSforzato = 4;
  static constexpr int32_t kSforzando = 5;
  static constexpr int32_t kSoftAccent = 6;
  static constexpr int32_t kAccent = 7;
  CMidiAccent(uint32_t id, int32_t kind) : CMidiArticulationGroup(kind, id) {}
  void Apply(CMidiMeasure* measure) override;
};

// Kind 8 staccato, 9 tenuto.
class CMidiStaccatoTenuto : public CMidiArticulationNoteAddingGroup {
 public:
  static constexpr int32_t kStaccato = 8;
  static constexpr int32_t kTenuto = 9;
  CMidiStaccatoTenuto(uint32_t id, bool staccato)
      : CMidiArticulationNoteAddingGroup(staccato ? kStaccato : kTenuto, id), m_staccato(staccato) {}
  bool IsStaccato() const { return m_staccato; }
  void Apply(CMidiMeasure* measure) override;

 private:
  bool m_staccato;
};

// Kind 14 upper neighbour (mordent), 15 lower neighbour (inverted mordent).
class CMidiMordent : public CMidiArticulationNoteAddingGroup {
 public:
  static constexpr int32_t kUpper = 14;
  static constexpr int32_t kLower = 15;
  CMidiMordent(uint32_t id, bool lower) : CMidiArticulationNoteAddingGroup(lower ? kLower : kUpper, id), m_lower(lower) {}
  bool IsLower() const { return m_lower; }
  // The figure made for another chord goes first.
  void SetChord(CStemChunk* chord) override;
  void Apply(CMidiMeasure* measure) override;

 private:
  bool m_lower;
};

// Kind 16: a single-chord tremolo of 1 to 4 strokes.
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

// The groups a record asks for, in the order a chord makes them.
std::vector<CMidiArticulationGroup*> MakeArticulationGroups(const TArticulations& record);
