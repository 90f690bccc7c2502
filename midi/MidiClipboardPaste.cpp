// Pasting the clipboard into a part: room is made by merging, overwriting or
// inserting, the tracks and instruments are mapped, and the events are
// copied in once for each repetition.

#include <algorithm>
#include <set>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiClipboard.h"
#include "midi/MidiClipboardSupport.h"
#include "midi/MidiEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "score/model/Staff.h"

namespace {

// The start and end of an event as it sounds: a note from the first note
// of its chain over the chain's play length, any other event at its play
// tick.
struct TSpan {
  // Absolute play ticks. An event that is not a note has start equal to end, so the range tests
  // below treat it as a single point.
  int32_t start;
  int32_t end;
};

TSpan SpanOf(CMidiTrackEvent* event) {
  const int32_t start = event->GetAbsolutePlayTick();
  if (CMidiNote* note = AsNote(event)) return {start, start + note->GetTiedLength(1)};
  return {start, start};
}

// Program changes, the end of a track and the root's tempo stay where they are when room is made,
// whether by overwriting or by inserting. PastePart updates the end of each mapped track
// afterwards.
bool SkipsOnRoom(const CMidiTrackEvent& event) {
  return event.GetStatusField() == kMidiProgramChange || IsEndOfTrack(event) || IsRootTempo(event);
}

// The chain heads and other events of the measures, each once, in measure
// order.
std::vector<CMidiTrackEvent*> RoomEvents(const std::vector<CMidiMeasure*>& measures) {
  // The result is a snapshot, so callers may delete, move or add events while walking it without
  // disturbing the measures' own lists under the loop.
  std::vector<CMidiTrackEvent*> events;
  std::set<CMidiTrackEvent*> seen;
  for (CMidiMeasure* measure : measures) {
    for (CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetStatusField() == kMidiNoteOff || SkipsOnRoom(*event)) continue;
      CMidiTrackEvent* head = event;
      // The head may lie in a bar before the given ones. That is how a long note that only sounds
      // into the range is found, and the set keeps a chain over three bars from being handled
      // three times.
      if (CMidiNote* note = AsNote(event)) head = note->GetFirstTied();
      if (seen.insert(head).second) events.push_back(head);
    }
  }
  return events;
}

// Swaps a clipboard event's instrument for its counterpart in the target
// while the event is copied, so that the copy plays on the target's.
class CInstrumentSwap {
 public:
  // An event that is no CMidiEvent has no instrument to swap, and the object then does nothing. An
  // instrument without an entry in the map becomes null for the copy.
  CInstrumentSwap(CMidiTrackEvent* event, const std::map<CMidiInstrument*, CMidiInstrument*>& map)
      : m_event(dynamic_cast<CMidiEvent*>(event)) {
    if (!m_event) return;
    m_own = m_event->GetInstrument();
    const auto mapped = map.find(m_own);
    m_event->SetInstrument(mapped == map.end() ? nullptr : mapped->second);
  }
  CInstrumentSwap(const CInstrumentSwap&) = delete;
  CInstrumentSwap& operator=(const CInstrumentSwap&) = delete;
  ~CInstrumentSwap() {
    // The clipboard's event goes back to its own instrument, so the same content can be pasted
    // again, into this part or another.
    if (m_event) m_event->SetInstrument(m_own);
  }

 private:
  CMidiEvent* m_event;
  CMidiInstrument* m_own = nullptr;
};

}  // namespace

// The arguments are checked before any transaction opens. PastePart may already have added tracks
// or bars when it gives up, so a false from it has to abort both transactions rather than simply
// return.
bool CMidiClipboard::Paste(CMidiPart* target, int count, int32_t tick, int firstTrack, int mode, bool oneTrack,
                           bool newTracks) {
  if (IsEmpty() || !target || count < 1 || tick < 0) return false;
  TTransactions transactions(*this, target, cmd::kStepPaste);
  if (!PastePart(target, count, tick, firstTrack, mode, oneTrack, newTracks)) {
    transactions.Abort();
    return false;
  }
  return true;
}

