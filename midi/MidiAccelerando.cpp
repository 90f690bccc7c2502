/*
 * Writes the ramp of tempo events for a tempo-change line, one bar at a time. Apply goes from a
 * measure to the first measure of its system, whose track holds the tempo events, and hands
 * WriteRamp the events made there earlier so that they are reset in place; what is left over is
 * deleted. TempoInForce supplies the tempo that the line's percentages refer to. CollectMeasures
 * and RemoveNote settle which bars the group still reaches, and so which events survive.
 */
#include "midi/MidiAccelerando.h"

#include <algorithm>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "notation/TempoChunkData.h"

namespace {

constexpr int64_t kMicrosecondsPerMinute = 60000000;
// The ramp changes the tempo in this many steps over the line.
constexpr int32_t kSteps = 10;

}  // namespace

void CMidiAccelerando::CollectMeasures(std::vector<CMidiMeasure*>& measures) const {
  CMidiNormalEventAddingGroup::CollectMeasures(measures);
  // The loop walks a copy because push_back could invalidate iterators of the vector it fills.
  // Without the added measures PruneGenerated would delete the tempo events when the notes lie in
  // another track.
  const std::vector<CMidiMeasure*> own(measures);
  for (const CMidiMeasure* measure : own) {
    CMidiMeasure* first = measure->GetSystem() ? measure->GetSystem()->GetFirstMeasure() : nullptr;
    if (first && std::find(measures.begin(), measures.end(), first) == measures.end()) measures.push_back(first);
  }
}

bool CMidiAccelerando::RemoveNote(CMidiNote* note) {
  const bool removed = CMidiNormalEventAddingGroup::RemoveNote(note);
  // While IsTakingNotes holds, an empty note list does not yet cost the group its events.
  if (!IsTakingNotes()) DropWhatNoNoteReaches();
  return removed;
}

void CMidiAccelerando::DropWhatNoNoteReaches() {
  if (GetNotes().empty()) GetGeneratedEvents().DeleteAll(false);
}

const CMidiTempo* CMidiAccelerando::TempoInForce(const CMidiTrack& track, int32_t tick) const {
  const auto& own = GetGeneratedEvents().GetEvents();
  const CMidiTrackEvent* firstOwn = own.empty() ? nullptr : own.front();
  const CMidiTrackEvent* found = track.FindLastEventBefore(tick, kMidiMeta, kMidiMetaTempo);
  if (found) {
    // Moves on from the event before the tick to tempo events up to and on the tick itself, the
    // last one counting, and stops at the first event this group made.
    for (const CMidiTrackEvent* next = track.FindNextEvent(found, kMidiMeta, kMidiMetaTempo);
         next && next != firstOwn && next->GetAbsoluteTick() <= tick;
         next = track.FindNextEvent(next, kMidiMeta, kMidiMetaTempo)) {
      found = next;
    }
  }
  if (const auto* tempo = dynamic_cast<const CMidiTempo*>(found)) return tempo;
  const CMidi* root = track.GetPart() ? track.GetPart()->GetMidi() : nullptr;
  return root ? root->GetTempoEvent() : nullptr;
}

void CMidiAccelerando::Apply(CMidiMeasure* measure) {
  CMidiGeneratedEvents& events = GetGeneratedEvents();
  const auto* line = dynamic_cast<const CTempoChunkData*>(GetScoreObject());
  if (!line) {
    events.DeleteAll(false);
    return;
  }
  CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  CMidiMeasure* first = bar ? bar->GetFirstMeasure() : nullptr;
  CMidiTrack* track = first ? first->GetTrack() : nullptr;
  if (!track) return;
  auto [next, rangeEnd] = events.RangeOf(first);
  WriteRamp(*line, *bar, *track, next, rangeEnd);
  if (next < rangeEnd) events.DeleteRange(next, rangeEnd);
  PruneGenerated();
}

void CMidiAccelerando::WriteRamp(const CTempoChunkData& line, CMidiSystem& bar, CMidiTrack& track, size_t& next,
                                 size_t& rangeEnd) {
  const int64_t a = line.GetStartTick();
  const int64_t b = line.GetEndTick();
  CMidi* root = track.GetPart() ? track.GetPart()->GetMidi() : nullptr;
  const CMidiTempo* inForce = a < b ? TempoInForce(track, static_cast<int32_t>(a)) : nullptr;
  // Leaving here keeps next at the range's start, so Apply deletes what was made in this bar
  // earlier.
  if (!root || !inForce || inForce->GetMicrosecondsPerQuarter() <= 0) return;
  const int32_t restore = inForce->GetMicrosecondsPerQuarter();
  const int64_t c = kMicrosecondsPerMinute / restore;
  const int64_t begin = c * line.GetBeginValue() / 100;
  const int64_t delta = c * line.GetEndValue() / 100 - begin;
  const int64_t f = (b - a) / kSteps;
  if (f <= 0 || delta == 0) return;
  const int64_t s = bar.GetStartTick();
  const int64_t e = s + bar.GetLengthTicks();
  // The first step strictly after the bar's start: with a = 0, f = 96 and s = 480 it is 576, since
  // step 480 was written by the bar ending there.
  int64_t t = a >= s ? a + f : a + f * ((s - a) / f) + f;
  // The whole change is reached one step before the end. From 0 to 960 at 120 beats, 100 to 150
  // percent: delta is 60, tick 96 gets 120 + 5760 / 864 = 126, and tick 864 gets 180.
  int64_t n = (t - a) * delta;
  CMidiGeneratedEvents& events = GetGeneratedEvents();
  CMidiTempo* last = nullptr;
  for (; t <= e && t <= b; t += f, n += f * delta) {
    auto* tempo = next < rangeEnd ? dynamic_cast<CMidiTempo*>(events.GetEvents()[next]) : nullptr;
    if (!tempo) {
      tempo = new CMidiTempo(root->NewObjectId());
      events.Insert(next, tempo);
      ++rangeEnd;
    }
    ++next;
    tempo->SetGenerator(this);
    // b - a - f is positive: f is at most a tenth of b - a. The values come
    // unbounded from files; a tempo below 1 would stop the music.
    const int64_t bpm = std::clamp<int64_t>(begin + n / (b - a - f), 1, kMicrosecondsPerMinute);
    tempo->SetBeatsPerMinute(static_cast<int32_t>(bpm));
    // A tick at the bar's end stays in this bar.
    track.MoveEventToTick(tempo, static_cast<int32_t>(t), true);
    last = tempo;
  }
  // Where the line ends, the tempo it started from comes back.
  if (last && e >= b) last->SetMicrosecondsPerQuarter(restore);
}
