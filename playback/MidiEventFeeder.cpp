/*
 * Turns the MIDI model into timed events in the timer library's circular buffer, one bufferful at
 * a time. Start places the iterator and makes the first fill; Continue takes up the walk where the
 * buffer ran full, which m_pendingStep remembers. Most events carry a key that leads back, through
 * m_pending, to their position in the model. m_partNotes and m_noteEnds track the notes put so
 * far, so that jumps can end them and overlapping notes of one pitch are not cut short. In follow
 * mode Start puts nothing and Continue hands over to FillFollow.
 */
#include "playback/MidiEventFeeder.h"

#include <algorithm>
#include <climits>
#include <map>

#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiFlatIterator.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrackIterator.h"
#include "score/playorder/PlayOrder.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlayHints.h"
#include "playback/PlaybackConsoleLink.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackNotices.h"
#include "playback/TimerCommands.h"
#include "playback/TimerLibraryBinding.h"

namespace {

constexpr uint32_t kLoopJumpCommand = 0x96;
// The port and channel of a short message.
constexpr uint32_t kMessageTargetBits = 0xFF00000F;

CMidiNote* AsNoteOn(CMidiTrackEvent* event) {
  return event && event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

// The note a note-off ends, or null for any other event.
CMidiNote* NoteOfNoteOff(CMidiTrackEvent* event) {
  if (!event || event->GetStatusField() != kMidiNoteOff) return nullptr;
  auto* end = dynamic_cast<CMidiDurationEndEvent*>(event);
  return end ? dynamic_cast<CMidiNote*>(end->GetStart()) : nullptr;
}

bool IsTempoEvent(const CMidiTrackEvent* event) {
  return event->GetStatusField() == kMidiMeta && event->GetMetaType() == kMidiMetaTempo;
}

}  // namespace

CMidiEventFeeder::CMidiEventFeeder(CMidiPlayerEngine* player, CTimerLibraryBinding& library)
    : m_player(player), m_library(library) {
  Reset();
}

CMidiEventFeeder::~CMidiEventFeeder() {
  if (m_buffer) m_library.FreeCircularBuffer(m_buffer);
}

CMidi* CMidiEventFeeder::Model() const { return m_player ? m_player->GetModel() : nullptr; }

bool CMidiEventFeeder::IsFull() const { return m_library.IsBufFull(m_buffer) != 0; }

// Makes no test for room itself; the filling loops ask IsFull before they put an event.
void CMidiEventFeeder::Put(uint32_t time, uint32_t forward, uint32_t backward, uint32_t cookie, uint32_t cookie2) {
  const TTimerEvent record{time, forward, backward, cookie, cookie2};
  m_library.PutEvent(m_buffer, &record);
}

// The key goes into the event as its cookie and into m_pending beside the position, which ties the
// two together. With bothCookies the second cookie carries the same key, for an event that has a
// backward message as well.
void CMidiEventFeeder::PutPending(const TMidiEventPos& pos, uint32_t time, uint32_t forward, uint32_t backward,
                                  bool bothCookies) {
  // A key is never 0, which the library reads as "no cookie".
  if (m_nextKey == 0) m_nextKey = 1;
  const uint32_t key = m_nextKey++;
  m_pending.push_back({key, pos});
  Put(time, forward, backward, key, bothCookies ? key : 0);
}

// Serves the constructor too, where it allocates the buffer; later calls only clear it. m_nextKey
// runs on, so new entries do not reuse the keys of those just dropped.
void CMidiEventFeeder::Reset() {
  if (!m_buffer) {
    m_buffer = m_library.AllocCircularBuffer(kBufferCapacity);
  } else {
    m_library.ClearCircularBuffer(m_buffer);
  }
  m_pending.clear();
  m_partNotes.clear();
  ClearSounding();
  m_iterator.reset();
  m_pendingStep = 0;
  ZeroNoteEnds();
}

// Note ends are ticks of the written piece, so after a jump back an old end would hold back the
// note-offs of the repeated bars. Before Start has sized the table this does nothing.
void CMidiEventFeeder::ZeroNoteEnds() { std::fill(m_noteEnds.begin(), m_noteEnds.end(), 0); }

void CMidiEventFeeder::ResetPartNotes() {
  m_partNotes.clear();
  if (CMidi* model = Model()) m_partNotes.resize(static_cast<size_t>(model->GetPartCount()));
}

void CMidiEventFeeder::ClearSounding() {
  // The list is emptied before the views are told, so a call that comes back here finds nothing
  // left to switch off.
  std::vector<TMidiEventPos> sounding = std::exchange(m_sounding, {});
  for (const TMidiEventPos& pos : sounding) {
    CPlayHighlight off(pos, pos.event, false);
    UpdateAllViewsOf(Model(), kPlayUpdateHighlight, &off);
  }
}

void CMidiEventFeeder::CreateIterator(bool byModelTime, int32_t time) {
  ClearSounding();
  CMidi* model = Model();
  if (!model) return;
  // Recording and follow mode walk the piece without play orders. An iterator made for the other
  // kind of walk is thrown away; otherwise it is kept and only moved.
  const bool wantOrders = !m_player->IsRecording() && !m_player->IsFollowMode();
  if (m_iterator && m_iteratorHasOrders != wantOrders) m_iterator.reset();
  if (!m_iterator) {
    m_iterator = std::make_unique<CMidiFlatIterator>(kMidiWalkForward, model, wantOrders);
    m_iteratorHasOrders = wantOrders;
  }
  if (byModelTime) {
    m_iterator->SetModelPosition(0, time);
  } else {
    m_iterator->SetPosition(0, time);
  }
  m_iterator->Next();
  // 1 means that the event the iterator stands on has yet to be put, from its first message; 0
  // makes FillScore move on first.
  m_pendingStep = m_iterator->IsValid() ? 1 : 0;
}

void CMidiEventFeeder::Start() {
  m_noteEnds.assign(kNoteEndCount, 0);
  // Must come before PutProgramsInForce, which walks with the m_iteratorHasOrders set here.
  CreateIterator(m_player->IsFollowMode(), m_player->GetPlayTime());
  ResetPartNotes();
  if (m_player->IsFollowMode()) {
    // Nothing is played before the pointer moves: with the whole piece as
    // its window, the library's first call for more (its buffer runs empty
    // at once) would have the whole piece put, and played at once.
    m_followPos = m_player->GetPlayTime();
    m_followMin = m_followPos;
    m_followMax = m_followPos;
  } else {
    // Times in the buffer count from the record offset: play time 960 with an offset of 480 is put
    // at 480.
    const auto recordTime = static_cast<uint32_t>(m_player->GetPlayTime() - m_player->GetRecordOffset());
    Put(recordTime, 0, 0, 0, 0);
    PutProgramsInForce(m_player->GetPlayTime(), recordTime);
    if (!FillScore()) m_player->OnEnd();
  }
  m_library.SetPending_WM_TAKENEVENT(m_buffer, 0);
}

bool CMidiEventFeeder::Continue() {
  if (m_player && m_player->IsFollowMode()) return FillFollow();
  const bool filled = FillScore();
  // Having nothing more to put is not the end while entries are still pending.
  return filled || !m_pending.empty();
}

int32_t* CMidiEventFeeder::NoteEndSlot(const CMidiNote* note) {
  const CMidiInstrument* instrument = note ? note->GetInstrument() : nullptr;
  // Without an instrument the channel is 255, which the table does not hold.
  if (!instrument || instrument->GetChannel() > 15 || m_noteEnds.size() != kNoteEndCount) return nullptr;
  const int32_t pitch = note->GetPitch();
  if (pitch < 0 || pitch > 127) return nullptr;
  // One slot for each channel and pitch: channel 2, pitch 60 is 2 * 128 + 60 = 316. The pointer
  // holds only until the table is next assigned.
  return &m_noteEnds[static_cast<size_t>(instrument->GetChannel()) * 128 + static_cast<size_t>(pitch)];
}

// Notes the event in the tables and tells whether it should be put; only a note-off can be
// refused. Take two notes of one pitch and channel, ticks 0 to 480 and 240 to 720: the second
// raises the slot to 720, so the off at 480 is dropped and the one at 720 goes out. Tied notes are
// listed once, under their first note, and the slot reaches to the end of the last.
bool CMidiEventFeeder::RecordNote(CMidiTrackEvent* event) {
  if (CMidiNote* note = AsNoteOn(event)) {
    CMidiNote* head = note->GetFirstTied();
    const CMidiPart* part = event->GetTrack() ? event->GetTrack()->GetPart() : nullptr;
    if (part && part->GetIndex() >= 0 && static_cast<size_t>(part->GetIndex()) < m_partNotes.size()) {
      std::vector<CMidiNote*>& notes = m_partNotes[static_cast<size_t>(part->GetIndex())];
      if (std::find(notes.begin(), notes.end(), head) == notes.end()) notes.push_back(head);
    }
    const CMidiNote* last = note->GetLastTied();
    const CMidiDurationEndEvent* end = last ? last->GetEndEvent() : nullptr;
    if (int32_t* slot = NoteEndSlot(note); slot && end) *slot = std::max(*slot, end->GetAbsoluteTick());
    return true;
  }
  if (CMidiNote* note = NoteOfNoteOff(event)) {
    CMidiNote* head = note->GetFirstTied();
    for (std::vector<CMidiNote*>& notes : m_partNotes) std::erase(notes, head);
    const int32_t* slot = NoteEndSlot(note);
    // A later note of that pitch is still sounding: its note-off ends it.
    return !slot || event->GetAbsoluteTick() >= *slot;
  }
  return true;
}

// Tells whether a note-on only prolongs a tied note and so must not be struck again. With
// playedBarCounts the tie holds only if its earlier note lies in the same measure or in the bar
// played just before. If bars play 1, 2, 1, 3, a note in bar 3 tied from bar 2 follows bar 1 and
// is struck anew.
bool CMidiEventFeeder::ContinuesTie(const CMidiTrackEvent* event, bool playedBarCounts) const {
  const CMidiNote* note = AsNoteOn(const_cast<CMidiTrackEvent*>(event));
  const CMidiNote* from = note ? note->GetPrevTied() : nullptr;
  if (!from) return false;
  if (!playedBarCounts) return true;
  if (from->GetMeasure() == event->GetMeasure()) return true;
  const CMidiSystem* fromBar = from->GetMeasure() ? from->GetMeasure()->GetSystem() : nullptr;
  // The bar played just before the current one.
  const CMidiTrackIterator* walk = m_iterator ? m_iterator->GetCurrentTrackIterator() : nullptr;
  const CMidiSystem* before = nullptr;
  if (walk && walk->GetPlayOrder()) {
    before = walk->GetPlayOrder()->BarAt(walk->GetEntryIndex() - 1);
  } else if (walk && walk->GetBar()) {
    before = walk->GetBar()->GetPrev();
  }
  return fromBar && fromBar == before;
}

bool CMidiEventFeeder::IsPlayable(const CMidiTrackEvent* event) const {
  if (IsTempoEvent(event)) {
    // Tempo counts only on the model's first track; the same event on another track is left out.
    const CMidi* model = Model();
    if (!model || event->GetTrack() != model->GetFirstTrack()) return false;
  }
  return event->CanEdit(false);
}

// Puts events until the buffer is full, the range ends or the piece ends. True means go on
// calling; false means there is no model or iterator, or that no loop jump was made at the end.
// Reaching the end of the piece still returns true: the next call finds the iterator at its end
// and loops or stops.
bool CMidiEventFeeder::FillScore() {
  CMidi* model = Model();
  if (!model || !m_iterator) return false;
  if (m_iterator->IsAtEnd()) {
    // At the end of the piece the loop jumps where the piece ends.
    const int32_t end = m_player->GetEndPlayTime() >= 0 ? m_player->GetEndPlayTime() : m_player->GetPieceLength();
    if (!Loop(end)) return false;
  }
  if (IsFull()) return true;
  const int32_t rangeEnd = m_player->GetEndPlayTime();
  for (;;) {
    if (m_pendingStep <= 0 || !m_iterator->IsValid()) {
      if (!m_iterator->Next()) break;
      m_pendingStep = 1;
    }
    const TMidiEventPos pos = m_iterator->GetPos();
    const int32_t time = m_iterator->GetTime();
    const uint32_t recordTime = static_cast<uint32_t>(time - m_player->GetRecordOffset());
    if (rangeEnd >= 0 && time > rangeEnd) {
      // Loop also refuses when the buffer is full, and that would read as the end of play.
      // Returning true with m_pendingStep unchanged brings the next call back to this event.
      if (IsFull()) return true;
      m_pendingStep = 0;
      return Loop(rangeEnd);
    }
    if (!pos.event) {
      if (!pos.measure) {
        m_pendingStep = 0;
        continue;
      }
      // A jump: what still sounds in the part ends here.
      ZeroNoteEnds();
      // When the buffer fills midway, the jump stays the current position, and the next call ends
      // the notes still listed.
      if (pos.GetPart() && !EndPartNotes(recordTime, pos)) return true;
      if (IsFull()) return true;
      // The marker carries no message, only the key of its position.
      PutPending(pos, recordTime, 0, 0, false);
      m_pendingStep = 0;
      if (IsFull()) return true;
      continue;
    }
    CMidiTrackEvent* event = pos.event;
    int32_t step = m_pendingStep;
    // The tests belong to the first message only; an event resumed at a later step has passed
    // them. If the buffer is full at step 1 they run again, which RecordNote bears: it lists no
    // head twice and keeps the larger end.
    if (step == 1) {
      // At the very end of the range note-offs still go out but note-ons do not: with an end of
      // 1920, a note starting at 1920 is skipped. RecordNote stands last so that events refused by
      // the other tests leave no trace in the tables.
      const bool skip = (rangeEnd >= 0 && time >= rangeEnd && AsNoteOn(event)) || !IsPlayable(event) ||
                        ContinuesTie(event, true) || !RecordNote(event);
      if (skip) {
        m_pendingStep = 0;
        continue;
      }
    }
    const int32_t count = event->GetMessageCount();
    for (; step <= count; ++step) {
      if (IsFull()) {
        // If an event has 3 messages and room ran out after 2, 3 is kept here and the next call
        // puts just the third.
        m_pendingStep = step;
        return true;
      }
      TMidiEventPos at = pos;
      at.step = step;
      PutPending(at, recordTime, event->GetShortMessage(step), 0, false);
    }
    m_pendingStep = 0;
  }
  return true;
}

// Puts the note-offs of the notes listed for the marker's part, all at the time of the jump. False
// means the buffer is full; each note leaves the list only after its turn, so a repeated call goes
// on with the rest.
bool CMidiEventFeeder::EndPartNotes(int32_t time, const TMidiEventPos& marker) {
  const CMidiPart* part = marker.GetPart();
  if (!part || part->GetIndex() < 0 || static_cast<size_t>(part->GetIndex()) >= m_partNotes.size()) return true;
  std::vector<CMidiNote*>& notes = m_partNotes[static_cast<size_t>(part->GetIndex())];
  while (!notes.empty()) {
    if (IsFull()) return false;
    const CMidiNote* last = notes.front()->GetLastTied();
    if (CMidiDurationEndEvent* end = last ? last->GetEndEvent() : nullptr) {
      TMidiEventPos pos;
      pos.Set(end, marker.measure, 1);
      // The off gets a message for each direction, hence the key in both cookies.
      PutPending(pos, static_cast<uint32_t>(time), end->GetShortMessage(1), end->GetShortMessage(-1), true);
    }
    notes.erase(notes.begin());
  }
  return true;
}

// Puts a jump at play time at and moves the walk to the start of the range. With an end of 3840, a
// start of 960 and no offset, the jump lies at 3840 and the events behind it begin again from 960.
bool CMidiEventFeeder::Loop(int32_t at) {
  if (!m_player->IsLooping() || IsFull()) return false;
  m_player->SetModelTime(m_player->GetStartTick(), false);
  // Read after SetModelTime, which has just moved the player to the start tick; this gives that
  // place as play time.
  const int32_t start = m_player->GetPlayTime();
  const uint32_t jump = MakeCommand24(kLoopJumpCommand, static_cast<uint32_t>(start));
  Put(static_cast<uint32_t>(at - m_player->GetRecordOffset()), jump, jump, 0, 0);
  // The program changes of the range changed the programs it starts with.
  PutProgramsInForce(start, static_cast<uint32_t>(start - m_player->GetRecordOffset()));
  ResetPartNotes();
  CreateIterator(false, start);
  ZeroNoteEnds();
  return true;
}

// A start in the middle of the piece passes over earlier program changes, so the last one for each
// target is put first. A change exactly at playTime is not taken here, as the normal fill reaches
// it.
void CMidiEventFeeder::PutProgramsInForce(int32_t playTime, uint32_t recordTime) {
  CMidi* model = Model();
  if (!model || playTime <= 0) return;
  // The latest program change before the time on each port and channel, in
  // the order the piece plays.
  std::map<uint32_t, CMidiTrackEvent*> latest;
  // A walk of its own, so m_iterator keeps its place.
  CMidiFlatIterator walk(kMidiWalkForward, model, m_iteratorHasOrders);
  walk.SetPosition(0, 0);
  for (walk.Next(); walk.IsValid() && walk.GetTime() < playTime; walk.Next()) {
    CMidiTrackEvent* event = walk.GetEvent();
    if (!event || event->GetStatusField() != kMidiProgramChange || !IsPlayable(event)) continue;
    // Later changes overwrite earlier ones with the same key. Message 0x010005C2, for example,
    // gives the key 0x01000002, whatever its program number.
    latest[event->GetShortMessage(1) & kMessageTargetBits] = event;
  }
  for (const auto& [target, event] : latest) {
    // Sent before the notes of the start and without a cookie: it moves no
    // part's position.
    if (IsFull()) return;
    Put(recordTime, event->GetShortMessage(1), 0, 0, 0);
    TakeProgram(event);
  }
}

// Hands the program just put to the channel allocator; a change without an instrument, or an
// engine without an allocator, is passed over.
void CMidiEventFeeder::TakeProgram(const CMidiTrackEvent* event) {
  const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
  CMidiChannelAllocator* allocator = m_player->GetEngine()->GetChannelAllocator();
  if (change && change->GetInstrument() && allocator) allocator->SetProgram(change->GetProgram(), change->GetInstrument());
}
