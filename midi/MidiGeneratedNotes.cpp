// Reusing the notes an ornament made in a measure the last time it was
// applied there, so that a rebuild does not churn note objects.

#include "midi/Midi.h"
#include "midi/MidiAddingGroups.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"

CMidiNoteAddingGroup::TGeneratedRange CMidiNoteAddingGroup::BeginGenerated(const CMidiMeasure* measure) const {
  const auto [first, last] = m_generatedNotes.RangeOf(measure);
  return {first, last};
}

namespace {

// A reused note sounds as the principal again and leaves the chain it was in.
void TakeOver(CMidiNote& note, const CMidiNote& principal) {
  if (CMidiNote* prev = note.GetPrevGenerated()) prev->SetNextGenerated(note.GetNextGenerated());
  note.SetPrevGenerated(nullptr);
  note.SetNextGenerated(nullptr);
  note.SetPitch(principal.GetPitch());
  note.SetVelocities(principal.GetVelocity(), principal.GetPlayVelocity(), false);
  note.SetOffVelocities(principal.GetOffVelocity(), principal.GetPlayOffVelocity(), false);
  note.SetVoice(principal.GetVoice());
  note.SetInstrument(principal.GetInstrument());
}

}  // namespace

CMidiNote* CMidiNoteAddingGroup::TakeGeneratedNote(TGeneratedRange& range, CMidiNoteGroup* generator,
                                                   CMidiNote& principal, int32_t tick, int32_t length) {
  CMidiMeasure* home = principal.GetMeasure();
  CMidiTrack* track = home ? home->GetTrack() : nullptr;
  if (!track) return nullptr;
  const auto& events = m_generatedNotes.GetEvents();
  CMidiNote* note = range.next < range.end ? dynamic_cast<CMidiNote*>(events[range.next]) : nullptr;
  if (note) {
    TakeOver(*note, principal);
  } else {
    CMidi* root = track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
    note = new CMidiNote(root ? root->NewObjectId() : 0, principal);
    note->SetInstrument(principal.GetInstrument());
    m_generatedNotes.Insert(range.next, note);
    ++range.end;
  }
  ++range.next;
  note->SetGenerator(generator);
  track->MoveNote(note, tick, length);
  note->UpdateEndEvent();
  return note;
}

void CMidiNoteAddingGroup::EndGenerated(const TGeneratedRange& range) {
  if (range.next < range.end) m_generatedNotes.DeleteRange(range.next, range.end);
}
