/*
 * Slows playback during a fermata with two tempo events, one at the start of the hold and one at
 * its end that restores the speed. Apply derives the hold from the score chunk, works out both
 * tempos and then creates, updates or moves the events; without a hold it deletes them. Both
 * events name the fermata as their generator, and ForgetGeneratedEvent clears the matching pointer
 * when one goes away. While m_busy is set, the fermata is removing events itself and that notice
 * is ignored.
 */
#include <algorithm>
#include <cstdint>
#include <utility>

#include "midi/Midi.h"
#include "midi/MidiChordGroups.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "notation/DurationChunk.h"
#include "score/chunks/VerticalEventChunk.h"

namespace {

constexpr int64_t kMicrosecondsPerMinute = 60000000;

bool MadeByFermata(const CMidiTrackEvent* event) {
  return event->GetGenerator() && event->GetGenerator()->GetKind() == CMidiFermata::kKind;
}

// The tempo in force at the tick on the track; fermatas' own tempos do not
// count, so that holds never build on each other.
const CMidiTempo* TempoInForce(const CMidiTrack& track, int32_t tick) {
  // The search looks before the tick it is given, so tick + 1 lets a tempo exactly at the tick
  // count.
  CMidiTrackEvent* event = track.FindLastEventBefore(tick + 1, kMidiMeta, kMidiMetaTempo);
  while (event && MadeByFermata(event)) event = track.FindPreviousEvent(event, kMidiMeta, kMidiMetaTempo);
  if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event)) return tempo;
  const CMidi* root = track.GetPart() ? track.GetPart()->GetMidi() : nullptr;
  return root ? root->GetTempoEvent() : nullptr;
}

// Whole beats per minute, with the fraction dropped: 500000 microseconds give 120, and 700000 give
// 85. No tempo, or one that is not positive, gives 0 instead of a division by zero.
int32_t BpmOf(const CMidiTempo* tempo) {
  return tempo && tempo->GetMicrosecondsPerQuarter() > 0
             ? static_cast<int32_t>(kMicrosecondsPerMinute / tempo->GetMicrosecondsPerQuarter())
             : 0;
}

}  // namespace

// The tempos point back to this fermata as their generator, so they must not outlive it.
CMidiFermata::~CMidiFermata() { DeleteTempos(); }

void CMidiFermata::ForgetGeneratedEvent(CMidiTrackEvent* event) {
  if (m_busy) return;
  if (event == m_startTempo) m_startTempo = nullptr;
  if (event == m_endTempo) m_endTempo = nullptr;
}

void CMidiFermata::DeleteTempos() {
  m_busy = true;
  for (CMidiTempo** own : {&m_startTempo, &m_endTempo}) {
    CMidiTempo* event = *own;
    *own = nullptr;
    if (!event) continue;
    CMidiMeasure* measure = event->GetMeasure();
    // The event is deleted here only if it has no measure or the detach fails; after a successful
    // detach it is not touched again.
    if (!measure || !event->DetachFromMeasure(measure, true)) delete event;
  }
  m_busy = false;
}

// Fermatas on different staves of one bar share the track of the bar's first measure, which is why
// their holds have to be reconciled in RestoreValue and PlaceTempo.
CMidiTrack* CMidiFermata::TempoTrack() const {
  const CMidiMeasure* measure = ChunkMeasure();
  const CMidiMeasure* first = measure && measure->GetSystem() ? measure->GetSystem()->GetFirstMeasure() : nullptr;
  return first ? first->GetTrack() : nullptr;
}

bool CMidiFermata::GetHold(int32_t& start, int32_t& end) const {
  const CMidiMeasure* measure = ChunkMeasure();
  const CVerticalEventChunk* column = m_chunk ? m_chunk->GetColumn() : nullptr;
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  // The length byte is signed in files: only a positive one slows.
  if (!bar || !column || m_chunk->GetFermata() == 0 || static_cast<int8_t>(m_chunk->GetFermataLength()) <= 0) {
    return false;
  }
  const int32_t barLength = bar->GetLengthTicks();
  const int32_t from = std::clamp(measure->ScoreUnitsToTicks(column->GetTime()), 0, barLength);
  // The hold stops at the bar's end: in a bar of 1920 ticks, a note at 1440 lasting 960 is held
  // until 1920, not 2400.
  const int32_t to = std::clamp(from + measure->ScoreUnitsToTicks(m_chunk->GetDuration(true)), from, barLength);
  if (to <= from) return false;
  start = bar->GetStartTick() + from;
  end = bar->GetStartTick() + to;
  return true;
}

