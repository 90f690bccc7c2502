#pragma once
// Note groups that add notes or events of their own: ornaments that play
// several notes for one, lines that insert tempo changes. What they made is
// deleted with them and never reset by a rebuild.

#include <cstddef>
#include <cstdint>

#include "midi/MidiGeneratedEvents.h"
#include "midi/MidiNoteGroup.h"

class CMidiNote;

// The performed length as the track splits it over bar lines, with the play
// length left as it was: a figure's principal keeps sounding as written.
void ShortenPrincipal(CMidiNote& note, int32_t length);

// The notes a group made or caused (ornament notes, tie continuations).
class CMidiNoteAddingGroup {
 public:
  CMidiGeneratedEvents& GetGeneratedNotes() { return m_generatedNotes; }
  const CMidiGeneratedEvents& GetGeneratedNotes() const { return m_generatedNotes; }

 protected:
  // The part of the generated list that one application in a measure may
  // reuse: next is the first note not yet taken.
  struct TGeneratedRange {
    size_t next;
    size_t end;
  };
  TGeneratedRange BeginGenerated(const CMidiMeasure* measure) const;
  // The next note of the range, or a new copy of the principal when the
  // range is used up, as the principal sounds but placed at the absolute
  // tick with the length (tied on over bar lines). Null when the principal
  // lies in no track.
  CMidiNote* TakeGeneratedNote(TGeneratedRange& range, CMidiNoteGroup* generator, CMidiNote& principal,
                               int32_t tick, int32_t length);
  // Deletes what the application did not take again.
  void EndGenerated(const TGeneratedRange& range);

 private:
  CMidiGeneratedEvents m_generatedNotes{true};
};

// The events a group made.
class CMidiEventAddingGroup {
 public:
  CMidiGeneratedEvents& GetGeneratedEvents() { return m_generatedEvents; }
  const CMidiGeneratedEvents& GetGeneratedEvents() const { return m_generatedEvents; }

 private:
  CMidiGeneratedEvents m_generatedEvents{false};
};

class CMidiNormalNoteAddingGroup : public CMidiNoteGroup, public CMidiNoteAddingGroup {
 public:
  CMidiNormalNoteAddingGroup(int32_t kind, uint32_t id) : CMidiNoteGroup(kind, id) {}
  // The notes go while the group can still hear of them.
  ~CMidiNormalNoteAddingGroup() override { GetGeneratedNotes().DeleteAll(true); }
  void ForgetGeneratedEvent(CMidiTrackEvent* event) override { GetGeneratedNotes().Forget(event); }

 protected:
  // Deletes the notes made in measures the group no longer reaches.
  void PruneGenerated();
};

class CMidiNormalEventAddingGroup : public CMidiNoteGroup, public CMidiEventAddingGroup {
 public:
  CMidiNormalEventAddingGroup(int32_t kind, uint32_t id) : CMidiNoteGroup(kind, id) {}
  ~CMidiNormalEventAddingGroup() override { GetGeneratedEvents().DeleteAll(false); }
  void ForgetGeneratedEvent(CMidiTrackEvent* event) override { GetGeneratedEvents().Forget(event); }

 protected:
  void PruneGenerated();
};
