/*
 * Spreads the span's begin and end velocity over the group's notes as a straight line in absolute
 * ticks, writing only to the notes of the measure it is given.
 */
#include "midi/MidiCrescendo.h"

#include <algorithm>

#include "midi/MidiNote.h"
#include "notation/DynamicsChunkData.h"

void CMidiCrescendo::Apply(CMidiMeasure* measure) {
  const auto* span = dynamic_cast<const CDynamicsChunkData*>(GetScoreObject());
  const auto& notes = GetNotes();
  if (!span || notes.empty()) return;
  const int64_t begin = span->GetBeginVelocity();
  const int64_t end = span->GetEndVelocity();
  if (begin == end) return;
  const int64_t first = notes.front()->GetAbsoluteTick();
  const int64_t width = notes.back()->GetAbsoluteTick() - first;
  for (CMidiNote* note : notes) {
    if (note->GetMeasure() != measure || !note->IsGroupActive(this)) continue;
    // The ramp runs from the group's first to its last note, whichever measure is asked for: from
    // 40 to 80 over 960 ticks, a note 240 ticks in gets 50. At zero width every note takes the
    // begin velocity.
    const int64_t v = width >= 1 ? begin + (note->GetAbsoluteTick() - first) * (end - begin) / width : begin;
    const auto velocity = static_cast<int32_t>(std::clamp<int64_t>(v, 0, 127));
    note->SetVelocities(velocity, velocity, false);
    note->SetOffVelocities(velocity, velocity, false);
  }
}
