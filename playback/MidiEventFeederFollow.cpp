// The feeder in follow mode, and what it does with the records played and
// with the model's changes.

#include <algorithm>
#include <climits>

#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiFlatIterator.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "playback/MidiEventFeeder.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlayHints.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackNotices.h"
#include "playback/TimerLibraryBinding.h"

int CMidiEventFeeder::GetDirection() const {
  return !m_iterator || m_iterator->GetDirection() != kMidiWalkBackward ? 1 : 0;
}

// Turns a move of the pointer into the window between the old position and the new one, both ends
// included, and fills just that. From 480 to 720 it walks 480 to 720 forward; back to 600 it walks
// 720 to 600 backward.
void CMidiEventFeeder::FollowStep(int32_t time) {
  time = std::max(time, 0);
  if (!m_player || !Model() || !m_iterator) {
    m_followPos = time;
    return;
  }
  const bool forward = time >= m_followPos;
  if (time != m_followPos && forward != (GetDirection() == 1)) {
    // A turn first drops the records put for the old direction and takes the library to the old
    // position, then flips the buffer and the walk. m_followPos must still hold the old time here.
    m_library.ClearCircularBuffer(m_buffer);
    if (CMidiPlaybackWindow* window = m_player->GetEngine()->GetWindow(false)) window->GoToTime(m_followPos);
    m_library.CBufSetDir(m_buffer, forward ? 1 : -1);
    m_iterator->SetDirection(forward ? kMidiWalkForward : kMidiWalkBackward);
    // The position the walk stood on lies behind the pointer now.
    m_pendingStep = 0;
  }
  m_followMin = std::min(time, m_followPos);
  m_followMax = std::max(time, m_followPos);
  m_followPos = time;
  FillFollow();
}

// True means that something was put or that the buffer is full. m_pendingStep carries the place in
// the walk over to the next call.
bool CMidiEventFeeder::FillFollow() {
  if (!Model() || !m_iterator || m_iterator->IsAtEnd()) return false;
  if (IsFull()) return true;
  bool put = false;
  for (;;) {
    // A step above 0 says that the current position is still to be sent, wholly or from that
    // message on, so the walk stays.
    if (m_pendingStep <= 0 || !m_iterator->IsValid()) {
      if (!m_iterator->Next()) break;
      m_pendingStep = 1;
    }
    const TMidiEventPos pos = m_iterator->GetPos();
    const int32_t time = m_iterator->GetTime();
    if (!pos.event) {
      m_pendingStep = 0;
      continue;
    }
    if (time < m_followMin || time > m_followMax) {
      // Beyond the pointer the walk waits for the next move.
      if (GetDirection() == 1 ? time > m_followMax : time < m_followMin) break;
      // An event behind the window is passed for good: walking forward through 480 to 720, one at
      // 400 is dropped here, while one at 800 leaves the loop above with its step kept.
      m_pendingStep = 0;
      continue;
    }
    CMidiTrackEvent* event = pos.event;
    int32_t step = m_pendingStep;
    if (step == 1 && (event->GetStatusField() == kMidiMeta || !event->CanEdit(false) || ContinuesTie(event, false))) {
      m_pendingStep = 0;
      continue;
    }
    for (; step <= event->GetMessageCount(); ++step) {
      if (IsFull()) {
        m_pendingStep = step;
        return true;
      }
      // The record carries a message for each direction, the backward one under the negative
      // index. Its cookies are 0, so OnTaken has no entry to apply for it.
      Put(static_cast<uint32_t>(time), event->GetShortMessage(step), event->GetShortMessage(-step), 0, 0);
      put = true;
    }
    m_pendingStep = 0;
  }
  return put;
}

// A cookie stands for its own entry and those put before it: with keys 5 to 8 pending, cookie 7
// applies 5, 6 and 7 in that order and leaves 8.
void CMidiEventFeeder::OnTaken(uint32_t cookie) {
  const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                  [cookie](const TPending& entry) { return entry.key == cookie; });
  // A key left over from before a rewind, seek or loop names nothing now.
  if (cookie != 0 && found != m_pending.end()) {
    // The entries leave m_pending first, because ApplyTaken calls out to the player and the views
    // and should not do so while that list is walked.
    std::list<TPending> taken;
    taken.splice(taken.begin(), m_pending, m_pending.begin(), std::next(found));
    for (const TPending& entry : taken) {
      if (entry.pos.event) ApplyTaken(entry.pos);
    }
  }
  m_library.SetPending_WM_TAKENEVENT(m_buffer, 0);
}

