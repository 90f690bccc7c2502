/*
 * Plays the notes under a slur legato by lengthening those in the bar being rebuilt. Recompute
 * stores the extension byte and marks the measures changed, while Apply reads the percent from the
 * score's slur, not from that byte. Notes tied on from a lengthened one are listed as generated,
 * so RemoveNote can delete them by bar.
 */
#include "midi/MidiSlur.h"

#include <algorithm>
#include <vector>

#include "midi/MidiNote.h"
#include "midi/MidiTrack.h"
#include "notation/SlurChunkData.h"

void CMidiSlur::Recompute(uint8_t extension) {
  m_extension = extension;
  UpdateMeasureLinks();
  MarkMeasuresChanged();
}

void CMidiSlur::Apply(CMidiMeasure* measure) {
  const auto* slur = dynamic_cast<const CSlurChunkData*>(GetScoreObject());
  if (!slur) return;
  // No note is held past the end of the slur's last note.
  int64_t end = 0;
  bool any = false;
  for (const CMidiNote* note : GetNotes()) {
    if (!note) continue;
    end = any ? std::max(end, int64_t{note->GetAbsoluteTick()} + note->GetLength())
              : int64_t{note->GetAbsoluteTick()} + note->GetLength();
    any = true;
  }
  // Lengthening can split a note over a bar line: walk a copy.
  for (CMidiNote* note : std::vector<CMidiNote*>(GetNotes())) {
    if (!note || note->GetMeasure() != measure || !note->IsGroupActive(this) || note->GetNextTied()) continue;
    CMidiTrack* track = note->GetTrack();
    if (!track) continue;
    const int64_t tick = note->GetAbsoluteTick();
    int64_t length = note->GetLength();
    // With 25 percent a note of 480 ticks gets 600, but only 540 if the slur's last note ends 540
    // ticks after its start.
    if (!slur->IsExtendOff()) length += slur->GetExtendValue() * length / 100;
    length = std::min(length, end - tick);
    if (length <= 0) continue;
    const int32_t playLength = note->GetPlayLength();
    track->SetNoteLength(note, static_cast<int32_t>(length));
    // The play length read before the change is put back, so only the length grows.
    note->SetPlayLength(playLength);
    // The continuations that carry it over a bar line are the slur's.
    CMidiGeneratedEvents& generated = GetGeneratedNotes();
    for (CMidiNote* next = note->GetNextTied(); next; next = next->GetNextTied()) {
      // Links the slur already generated are skipped, so none is listed twice.
      if (next->GetGenerator() == this) continue;
      next->SetGenerator(this);
      generated.Insert(generated.GetEvents().size(), next);
    }
  }
  GetGeneratedNotes().SortByTick();
}

bool CMidiSlur::RemoveNote(CMidiNote* note) {
  CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
  if (!CMidiNormalNoteAddingGroup::RemoveNote(note)) return false;
  if (measure) GetGeneratedNotes().DeleteInMeasure(measure);
  return true;
}