// The order matters: tracks are mapped first, since making room and mapping instruments both read
// the track map. Bars must exist before measures are looked up by tick, and room is made before
// the first copy so that pasted events are not cleared or shifted themselves.
bool CMidiClipboard::PastePart(CMidiPart* target, int count, int32_t tick, int firstTrack, int mode, bool oneTrack,
                               bool newTracks) {
  MapTargetTracks(target, firstTrack, oneTrack, newTracks);
  // Worked out in 64 bits, since length times count can overflow 32. A length of 3840 pasted
  // 300000 times gives 1152000000, above the limit of 1073741823, and is refused.
  const int64_t total = int64_t{m_length} * count;
  if (int64_t{tick} + total > INT32_MAX / 2) return false;
  const int32_t length = static_cast<int32_t>(total);
  // The last tick that needs a bar. With tick 1920, length 1920 and a part ending at 7680, merging
  // and overwriting reach 3840, while inserting pushes the whole tail on and reaches 9600.
  int32_t reach = tick;
  if (mode == kPasteMerge || mode == kPasteOverwrite) reach = tick + length;
  if (mode == kPasteInsert) reach = target->GetEndTick() + length;
  if (!target->EnsureBarAt(*m_documentTransaction, reach, false)) return false;
  if (!target->SplitMultiRests(*m_documentTransaction, tick, length)) return false;
  m_changedMeasures.clear();
  if (mode == kPasteOverwrite) {
    OverwriteRange(tick, length);
  } else if (mode == kPasteInsert) {
    ShiftFrom(target, tick, length);
  } else {
    CollectMergeMeasures(target, tick, tick + length);
  }
  MapInstruments(target);
  // Repetitions follow each other without a gap: with tick 1920 and a clipboard length of 960 they
  // start at 1920, 2880, 3840 and so on.
  for (int k = 0; k < count; ++k) CopyInto(tick + k * m_length);
  // Several clipboard tracks can share one target track, so the set makes sure each track's end is
  // updated once.
  std::set<CMidiTrack*> touched;
  for (const auto& [source, track] : m_trackMap) touched.insert(track);
  for (CMidiTrack* track : touched) track->UpdateEndOfTrack(*m_documentTransaction, false);
  // The steps above appended measures in the order they met them, with repeats, and the track map
  // is ordered by pointer, so the list has to be put in order at the end.
  SortChangedMeasures();
  return true;
}

void CMidiClipboard::MapTargetTracks(CMidiPart* target, int firstTrack, bool oneTrack, bool newTracks) {
  m_trackMap.clear();
  const CMidiPart* content = m_content->GetPart(0);
  // With newTracks the index starts just past the last track, so the loop inserts one there. With
  // oneTrack as well, the index stays put and the later clipboard tracks find the track already
  // made.
  int index = newTracks ? target->GetTrackCount() : firstTrack;
  for (int i = 1; i < content->GetTrackCount(); ++i) {
    if (index >= target->GetTrackCount()) {
      // Clipboard tracks beyond the target's last stay unmapped and CopyInto passes over them.
      // With firstTrack 2 in a part of four tracks, three clipboard tracks after the first go to 2
      // and 3, and the third is dropped.
      if (!newTracks) break;
      // The track is looked up by index just below, so the pointer is not needed here.
      (void)InsertMidiTrack(*m_documentTransaction, target, index, std::string());
    }
    CMidiTrack* track = index >= 0 ? target->GetTrack(index) : nullptr;
    if (track) m_trackMap[content->GetTrack(i)] = track;
    if (!oneTrack) ++index;
  }
  // The first track always pairs with the target's first, whatever firstTrack says.
  if (CMidiTrack* first = target->GetFirstTrack()) m_trackMap[content->GetFirstTrack()] = first;
}

