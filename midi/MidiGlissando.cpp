/*
 * Fills the time between two notes with the semitones that lie between them. Apply looks the two
 * notes up through the score object each time, opens the range of notes made earlier in the
 * measure, takes one note from it per semitone and hands the rest back to be deleted. The other
 * overrides decide when the figure is marked for rebuilding or dropped.
 */
#include "midi/MidiGlissando.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "midi/MidiNote.h"
#include "notation/GlissChunkData.h"
#include "notation/NoteChunk.h"

namespace {

CMidiNote* NoteOf(const CNoteChunk* head) { return head ? dynamic_cast<CMidiNote*>(head->GetMidiObject()) : nullptr; }

// Adding a half before truncating rounds to the nearest only for values from 0 up: 119.6 gives
// 120.
int32_t Round(double value) { return static_cast<int32_t>(value + 0.5); }

}  // namespace

void CMidiGlissando::OnMeasureChanged(CMidiMeasure* measure) {
  (void)measure;
  MarkMeasuresChanged();
}

bool CMidiGlissando::RemoveNote(CMidiNote* note) {
  if (!CMidiNormalNoteAddingGroup::RemoveNote(note)) return false;
  GetGeneratedNotes().DeleteAll(true);
  return true;
}

int32_t CMidiGlissando::GetStartTick() const {
  const auto* glissando = dynamic_cast<const CGlissChunkData*>(GetScoreObject());
  const CMidiNote* first = glissando ? NoteOf(glissando->GetFirstNote()) : nullptr;
  return first ? first->GetAbsoluteTick() : 0;
}

void CMidiGlissando::Apply(CMidiMeasure* measure) {
  const auto* glissando = dynamic_cast<const CGlissChunkData*>(GetScoreObject());
  if (!glissando) {
    GetGeneratedNotes().DeleteAll(true);
    return;
  }
  CMidiNote* a = NoteOf(glissando->GetFirstNote());
  CMidiNote* b = NoteOf(glissando->GetSecondNote());
  // A slide over a bar line is made once, in the first note's bar.
  if (a && b && a->GetMeasure() != b->GetMeasure() && a->GetMeasure() != measure) return;
  TGeneratedRange range = BeginGenerated(measure);
  // If this test fails, nothing is taken from the range, and EndGenerated deletes every note still
  // in it.
  if (a && b && !a->GetNextTied() && !b->GetPrevTied() && a->IsGroupActive(this) && b->IsGroupActive(this)) {
    const int32_t p0 = a->GetPitch();
    const int32_t p1 = b->GetPitch();
    const int32_t n = std::abs(p1 - p0);
    const int32_t g = a->GetAbsoluteTick();
    int32_t l = b->GetAbsoluteTick();
    // A second note that slides on keeps half its time for its own slide.
    if (glissando->GetSecondNote()->GetGlissando(false)) l -= b->GetLength() / 2;
    // Neighbouring or equal pitches have no semitone between them. From 60 to 64 over ticks 0 to
    // 480, n is 4 and w is 120: the first note keeps 120 ticks, then 61, 62 and 63 start at 120,
    // 240 and 360.
    if (n > 1 && l - g > 0) {
      const int32_t step = p0 < p1 ? 1 : -1;
      const double w = static_cast<double>(l - g) / n;
      const double dv = static_cast<double>(b->GetVelocity() - a->GetVelocity()) / n;
      const auto c = static_cast<int32_t>(std::ceil(w));
      ShortenPrincipal(*a, c);
      int32_t pos = g + c;
      double end = g + c + w;
      double velocity = a->GetVelocity();
      CMidiNote* last = a;
      for (int32_t p = p0 + step; p != p1; p += step, end += w, velocity += dv) {
        // Each end is rounded from the running exact value, so rounding errors do not add up from
        // note to note.
        const int32_t f = Round(end);
        // With less than a tick per step, two ends can round to the same tick; that pitch is left
        // out instead of getting length 0.
        if (f == pos) continue;
        CMidiNote* note = TakeGeneratedNote(range, this, *a, pos, f - pos);
        if (!note) break;
        note->SetPitch(p);
        const int32_t v = std::clamp(Round(velocity), 0, 127);
        note->SetVelocities(v, v, true);
        last->SetNextGenerated(note);
        last = note;
        pos = f;
      }
    }
  }
  EndGenerated(range);
  PruneGenerated();
}