int32_t CMidiFermata::GetHoldTempo() const {
  int32_t start = 0;
  int32_t end = 0;
  const CMidiTrack* track = TempoTrack();
  if (!track || !GetHold(start, end)) return 0;
  const int64_t percent = static_cast<int8_t>(m_chunk->GetFermataLength());
  // Adding 50 rounds to the nearest beat: a length of 75 at 90 beats gives 6800 / 100 = 68.
  const int64_t tempo = (percent * BpmOf(TempoInForce(*track, start)) + 50) / 100;
  // At least 1, since Apply divides by the result.
  return static_cast<int32_t>(std::max<int64_t>(tempo, 1));
}

int32_t CMidiFermata::RestoreValue(const CMidiTrack& track, int32_t end) const {
  const CMidiTempo* inForce = TempoInForce(track, end);
  const int32_t after = inForce ? inForce->GetMicrosecondsPerQuarter() : 0;
  // A longer hold of another staff that is still sounding keeps its tempo.
  const CMidiFermata* longest = nullptr;
  int32_t longestEnd = end;
  const CMidiMeasure* first = ChunkMeasure()->GetSystem()->GetFirstMeasure();
  for (CMidiNoteGroup* group : first->GetNoteGroups()) {
    const auto* other = dynamic_cast<const CMidiFermata*>(group);
    int32_t from = 0;
    int32_t to = 0;
    if (!other || other == this || !other->GetHold(from, to)) continue;
    // Only a hold that covers this one's end matters, and the one lasting longest wins. If this
    // hold ends at 960 and another runs from 480 to 1920, the other's tempo is considered.
    if (from < end && end < to && to > longestEnd) {
      longest = other;
      longestEnd = to;
    }
  }
  const int32_t held = longest ? longest->GetHoldTempo() : 0;
  // The other hold's tempo is used only if it is slower than the normal one: 60 against 120
  // restores 1000000 microseconds, while 130 against 120 is passed over.
  if (held > 0 && held < BpmOf(inForce)) return static_cast<int32_t>(kMicrosecondsPerMinute / held);
  return after;
}

// own refers to the member pointer itself, so clearing or creating the event here updates
// m_startTempo or m_endTempo.
void CMidiFermata::PlaceTempo(CMidiTempo*& own, CMidiTrack& track, int32_t tick, int32_t microseconds,
                              bool allowEnd) {
  // An event left on a track of another twin (a fresh build) is not ours to move.
  if (own && own->GetTrack() != &track) {
    m_busy = true;
    CMidiTempo* going = std::exchange(own, nullptr);
    CMidiMeasure* measure = going->GetMeasure();
    if (!measure || !going->DetachFromMeasure(measure, true)) delete going;
    m_busy = false;
  }
  if (own && own->GetAbsoluteTick() == tick && own->GetMeasure()) {
    own->SetMicrosecondsPerQuarter(microseconds);
    return;
  }
  // Another line's tempo at the tick takes the hold's value instead.
  auto* there = dynamic_cast<CMidiTempo*>(track.FindEventAt(tick, kMidiMeta, kMidiMetaTempo));
  // Only a tempo with a different generator is overwritten. One without a generator keeps its
  // value, and the fermata's own event is placed at the same tick.
  if (there && there != own && there->GetGenerator() && there->GetGenerator() != this) {
    m_busy = true;
    if (CMidiTempo* going = std::exchange(own, nullptr)) {
      CMidiMeasure* measure = going->GetMeasure();
      if (!measure || !going->DetachFromMeasure(measure, true)) delete going;
    }
    m_busy = false;
    there->SetMicrosecondsPerQuarter(microseconds);
    return;
  }
  if (!own) {
    CMidi* root = track.GetPart() ? track.GetPart()->GetMidi() : nullptr;
    if (!root) return;
    own = new CMidiTempo(root->NewObjectId());
    own->SetGenerator(this);
  }
  own->SetMicrosecondsPerQuarter(microseconds);
  track.MoveEventToTick(own, tick, allowEnd);
}

void CMidiFermata::Apply(CMidiMeasure* measure) {
  (void)measure;
  int32_t start = 0;
  int32_t end = 0;
  CMidiTrack* track = TempoTrack();
  if (!track || !GetHold(start, end)) {
    DeleteTempos();
    return;
  }
  const int32_t hold = GetHoldTempo();
  // Both values are worked out before anything is placed, because PlaceTempo may overwrite another
  // generator's tempo that these lookups read.
  const int32_t restore = RestoreValue(*track, end);
  PlaceTempo(m_startTempo, *track, start, static_cast<int32_t>(kMicrosecondsPerMinute / hold), false);
  PlaceTempo(m_endTempo, *track, end, restore, true);
}