// The part's time is set for each message of an event; what follows the step test happens once, at
// the first message.
void CMidiEventFeeder::ApplyTaken(const TMidiEventPos& pos) {
  if (const CMidiPart* part = pos.GetPart()) {
    const int32_t tick = pos.GetModelTick();
    m_player->SetPartTime(part->GetIndex(), tick);
    // The model's time follows part 0. Another part moves it only while part 0 has no time: an
    // empty list or a negative first entry.
    const std::vector<int32_t>& times = m_player->GetPartTimes();
    if (part->GetIndex() == 0 || times.empty() || times[0] < 0) m_player->SetModelTimeOnly(tick);
  }
  if (pos.step != 1) return;
  CMidiTrackEvent* event = pos.event;
  CMidiChannelAllocator* allocator = m_player->GetEngine()->GetChannelAllocator();
  switch (event->GetStatusField()) {
    case kMidiMeta:
      if (event->GetMetaType() == kMidiMetaTempo && !m_player->IsTempoByHand()) {
        m_player->TakeTempo(static_cast<const CMidiTempo*>(event)->GetMicrosecondsPerQuarter());
      }
      break;
    case kMidiControlChange: {
      const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
      CMidiInstrument* instrument = control ? control->GetInstrument() : nullptr;
      if (!instrument || !allocator) break;
      // Takes the upper seven bits of a 14-bit value: 8192 gives 64.
      const int value = (control->GetValue() >> 7) & 0x7F;
      if (control->GetController() == 10 && !instrument->IsPanSet()) allocator->SetPan(value, instrument);
      if (control->GetController() == 7 && !instrument->IsVolumeSet()) allocator->SetVolume(value, instrument);
      break;
    }
    case kMidiProgramChange:
      TakeProgram(event);
      break;
    case kMidiNoteOn: {
      CPlayHighlight on(pos, event, true);
      UpdateAllViewsOf(Model(), kPlayUpdateHighlight, &on);
      m_sounding.push_back(pos);
      break;
    }
    case kMidiNoteOff: {
      const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event);
      CMidiTrackEvent* start = end ? end->GetStart() : nullptr;
      CPlayHighlight off(pos, start, false);
      UpdateAllViewsOf(Model(), kPlayUpdateHighlight, &off);
      // The note is found by its start event, not by its pitch. One entry goes for each end, so a
      // note entered twice needs two.
      const auto sounding = std::find_if(m_sounding.begin(), m_sounding.end(),
                                         [start](const TMidiEventPos& entry) { return entry.event == start; });
      if (sounding != m_sounding.end()) m_sounding.erase(sounding);
      break;
    }
    default:
      break;
  }
}

// A non-null event decides alone; the track counts only when event is null. Positions without a
// measure match no track and stay.
void CMidiEventFeeder::Unlink(const CMidiTrackEvent* event, const CMidiTrack* track) {
  const auto refers = [&](const TMidiEventPos& pos) {
    if (event) return pos.event == event;
    const CMidiMeasure* measure = pos.GetMeasure();
    return measure && measure->GetTrack() == track;
  };
  // The tables hold bare pointers to events, so an entry left in one would dangle once its event
  // is deleted.
  std::erase_if(m_pending, [&](const TPending& entry) { return refers(entry.pos); });
  std::erase_if(m_sounding, refers);
  for (std::vector<CMidiNote*>& notes : m_partNotes) {
    std::erase_if(notes, [&](const CMidiNote* note) {
      return event ? note == event : note->GetMeasure() && note->GetMeasure()->GetTrack() == track;
    });
  }
}

void CMidiEventFeeder::OnTrackAdded(CMidiTrack* track) {
  if (m_iterator) m_iterator->AddTrack(track);
}

void CMidiEventFeeder::OnTrackRemoved(const CMidiTrack* track) {
  Unlink(nullptr, track);
  if (!m_iterator) return;
  const CMidiTrackEvent* before = m_iterator->GetEvent();
  m_iterator->RemoveTrack(track);
  // A new current position has not been handled yet: the next step yields it.
  if (m_iterator->GetEvent() != before) m_pendingStep = 0;
}

void CMidiEventFeeder::OnEventRemoved(const CMidiTrackEvent* event) {
  Unlink(event, nullptr);
  if (!m_iterator) return;
  // Asked before SkipEvent, which may move the walk off the event.
  const bool current = m_iterator->GetEvent() == event;
  m_iterator->SkipEvent(event);
  if (current) m_pendingStep = 0;
}

void CMidiEventFeeder::OnModelGone(const CMidi* model) {
  if (model != Model()) return;
  // Without an iterator FollowStep only keeps the position and FillFollow returns at once.
  m_iterator.reset();
  m_pendingStep = 0;
  ClearSounding();
}
