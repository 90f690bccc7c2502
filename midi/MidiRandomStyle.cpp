/*
 * Shifts the written start and velocity of a measure's notes by random amounts and leaves their
 * performed values as they were. ApplyBeforeGroups finds the notes through the score's chords,
 * Randomise moves each one, and Rechain then lines its tied continuations up behind it. All the
 * numbers come from the one source through Draw, two for each note tried, so a fixed source
 * repeats its result as long as the notes are visited in the same order.
 */
#include "midi/MidiRandomStyle.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

constexpr double kSourceSpan = 32768.0;

bool HoldsChord(const CMeasureChunk* chunk) {
  const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk);
  if (!column) return false;
  for (int32_t voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
    if (dynamic_cast<const CStemChunk*>(column->GetVoiceChunk(voice))) return true;
  }
  return false;
}

}  // namespace

TMidiRandomSource TimeSeededMidiRandomSource() {
  // Two sources made within the same second give the same numbers. The engine lives inside the
  // function object, so a copy of the source goes on by itself from the point of copying.
  std::minstd_rand engine(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
  return [engine]() mutable { return static_cast<int32_t>(engine() % 32768); };
}

CMidiRandomStyle::CMidiRandomStyle(int32_t timeRange, int32_t velocityRange, TMidiRandomSource source)
    : CMidiStyle(kKind), m_source(std::move(source)) {
  // Goes through the setter so that ranges given at construction are clamped too.
  SetRanges(timeRange, velocityRange);
}

void CMidiRandomStyle::SetRanges(int32_t timeRange, int32_t velocityRange) {
  m_timeRange = std::clamp(timeRange, kMinRange, kMaxRange);
  m_velocityRange = std::clamp(velocityRange, kMinRange, kMaxRange);
}

// 0 gives -1, and 32767 gives just under 1. Without a source the value is 16384, which gives 0 and
// so changes nothing.
double CMidiRandomStyle::Draw() {
  const int32_t value = m_source ? std::clamp(m_source(), 0, 32767) : 16384;
  return 2.0 * value / kSourceSpan - 1.0;
}

bool CMidiRandomStyle::Randomise(CMidiNote& note) {
  const double r1 = Draw();
  // Squaring loses the sign, so it is put back. With a range of 5, a draw of 0.5 gives 1.25 and
  // moves the note 1 tick; -0.5 moves it 1 tick back. The velocity line works alike: 0.5 with a
  // range of 15 gives 4.
  const auto dt = static_cast<int32_t>((r1 >= 0 ? 1 : -1) * r1 * r1 * m_timeRange);
  const double r2 = Draw();
  const auto dv = static_cast<int32_t>(1.27 * (r2 > 0 ? 1 : -1) * r2 * r2 * m_velocityRange);
  CMidiMeasure* measure = note.GetMeasure();
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  CMidiTrack* track = note.GetTrack();
  if (!bar || !track) return false;
  // A start before the bar is mirrored into it; none leaves the bar.
  const int32_t tick = std::abs(note.GetTick() + dt);
  // The bar's end belongs to the next bar. Nothing has been changed up to here, though both
  // numbers have been drawn.
  if (tick >= bar->GetEndTick() - bar->GetStartTick()) return false;
  // The performed values stay as the score made them; the written ones move.
  const int32_t playTick = note.GetPlayTick();
  const int32_t playVelocity = note.GetPlayVelocity();
  track->MoveEvent(&note, bar->GetStartTick() + tick);
  note.SetVelocities(std::clamp(note.GetVelocity() + dv, 0, 127), playVelocity, false);
  note.SetPosition(note.GetTick(), playTick);
  return true;
}

// Puts each continuation where the part before it ends, with its length unchanged. A head at 10 in
// a bar starting at 1920 with length 470 sends the next part to 2400. Continuations also take the
// head's written velocity, so this must run after the head was moved.
void CMidiRandomStyle::Rechain(CMidiNote& head) {
  CMidiTrack* track = head.GetTrack();
  const CMidiSystem* bar = head.GetMeasure() ? head.GetMeasure()->GetSystem() : nullptr;
  if (!track || !bar) return;
  int32_t at = bar->GetStartTick() + head.GetTick() + head.GetLength();
  for (CMidiNote* next = head.GetNextTied(); next; next = next->GetNextTied()) {
    const int32_t playTick = next->GetPlayTick();
    const int32_t playVelocity = next->GetPlayVelocity();
    track->MoveEvent(next, at);
    next->SetVelocities(head.GetVelocity(), playVelocity, false);
    next->SetPosition(next->GetTick(), playTick);
    at += next->GetLength();
  }
}

void CMidiRandomStyle::ApplyBeforeGroups(CMidiMeasure* measure) {
  const CMeasure* score = measure ? measure->GetScoreMeasure() : nullptr;
  if (!score) return;
  for (int32_t voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
    for (CMeasureChunk* chunk = score->FindFirstChunk(tags::kVertical); chunk;
         chunk = score->FindNextChunk(chunk, tags::kVertical)) {
      const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk);
      const auto* chord = column ? dynamic_cast<const CStemChunk*>(column->GetVoiceChunk(voice)) : nullptr;
      if (!chord) continue;
      for (const CNoteChunk* head : chord->GetHeads()) {
        auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject());
        // A continuation moves with its head, so moving it here would break the chain. Each note
        // of a chord is moved by its own amounts, so its notes may drift apart.
        if (!note || note->GetPrevTied() || note->GetMeasure() != measure) continue;
        if (Randomise(*note)) Rechain(*note);
      }
    }
  }
}

void CMidiRandomStyle::OnMeasureChanged(CMidiMeasure* measure) {
  CMidiStyle::OnMeasureChanged(measure);
  const CMeasure* score = measure ? measure->GetScoreMeasure() : nullptr;
  if (!score) return;
  // Looks at the first and last columns, where a chord in any voice is enough. A measure without
  // columns marks neither neighbour.
  if (HoldsChord(score->FindFirstChunk(tags::kVertical))) MarkNeighbour(*measure, true);
  if (HoldsChord(score->FindLastChunk(tags::kVertical))) MarkNeighbour(*measure, false);
}
