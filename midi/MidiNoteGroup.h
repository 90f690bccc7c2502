#pragma once
// A performance group: the MIDI side of a score object that changes how
// notes sound (articulations, ornaments, spans, playback styles). It holds
// the notes it acts on, is registered with every measure it acts on and is
// applied to each of them when the measure is rebuilt. This base keeps both
// sides of the note and measure links; the groups themselves fill in Apply.

#include <cstdint>
#include <vector>

#include "midi/MidiObject.h"

class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;

// The precedence category of a group kind: the ornaments (4) and the
// styles (5) decide which ornament may act on a note.
int32_t MidiNoteGroupCategory(int32_t kind);

class CMidiNoteGroup : public CMidiObject {
 public:
  CMidiNoteGroup(int32_t kind, uint32_t id) : CMidiObject(id), m_kind(kind) {}
  // Its notes and then every measure it is registered with let go of it.
  ~CMidiNoteGroup() override;
  CMidiNoteGroup(const CMidiNoteGroup&) = delete;
  CMidiNoteGroup& operator=(const CMidiNoteGroup&) = delete;

  int32_t GetKind() const { return m_kind; }
  int32_t GetCategory() const { return MidiNoteGroupCategory(m_kind); }

  // The measures of the notes, in note order, without repeating a measure
  // that follows itself.
  virtual void CollectMeasures(std::vector<CMidiMeasure*>& measures) const;
  // Lets go of measures no note lies in any more, then takes those they do.
  virtual void UpdateMeasureLinks();
  // Both sides of the link with a note. The call that only started the
  // note's half returns true; the call back from the note, which does the
  // group's half, returns false. A note without a measure is not taken.
  virtual bool AddNote(CMidiNote* note);
  virtual bool RemoveNote(CMidiNote* note);
  virtual void RemoveAllNotes();
  // An event that names the group as its generator is going.
  virtual void ForgetGeneratedEvent(CMidiTrackEvent* event) { (void)event; }
  // The group's effect on the notes of one measure.
  virtual void Apply(CMidiMeasure* measure) = 0;
  // Has every measure of its notes rebuilt, without telling their groups.
  virtual void MarkMeasuresChanged();
  // A measure the group is registered with was marked modified; the base
  // has that measure rebuilt.
  virtual void OnMeasureChanged(CMidiMeasure* measure);
  // The absolute tick of the first note; 0 without notes.
  virtual int32_t GetStartTick() const;

  // Both sides of the link with a measure; false when the link was already
  // as asked (the measure then does its own half).
  bool TakeMeasure(CMidiMeasure* measure);
  bool LetGoOfMeasure(CMidiMeasure* measure);
  const std::vector<CMidiMeasure*>& GetMeasures() const { return m_measures; }
  const std::vector<CMidiNote*>& GetNotes() const { return m_notes; }
  bool HoldsNote(const CMidiNote* note) const;

  // Between the two, the score object lets go of its notes and takes them
  // again: what the group made stays, and at the end goes only where the
  // group took no note back.
  void BeginTakingNotes() { m_takingNotes = true; }
  void EndTakingNotes();

 protected:
  bool IsTakingNotes() const { return m_takingNotes; }
  // A group is applied only in the measures of its notes, so what it made
  // where it has no note left is its own to delete; the base made nothing.
  virtual void DropWhatNoNoteReaches() {}
  // Lets go of every registered measure that is not in the list.
  void LetGoOfMeasuresOutside(const std::vector<CMidiMeasure*>& keep);

 private:
  bool HasNoteIn(const CMidiMeasure* measure) const;
  void SortNotes();

  std::vector<CMidiNote*> m_notes;
  std::vector<CMidiMeasure*> m_measures;
  int32_t m_kind;
  bool m_takingNotes = false;
};