// Needs the finished track map. For each instrument in use it tries the staff's slot in a score,
// then the target set's first instrument on the same channel, and inserts a new one when neither
// gives a match.
void CMidiClipboard::MapInstruments(CMidiPart* target) {
  m_instrumentMap.clear();
  CMidi* root = target->GetMidi();
  CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  const CMidiPart* content = m_content->GetPart(0);
  for (int i = 0; i < m_instruments->GetCount(); ++i) {
    CMidiInstrument* instrument = m_instruments->GetInstrument(i);
    if (instrument->GetUseCount() < 1) continue;
    const int channel = instrument->GetChannel();
    CMidiInstrument* mapped = nullptr;
    if (root && root->GetScore()) {
      // The staff's own instrument of the voice the copied one played.
      CMidiTrack* user = nullptr;
      // The first clipboard track that plays on the instrument decides which staff is asked.
      for (int t = 0; t < content->GetTrackCount() && !user; ++t) {
        if (content->GetTrack(t)->GetInstrumentUseCount(instrument) > 0) user = content->GetTrack(t);
      }
      const auto to = user ? m_trackMap.find(user) : m_trackMap.end();
      const auto slot = m_voiceSlots.find(instrument);
      CStaff* staff = to != m_trackMap.end() ? to->second->GetScoreStaff() : nullptr;
      // An instrument with no recorded voice slot takes slot 0.
      if (staff) mapped = staff->GetSlotInstrument(slot != m_voiceSlots.end() ? slot->second : 0);
      // A staff's fresh instrument that no set holds yet gets no channel.
      if (mapped && !mapped->GetSet()) mapped = nullptr;
    }
    for (int j = 0; !mapped && set && j < set->GetCount(); ++j) {
      if (set->GetInstrument(j)->GetChannel() == channel) mapped = set->GetInstrument(j);
    }
    if (!mapped) {
      mapped = InsertMidiInstrument(*m_documentTransaction, root, instrument->GetProgram(), instrument->GetPort(),
                                    channel, instrument->IsPercussion(), instrument->IsNativePlayer());
    }
    m_instrumentMap[instrument] = mapped;
  }
}

// Lists the mapped tracks' measures from the bar at the start to the bar at the end, both
// included. Merging removes nothing, so no other step would note the bars that receive no event.
void CMidiClipboard::CollectMergeMeasures(CMidiPart* target, int32_t from, int32_t to) {
  m_changedMeasures.clear();
  CMidiSystem* first = target->FindSystemAtTick(from, false);
  CMidiSystem* last = target->FindSystemAtTick(to, false);
  for (CMidiSystem* bar = first; bar; bar = bar->GetNext()) {
    for (const auto& [source, track] : m_trackMap) {
      if (CMidiMeasure* measure = bar->GetTrackMeasure(track)) m_changedMeasures.push_back(measure);
    }
    if (bar == last) break;
  }
}

void CMidiClipboard::CopyTail(CMidiNote* head, int32_t tick, int32_t length) {
  CMidiTrack* track = head->GetTrack();
  CMidiMeasure* measure = track ? track->GetMeasureAtTick(*m_documentTransaction, tick, false) : nullptr;
  if (!measure || length < 1) return;
  m_changedMeasures.push_back(measure);
  // CopyTo takes a tick counted from the start of the bar, hence the subtraction. The copy's
  // length is set separately to what is left of the note.
  auto* tail = dynamic_cast<CMidiNote*>(head->CopyTo(*m_noteTransaction, measure, tick - measure->GetSystem()->GetStartTick()));
  if (tail) tail->SetTiedLengthUndoable(*m_noteTransaction, length);
}

void CMidiClipboard::OverwriteRange(int32_t from, int32_t length) {
  const int32_t to = from + length;
  std::set<CMidiTrack*> tracks;
  // With oneTrack several sources share a target; the set clears each track once.
  for (const auto& [source, track] : m_trackMap) tracks.insert(track);
  for (CMidiTrack* track : tracks) {
    std::vector<CMidiMeasure*> measures;
    for (CMidiMeasure* measure = track->GetMeasureAt(from, false); measure; measure = measure->GetNext()) {
      measures.push_back(measure);
      // A bar that ends exactly at the end of the range is the last one needed.
      if (measure->GetSystem()->GetEndTick() >= to) break;
    }
    for (CMidiTrackEvent* event : RoomEvents(measures)) {
      const TSpan span = SpanOf(event);
      // The pasted range is [from, to): what ends before it or starts at its
      // end stays.
      if (span.end < from || span.start >= to) continue;
      // Noted before the change, since a deleted or detached event can no longer be asked for its
      // measure.
      m_changedMeasures.push_back(event->GetMeasure());
      if (event->GetGenerator()) {
        event->DetachFromMeasure(event->GetMeasure(), true);
        continue;
      }
      CMidiNote* note = AsNote(event);
      if (!note) {
        event->DeleteUndoable(*m_documentTransaction);
      } else if (span.start < from) {
        // For the range 1920 to 2880, a note from 1440 to 3360 is split: a tail of 480 is copied
        // to 2880 and the head is cut to 480. One from 2400 to 3360 starts at 2880 with length
        // 480, and one wholly inside is deleted.
        if (span.end > to) CopyTail(note, to, span.end - to);
        note->SetTiedLengthUndoable(*m_noteTransaction, from - span.start);
      } else if (span.end > to) {
        note->SetTimeAndLengthUndoable(*m_noteTransaction, to, span.end - to);
      } else {
        note->DeleteUndoable(*m_noteTransaction);
      }
    }
  }
}

