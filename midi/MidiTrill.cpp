/*
 * Turns each note under a trill line into a run of short notes that alternate between its own
 * pitch and the upper one. Apply handles one measure: between BeginGenerated and EndGenerated it
 * passes each eligible note to PlayTrilled, which cuts the note to the first step of the figure
 * and fills the rest with generated notes. PruneGenerated runs after that.
 */
#include "midi/MidiTrill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/NoteChunk.h"
#include "notation/TrillChunkData.h"

void CMidiTrill::Apply(CMidiMeasure* measure) {
  const auto* trill = dynamic_cast<const CTrillChunkData*>(GetScoreObject());
  if (!trill) {
    GetGeneratedNotes().DeleteAll(true);
    return;
  }
  TGeneratedRange range = BeginGenerated(measure);
  // Placing notes can split a principal over a bar line: walk a copy.
  for (CMidiNote* note : std::vector<CMidiNote*>(GetNotes())) {
    if (!note || note->GetMeasure() != measure || !note->IsGroupActive(this)) continue;
    const auto* head = dynamic_cast<const CNoteChunk*>(note->GetScoreNote());
    if (!head) continue;
    const int32_t upper = head->GetMidiPitchFor(head->GetPosition() + 1, trill->GetAccidental());
    // A note too short for the figure plays unchanged.
    (void)PlayTrilled(range, *note, upper, trill->GetValue());
  }
  EndGenerated(range);
  PruneGenerated();
}

bool CMidiTrill::RemoveNote(CMidiNote* note) {
  if (!CMidiNormalNoteAddingGroup::RemoveNote(note)) return false;
  if (!IsTakingNotes()) DropWhatNoNoteReaches();
  return true;
}

bool CMidiTrill::PlayTrilled(TGeneratedRange& range, CMidiNote& principal, int32_t upperPitch, int32_t speed) {
  CMidiTrack* track = principal.GetTrack();
  const CMidi* root = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  if (!root || root->GetDivision() <= 0) return false;
  const int32_t length = std::max(principal.GetLength(), 1);
  // Pairs of notes (principal, upper) the note has room for; a speed of 0
  // makes none, so nothing divides by zero.
  const auto pairs = static_cast<int32_t>(std::ceil(double(length) / root->GetDivision() * speed * 0.5));
  if (pairs < 1) return false;
  // At division 480 and speed 8, a length of 485 gives ceil(4.04) = 5 pairs and a step of 48.
  const int32_t step = length / (2 * pairs);
  // A length below twice the pairs gives step 0, with which the loop would never advance. Nothing
  // has been changed yet, so the note stays whole.
  if (step <= 0 || step >= length) return false;
  const int32_t start = principal.GetAbsoluteTick();
  const int32_t end = start + length;
  const int32_t ownPitch = principal.GetPitch();
  CMidiNote* continuation = principal.GetNextTied();
  // The shortened principal no longer reaches its continuation, so the tie comes off here and the
  // figure's last note takes over the link.
  principal.SetNextTied(nullptr);
  const int32_t playLength = principal.GetPlayLength();
  track->SetNoteLength(&principal, step);
  principal.SetPlayLength(playLength);
  CMidiNote* last = &principal;
  int index = 1;
  // With length 485 and step 48, notes start 48 to 432 ticks after the principal, and the one at
  // 432 lasts 53.
  for (int32_t tick = start + step; tick + step <= end; tick += step, ++index) {
    // The last note takes what is left up to the principal's end.
    const int32_t noteLength = tick + 2 * step > end ? end - tick : step;
    CMidiNote* note = TakeGeneratedNote(range, this, principal, tick, noteLength);
    if (!note) break;
    note->SetPitch(index % 2 == 1 ? upperPitch : ownPitch);
    last->SetNextGenerated(note);
    last = note;
  }
  if (continuation) {
    // A figure of ten notes ends on the upper pitch, so a continuation at the principal's pitch is
    // not tied to it.
    const bool meets = last->GetPitch() == continuation->GetPitch() &&
                       last->GetAbsoluteTick() + last->GetLength() == continuation->GetAbsoluteTick();
    if (meets) {
      last->SetNextTied(continuation);
    } else {
      last->SetNextGenerated(continuation);
    }
  }
  return true;
}