// Inserting moves the events of all the part's tracks, not just the mapped ones, so that they stay
// together. The bars themselves are not moved here.
void CMidiClipboard::ShiftFrom(CMidiPart* target, int32_t from, int32_t length) {
  for (int i = 0; i < target->GetTrackCount(); ++i) {
    CMidiTrack* track = target->GetTrack(i);
    // From the last measure back, so that nothing moved is met again.
    std::vector<CMidiMeasure*> measures;
    const CMidiMeasure* first = track->GetMeasureAt(from, false);
    for (CMidiMeasure* measure = track->GetLastMeasure(); measure; measure = measure->GetPrev()) {
      measures.push_back(measure);
      if (measure == first) break;
    }
    for (CMidiTrackEvent* event : RoomEvents(measures)) {
      const TSpan span = SpanOf(event);
      if (span.end < from) continue;
      m_changedMeasures.push_back(event->GetMeasure());
      if (event->GetGenerator()) {
        event->DetachFromMeasure(event->GetMeasure(), true);
        continue;
      }
      CMidiNote* note = AsNote(event);
      if (!note) {
        // A point event that got past the test above starts at or after the insertion tick, so it
        // moves by the full length.
        event->SetTimeUndoable(*m_documentTransaction, span.start + length);
      } else if (span.start >= from) {
        note->SetTimeAndLengthUndoable(*m_noteTransaction, span.start + length, span.end - span.start);
      } else if (span.end > from) {
        // The note sounds across the insertion point and is split around the gap. With from 1920
        // and length 960, a note from 1440 to 2400 keeps 480 and its remaining 480 go to 2880.
        CopyTail(note, from + length, span.end - from);
        note->SetTiedLengthUndoable(*m_noteTransaction, from - span.start);
      }
    }
  }
}

void CMidiClipboard::CopyInto(int32_t at) {
  const CMidiPart* content = m_content->GetPart(0);
  for (int i = 0; i < content->GetTrackCount(); ++i) {
    CMidiTrack* source = content->GetTrack(i);
    const auto to = m_trackMap.find(source);
    if (to == m_trackMap.end()) continue;
    CMidiTrack* track = to->second;
    std::vector<CMidiTrackEvent*> events;
    for (CMidiMeasure* measure = source->GetFirstMeasure(); measure; measure = measure->GetNext()) {
      // Tie continuations are left out here, so a chain is copied once, through its first note.
      for (CMidiTrackEvent* event : PassEvents(*measure)) {
        if (!IsEndOfTrack(*event)) events.push_back(event);
      }
    }
    for (CMidiTrackEvent* event : events) {
      // Moves the event from clipboard time to target time: with at 3840 and a start tick of 240,
      // an event at 480 lands on 4080.
      const int32_t tick = at + event->GetAbsoluteTick() - m_startTick;
      CMidiMeasure* measure = track->GetMeasureAtTick(*m_documentTransaction, tick, false);
      if (!measure) continue;
      // Has to live until CopyTo returns, because the copy takes the instrument the event holds at
      // that moment. It is undone at the end of each pass.
      CInstrumentSwap swap(event, m_instrumentMap);
      m_changedMeasures.push_back(measure);
      // What the score makes again goes into the note transaction, which is a local one for a
      // score part; the rest is recorded in the document's own.
      CEditTransaction& transaction = IsMadeAgainByScore(event) ? *m_noteTransaction : *m_documentTransaction;
      // The copy is found by its bar afterwards; the pointer is not needed here.
      (void)event->CopyTo(transaction, measure, tick - measure->GetSystem()->GetStartTick());
    }
  }
}
