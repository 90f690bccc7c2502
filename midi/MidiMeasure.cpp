#include "midi/MidiMeasure.h"

#include <algorithm>
#include <map>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiStructureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "instruments/drums/DrumStyle.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiPart.h"
#include "midi/MidiStyles.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiPlayer.h"
#include "score/model/Measure.h"

namespace {

// The sub-key by which searches tell events of one status apart.
int32_t SubKey(const CMidiTrackEvent* event) {
  if (event->GetStatusField() == kMidiMeta) return event->GetMetaType();
  if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event)) return control->GetController();
  return 0;
}

bool Matches(const CMidiTrackEvent* event, int32_t status, int32_t key) {
  return event->GetStatusField() == status && (key < 0 || SubKey(event) == key);
}

int32_t TimeOf(const CMidiTrackEvent* event, bool playTime) {
  return playTime ? event->GetPlayTick() : event->GetTick();
}

}  // namespace

CMidiMeasure::CMidiMeasure(uint32_t id) : CMidiRangeSelectionObject(id) {}

CMidiMeasure::~CMidiMeasure() {
  if (m_track && m_track->GetPart()) m_track->GetPart()->RemovePendingMeasure(this);
  // The track is going too: its counts need no keeping.
  m_track = nullptr;
  Clear(true);
}

CMidiMeasure* CMidiMeasure::GetPrev() const { return TLinkedList<CMidiMeasure>::Prev(this); }

CMidiMeasure* CMidiMeasure::GetNext() const { return TLinkedList<CMidiMeasure>::Next(this); }

void CMidiMeasure::GetMetre(int32_t& numerator, int32_t& denominator, int32_t& click, int32_t& thirtySeconds) const {
  numerator = m_bar ? m_bar->GetNumerator() : 4;
  denominator = m_bar ? m_bar->GetDenominator() : 4;
  click = m_bar ? m_bar->GetClickValue() : 120;
  thirtySeconds = m_bar ? m_bar->GetThirtySecondsPerQuarter() : 8;
}

int32_t CMidiMeasure::GetLengthTicks() const { return m_bar ? m_bar->GetLengthTicks() : 0; }

int32_t CMidiMeasure::GetBeatTicks() const { return m_bar ? m_bar->GetBeatTicks() : 0; }

int32_t CMidiMeasure::ScoreUnitsToTicks(int32_t units) const { return m_bar ? m_bar->ScoreUnitsToTicks(units) : 0; }

CMidiMetaKeySignature* CMidiMeasure::GetKeySignature(bool fallBack) const {
  if (!m_track || !m_bar || !m_track->GetPart()) return nullptr;
  CMidiMetaKeySignature* key = m_bar->GetKeySignature(m_track->GetIndex());
  if (!key && fallBack) key = m_bar->GetKeySignature(0);
  return key;
}

void CMidiMeasure::SetKeySignature(int32_t key, int32_t mode) {
  if (m_track && m_bar) m_bar->SetKeySignature(m_track->GetIndex(), key, mode);
}

void CMidiMeasure::RemoveKeySignature() {
  if (m_track && m_bar) m_bar->RemoveKeySignature(m_track->GetIndex());
}

void CMidiMeasure::SetModified(bool notify) {
  CMidiPart* part = m_track ? m_track->GetPart() : nullptr;
  if (part) part->QueueMeasure(this);
  if (!notify) return;
  if (m_track) m_track->GetStyles().OnMeasureChanged(this);
  for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(m_groups)) group->OnMeasureChanged(this);
}

bool CMidiMeasure::AddNoteGroup(CMidiNoteGroup* group) {
  if (!group) return false;
  // A group that registers itself comes back here once it holds the measure.
  if (group->TakeMeasure(this)) return true;
  if (std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end()) return false;
  m_groups.push_back(group);
  std::stable_sort(m_groups.begin(), m_groups.end(), MidiNoteGroupGoesBefore);
  return true;
}

void CMidiMeasure::RemoveNoteGroup(CMidiNoteGroup* group) {
  if (!group || group->LetGoOfMeasure(this)) return;
  std::erase(m_groups, group);
}

void CMidiMeasure::RemoveAllNoteGroups() {
  while (!m_groups.empty()) RemoveNoteGroup(m_groups.back());
}

void CMidiMeasure::FlushPendingUpdates(bool notify) {
  if (m_track) m_track->FlushPendingUpdates(notify);
}

void CMidiMeasure::RegisterInstrument(CMidiTrackEvent* event, bool add) {
  const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event);
  CMidiInstrument* instrument = channelEvent ? channelEvent->GetInstrument() : nullptr;
  if (!instrument || !m_track) return;
  const bool isNote = event->GetStatusField() == kMidiNoteOn;
  if (add) {
    if (isNote) {
      m_track->AddNoteInstrumentUse(instrument);
    } else {
      m_track->AddInstrumentUse(instrument);
    }
  } else if (isNote) {
    m_track->ReleaseNoteInstrumentUse(instrument);
  } else {
    m_track->ReleaseInstrumentUse(instrument);
  }
}

bool CMidiMeasure::IsInOrderAt(uint64_t changes) const {
  if (m_inOrderAt == changes) return true;
  return std::is_sorted(m_events.begin(), m_events.end(), MidiEventGoesBefore);
}

bool CMidiMeasure::Defer() {
  if (m_deferred) return true;
  if (m_events.size() < kDeferFrom || !IsInOrderAt(GetMidiEventOrderChanges())) return false;
  int64_t place = 0;
  for (CMidiTrackEvent* event : m_events) {
    event->m_listings.index = static_cast<size_t>(place);
    event->m_listings.place = place++;
  }
  m_nextPlace = place;
  m_deferred = true;
  m_inOrderAt = kOrderUnknown;
  return true;
}

void CMidiMeasure::Settle() const {
  if (!m_deferred) return;
  // The sort reads every event's time as it is now: the list is in order
  // at the count read before it.
  const uint64_t changes = GetMidiEventOrderChanges();
  std::sort(m_events.begin(), m_events.end(), [](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
    if (MidiEventGoesBefore(a, b)) return true;
    return !MidiEventGoesBefore(b, a) && a->m_listings.place < b->m_listings.place;
  });
  m_deferred = false;
  m_inOrderAt = changes;
}

bool CMidiMeasure::InsertEvent(CMidiTrackEvent* event) {
  if (!event) return false;
  // An event that attaches itself comes back here once it names the measure.
  if (event->AttachToMeasure(this)) return true;
  // An event no list holds is not in this one.
  if (event->m_listings.count > 0 && FindEvent(event) < m_events.size()) return true;
  // An event that goes last keeps a list in order as it is; one that goes
  // among the others waits for the sort of a long list.
  const bool last = m_events.empty() || !MidiEventGoesBefore(event, m_events.back());
  if (m_deferred || (!last && Defer())) {
    event->m_listings.place = ++m_nextPlace;
    event->m_listings.index = m_events.size();
    m_events.push_back(event);
    KeepPlace(m_events.size() - 1);
    ++event->m_listings.count;
    RegisterInstrument(event, true);
    return true;
  }
  // In a list already in order the event goes after every event it does not
  // go before, as a stable sort would put it, without the sort's buffer and
  // passes for every event a file or a conversion adds. The order is checked
  // again only when an event of some list has changed its place since.
  const uint64_t changes = GetMidiEventOrderChanges();
  if (IsInOrderAt(changes)) {
    const auto at = m_events.insert(std::upper_bound(m_events.begin(), m_events.end(), event, MidiEventGoesBefore), event);
    KeepPlace(static_cast<size_t>(at - m_events.begin()));
    m_inOrderAt = changes;
  } else {
    m_events.push_back(event);
    SortEvents();
  }
  ++event->m_listings.count;
  RegisterInstrument(event, true);
  return true;
}

void CMidiMeasure::TakeOut(CMidiTrackEvent* event) {
  const CMidi* root = event->GetMidi();
  if (!root && m_track && m_track->GetPart()) root = m_track->GetPart()->GetMidi();
  if (root && root->GetExistingPlayer()) root->GetExistingPlayer()->ForgetEvent(event);
  const size_t place = FindEvent(event);
  if (place == m_events.size()) return;
  if (m_deferred || (place + 1 < m_events.size() && Defer())) {
    // The place numbers keep the order: the last event fills the gap.
    m_events[place] = m_events.back();
    m_events[place]->m_listings.index = place;
    m_events.pop_back();
  } else {
    m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(place));
  }
  --event->m_listings.count;
}

size_t CMidiMeasure::FindEvent(const CMidiTrackEvent* event) const {
  const size_t count = m_events.size();
  // A deferred list keeps each event's place in it.
  if (m_deferred && event->m_listings.index < count && m_events[event->m_listings.index] == event) {
    return event->m_listings.index;
  }
  size_t up[2], down[2];
  for (int k = 0; k < 2; ++k) up[k] = down[k] = std::min(m_places[k], count);
  // Each walk goes both ways from its place; together they look at every
  // event once at most twice.
  for (bool more = true; more;) {
    more = false;
    for (int k = 0; k < 2; ++k) {
      size_t found = count;
      if (up[k] < count) {
        if (m_events[up[k]] == event) found = up[k];
        ++up[k];
        more = true;
      }
      if (found == count && down[k] > 0) {
        --down[k];
        if (m_events[down[k]] == event) found = down[k];
        more = true;
      }
      if (found < count) {
        KeepPlace(found);
        return found;
      }
    }
  }
  return count;
}

void CMidiMeasure::KeepPlace(size_t place) const {
  // A place next to the last one goes on from it; another one starts a
  // second walk, and the last one is kept as the other (a note's end is
  // taken from among the ends and put back before them, one after another).
  const size_t last = m_places[0];
  if (place + 1 < last || place > last + 1) m_places[1] = last;
  m_places[0] = place;
}

bool CMidiMeasure::RemoveEvent(CMidiTrackEvent* event, bool destroy) {
  if (!event) return false;
  if (event->DetachFromMeasure(this, destroy)) return true;
  if (FindEvent(event) == m_events.size()) return false;
  TakeOut(event);
  RegisterInstrument(event, false);
  if (destroy) delete event;
  return true;
}

void CMidiMeasure::RepositionEvent(CMidiTrackEvent* event, CMidiTrackEvent* after) {
  // Put back after an event that does not go before it, the event stands
  // just after that one: only the walk below places it so.
  if (m_deferred && after && !MidiEventGoesBefore(after, event)) Settle();
  if (m_deferred) {
    // Where a move would put it: before the other events of its time.
    if (event->m_listings.count == 0 || FindEvent(event) == m_events.size()) return;
    event->m_listings.place = -++m_nextPlace;
    const auto* duration = event->IsDurationEvent() ? dynamic_cast<CMidiDurationEvent*>(event) : nullptr;
    CMidiDurationEndEvent* end = duration ? duration->GetEndEvent() : nullptr;
    if (end && end->GetMeasure() == this) RepositionEvent(end, after);
    return;
  }
  const size_t place = FindEvent(event);
  if (place == m_events.size()) return;
  const auto found = m_events.begin() + static_cast<std::ptrdiff_t>(place);
  // Known in order with the event where it stood, or before the event's own
  // change and no other, the list stays known in order when the event's new
  // neighbours agree with it.
  const uint64_t changes = GetMidiEventOrderChanges();
  const bool wasInOrder = m_inOrderAt == changes || (m_inOrderAt != kOrderUnknown && m_inOrderAt + 1 == changes &&
                                                     WasLastMidiEventOrderChange(event, changes));
  m_inOrderAt = kOrderUnknown;
  m_events.erase(found);
  auto at = m_events.begin();
  if (wasInOrder && after && MidiEventGoesBefore(after, event)) {
    // In order, the events up to one that goes before this one all go
    // before it too: no walk to find it among simultaneous notes.
    after = nullptr;
  }
  if (after) {
    at = m_events.begin() + static_cast<std::ptrdiff_t>(FindEvent(after));
    if (at == m_events.end()) {
      m_events.push_back(event);
      return;
    }
    ++at;
  }
  // In a list in order the events that go before this one lead the rest:
  // their end is found by halving, not by walking past simultaneous notes.
  if (wasInOrder) {
    at = std::lower_bound(at, m_events.end(), event, MidiEventGoesBefore);
  } else {
    while (at != m_events.end() && MidiEventGoesBefore(*at, event)) ++at;
  }
  at = m_events.insert(at, event);
  KeepPlace(static_cast<size_t>(at - m_events.begin()));
  if (wasInOrder && (at == m_events.begin() || !MidiEventGoesBefore(event, *(at - 1))) &&
      (at + 1 == m_events.end() || !MidiEventGoesBefore(*(at + 1), event))) {
    m_inOrderAt = changes;
  }
  const auto* duration = event->IsDurationEvent() ? dynamic_cast<CMidiDurationEvent*>(event) : nullptr;
  CMidiDurationEndEvent* end = duration ? duration->GetEndEvent() : nullptr;
  if (end && end->GetMeasure() == this) RepositionEvent(end, after);
}

void CMidiMeasure::SortEvents() {
  Settle();
  // The list is mostly in order already (one event appended, an end placed
  // after its start at one tick): each event moved back past the events it
  // goes before gives the order the stable sort gives, without its buffer.
  // A list far out of order goes to the stable sort, which then gives the
  // same order from where the moves stopped.
  const size_t budget = 4 * m_events.size() + 64;
  size_t moves = 0;
  // Sorted, the list is in order; sorting changes no event's tick or kind,
  // so the count read now stands.
  const uint64_t changes = GetMidiEventOrderChanges();
  for (size_t i = 1; i < m_events.size(); ++i) {
    CMidiTrackEvent* event = m_events[i];
    size_t at = i;
    for (; at > 0 && MidiEventGoesBefore(event, m_events[at - 1]) && moves < budget; --at, ++moves) {
      m_events[at] = m_events[at - 1];
    }
    m_events[at] = event;
    if (moves >= budget) {
      std::stable_sort(m_events.begin(), m_events.end(), MidiEventGoesBefore);
      break;
    }
  }
  m_inOrderAt = changes;
}

void CMidiMeasure::SortEventsByPlayTime() {
  Settle();
  m_inOrderAt = kOrderUnknown;
  std::stable_sort(m_events.begin(), m_events.end(), MidiEventGoesBeforeBySecondTime);
}

void CMidiMeasure::RegisterInstruments() {
  Settle();
  for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(m_events)) RegisterInstrument(event, true);
}

void CMidiMeasure::UnregisterInstruments() {
  Settle();
  for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(m_events)) RegisterInstrument(event, false);
}

void CMidiMeasure::Clear(bool destroy) {
  RemoveAllNoteGroups();
  // From the back: each event is then found where the walk starts, and its
  // leaving moves no other.
  while (!m_events.empty()) {
    CMidiTrackEvent* event = m_events.back();
    KeepPlace(m_events.size() - 1);
    if (RemoveEvent(event, destroy)) continue;
    // An event that does not name this measure still leaves its list.
    if (std::erase(m_events, event) > 0) --event->m_listings.count;
    if (destroy) delete event;
  }
}

void CMidiMeasure::ClearUndoable(CEditTransaction& transaction) {
  Settle();
  RemoveAllNoteGroups();
  const bool staffTrack = m_track && m_track->GetScoreStaff();
  const CMidi* root = m_track && m_track->GetPart() ? m_track->GetPart()->GetMidi() : nullptr;
  auto stays = [&](const CMidiTrackEvent* event) {
    if (event->GetStatusField() == kMidiMeta && event->GetMetaType() == kMidiMetaEndOfTrack) return true;
    if (root && root->GetTempoEvent() == event) return true;
    // An end event goes with its note.
    if (event->GetStatusField() == kMidiNoteOff) return true;
    const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
    return staffTrack && change && change->FollowsInstrument();
  };
  for (;;) {
    const auto it = std::find_if(m_events.begin(), m_events.end(), [&](const CMidiTrackEvent* e) { return !stays(e); });
    if (it == m_events.end()) return;
    CMidiTrackEvent* event = *it;
    const size_t before = m_events.size();
    if (event->GetGenerator()) {
      event->DetachFromMeasure(this, true);
    } else {
      event->DeleteUndoable(transaction);
    }
    // An event that would not go is not taken again.
    if (m_events.size() == before && std::find(m_events.begin(), m_events.end(), event) != m_events.end()) return;
  }
}

void CMidiMeasure::DeleteUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepRemoveMidiMeasure);
  ClearUndoable(transaction);
  CMidiTrack* track = m_track;
  // The step names this measure on its track, so it applies.
  ChangeOr<COpMidiMeasureDel>(transaction, [&] { if (track) track->RemoveMeasure(this, false, true); }, this);
  if (track) track->UpdateEndOfTrack(transaction, false);
}

bool CMidiMeasure::IsRepeatLast() const {
  if (m_repeatLast) return true;
  const CMeasure* twin = GetScoreMeasure();
  return twin && twin->IsRepeatLast();
}

void CMidiMeasure::ApplyToScoreMeasure(CEditTransaction& transaction, int32_t value) {
  if (CMeasure* measure = GetScoreMeasure()) measure->MakeRepeatLast(transaction, value != 0);
}

CMidiTrackEvent* CMidiMeasure::FindEventById(uint32_t id) const {
  for (CMidiTrackEvent* event : m_events) {
    if (event->GetId() == id) return event;
  }
  return nullptr;
}

CMidiNote* CMidiMeasure::FindNoteAt(int32_t tick, int32_t pitch) const {
  Settle();
  for (CMidiTrackEvent* event : m_events) {
    if (event->GetStatusField() != kMidiNoteOn || event->GetTick() != tick) continue;
    auto* note = dynamic_cast<CMidiNote*>(event);
    if (note && note->GetPitch() == pitch) return note;
  }
  return nullptr;
}

CMidiTrackEvent* CMidiMeasure::FindLastEventBefore(int32_t tick, int32_t status, int32_t key) const {
  Settle();
  CMidiTrackEvent* found = nullptr;
  for (CMidiTrackEvent* event : m_events) {
    if (event->GetTick() < tick && Matches(event, status, key)) found = event;
  }
  return found;
}

CMidiTrackEvent* CMidiMeasure::FindFirstEventFrom(int32_t tick, int32_t status, int32_t key) const {
  Settle();
  for (CMidiTrackEvent* event : m_events) {
    if (event->GetTick() >= tick && Matches(event, status, key)) return event;
  }
  return nullptr;
}

CMidiTrackEvent* CMidiMeasure::FindLastBefore(int32_t tick, bool playTime) const {
  Settle();
  CMidiTrackEvent* found = nullptr;
  for (CMidiTrackEvent* event : m_events) {
    if (TimeOf(event, playTime) < tick) found = event;
  }
  return found;
}

CMidiTrackEvent* CMidiMeasure::FindFirstAtOrAfter(int32_t tick, bool playTime) const {
  Settle();
  for (CMidiTrackEvent* event : m_events) {
    if (TimeOf(event, playTime) >= tick) return event;
  }
  return nullptr;
}

CMidiTrackEvent* CMidiMeasure::GetNextEvent(const CMidiTrackEvent* event) const {
  Settle();
  if (!event) return m_events.empty() ? nullptr : m_events.front();
  const size_t place = FindEvent(event);
  return place + 1 >= m_events.size() ? nullptr : m_events[place + 1];
}

CMidiTrackEvent* CMidiMeasure::GetPrevEvent(const CMidiTrackEvent* event) const {
  Settle();
  if (!event) return m_events.empty() ? nullptr : m_events.back();
  const auto it = std::find(m_events.begin(), m_events.end(), event);
  return it == m_events.end() || it == m_events.begin() ? nullptr : *(it - 1);
}

CMidiTrackEvent* CMidiMeasure::FindNextEvent(const CMidiTrackEvent* after, int32_t status, int32_t key) const {
  Settle();
  auto it = m_events.begin();
  if (after) {
    it = std::find(m_events.begin(), m_events.end(), after);
    if (it == m_events.end()) return nullptr;
    ++it;
  }
  const auto found = std::find_if(it, m_events.end(), [&](const CMidiTrackEvent* e) { return Matches(e, status, key); });
  return found == m_events.end() ? nullptr : *found;
}

CMidiTrackEvent* CMidiMeasure::FindPrevEvent(const CMidiTrackEvent* before, int32_t status, int32_t key) const {
  Settle();
  auto it = m_events.rbegin();
  if (before) {
    it = std::find(m_events.rbegin(), m_events.rend(), before);
    if (it == m_events.rend()) return nullptr;
    ++it;
  }
  const auto found = std::find_if(it, m_events.rend(), [&](const CMidiTrackEvent* e) { return Matches(e, status, key); });
  return found == m_events.rend() ? nullptr : *found;
}

bool CMidiMeasure::HasMark() const {
  return IsMarked() || std::any_of(m_events.begin(), m_events.end(), [](const CMidiTrackEvent* e) { return e->IsMarked(); });
}

bool CMidiMeasure::HasKeptMark() const {
  return std::any_of(m_events.begin(), m_events.end(), [](const CMidiTrackEvent* e) { return e->IsMarkKept(); });
}

void CMidiMeasure::CollectNotePitches(int32_t& sum, int32_t& count, uint8_t table[256]) const {
  for (const CMidiTrackEvent* event : m_events) {
    const auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<const CMidiNote*>(event) : nullptr;
    if (!note) continue;
    sum += note->GetPitch();
    ++count;
    table[static_cast<uint32_t>(note->GetPitch()) % 256] = 1;
  }
}

void CMidiMeasure::ComputePitchRange() {
  Settle();
  m_lowestPitch = -1;
  m_highestPitch = -1;
  bool first = true;
  for (const CMidiTrackEvent* event : m_events) {
    const auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<const CMidiNote*>(event) : nullptr;
    if (!note) continue;
    if (first) {
      m_lowestPitch = m_highestPitch = note->GetPitch();
      first = false;
      continue;
    }
    if (note->GetLength() <= 0) break;
    m_lowestPitch = std::min(m_lowestPitch, note->GetPitch());
    m_highestPitch = std::max(m_highestPitch, note->GetPitch());
  }
}

void CMidiMeasure::ComputeVoicesUsed() {
  std::fill(std::begin(m_voicesUsed), std::end(m_voicesUsed), 0);
  for (const CMidiTrackEvent* event : m_events) {
    const auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<const CMidiNote*>(event) : nullptr;
    if (note && note->GetVoice() >= 0 && note->GetVoice() < 4) m_voicesUsed[note->GetVoice()] = 1;
  }
}

void CMidiMeasure::RebuildGenerated(bool applyGroups) {
  Settle();
  // Every event a score object made takes that object's values again, which
  // undoes what groups did to it; events groups made are theirs to redo.
  std::vector<CMidiTrackEvent*> scoreEvents;
  // A controller event names its score chunk as its source, not as its
  // object; it moves with the chunk's time all the same.
  const auto fromScore = [](const CMidiTrackEvent* event) {
    const auto* controller = dynamic_cast<const CMidiControlEvent*>(event);
    return event->GetScoreObject() || (controller && controller->GetControlSource());
  };
  for (CMidiTrackEvent* event : m_events) {
    if (!event->GetGenerator() && fromScore(event) && !dynamic_cast<CMidiDurationEndEvent*>(event)) {
      scoreEvents.push_back(event);
    }
  }
  // Each refreshed event stays in this measure; no pointer to it is kept here.
  for (CMidiTrackEvent* event : scoreEvents) (void)RefreshFromScore(event);
  if (applyGroups) {
    ApplyGroups();
  } else {
    SortEvents();
  }
}

void CMidiMeasure::ApplyGroups() {
  Settle();
  if (!m_track) return;
  CMidiStylesGroup& styles = m_track->GetStyles();
  styles.ApplyBeforeGroups(this);
  std::stable_sort(m_groups.begin(), m_groups.end(), MidiNoteGroupGoesBefore);
  for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(m_groups)) group->Apply(this);
  styles.ApplyAfterGroups(this);
  if (!m_groups.empty()) {
    ResolveOverlaps();
    RemoveDuplicateTempos();
  }
  SortEvents();
}

void CMidiMeasure::DeleteGenerated(CMidiNote* note) {
  CMidiNote* prev = note->GetPrevGenerated();
  CMidiNote* next = note->GetNextGenerated();
  note->SetPrevGenerated(nullptr);
  note->SetNextGenerated(nullptr);
  if (prev) prev->SetNextGenerated(next);
  if (!note->DetachFromMeasure(note->GetMeasure(), true)) delete note;
}

void CMidiMeasure::ResolveOverlaps() {
  Settle();
  constexpr int kSlots = 16;
  constexpr int kPitches = 128;
  std::vector<CMidiNote*> table(kSlots * kPitches, nullptr);
  std::vector<CMidiNote*> notes;
  for (CMidiTrackEvent* event : m_events) {
    auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
    if (note && !(note->GetPrevTied() && note->GetPrevTied()->GetMeasure() == this)) notes.push_back(note);
  }
  // Notes deleted on the way are taken off the list before it reaches them.
  for (size_t i = 0; i < notes.size(); ++i) {
    CMidiNote* later = notes[i];
    if (!later) continue;
    int slot = -1;
    const CMidiInstrument* instrument = later->GetInstrument();
    if (!instrument || !instrument->GetScoreLink(&slot) || slot < 0 || slot >= kSlots) continue;
    CMidiNote*& entry = table[static_cast<size_t>(slot * kPitches + later->GetPitch())];
    CMidiNote* earlier = entry;
    const int64_t earlierEnd = earlier ? int64_t{earlier->GetTick()} + earlier->GetLength() : 0;
    const int64_t laterEnd = int64_t{later->GetTick()} + later->GetLength();
    auto forget = [&notes](CMidiNote* gone) { std::replace(notes.begin(), notes.end(), gone, static_cast<CMidiNote*>(nullptr)); };
    if (earlier && later->GetTick() < earlierEnd) {
      if (later->GetGenerator()) {
        int64_t length = 0;
        if (!later->GetPrevTied()) {
          later->SetPosition(static_cast<int32_t>(earlierEnd), static_cast<int32_t>(earlierEnd));
          length = laterEnd - earlierEnd;
        }
        if (length > 0) {
          later->SetLengths(static_cast<int32_t>(length), static_cast<int32_t>(length));
        } else {
          forget(later);
          DeleteGenerated(later);
          later = nullptr;
        }
      } else if (earlier->GetGenerator()) {
        const int64_t length = earlier->GetNextTied() ? 0 : int64_t{later->GetTick()} - earlier->GetTick();
        if (length > 0) {
          earlier->SetLengths(static_cast<int32_t>(length), static_cast<int32_t>(length));
        } else {
          forget(earlier);
          DeleteGenerated(earlier);
        }
      } else if (earlier->HasGroups() && !earlier->GetNextTied()) {
        const int32_t length = later->GetTick() - earlier->GetTick();
        if (length > 0) earlier->SetLengths(length, length);
      } else if (later->HasGroups() && !later->GetPrevTied() && laterEnd > earlierEnd) {
        later->SetPosition(static_cast<int32_t>(earlierEnd), static_cast<int32_t>(earlierEnd));
        const auto length = static_cast<int32_t>(laterEnd - earlierEnd);
        later->SetLengths(length, length);
      }
    }
    entry = later;
  }
}

void CMidiMeasure::RemoveDuplicateTempos() {
  Settle();
  std::vector<CMidiTrackEvent*> tempos;
  for (CMidiTrackEvent* event : m_events) {
    if (event->GetStatusField() == kMidiMeta && event->GetMetaType() == kMidiMetaTempo) tempos.push_back(event);
  }
  for (size_t i = 0; i + 1 < tempos.size(); ++i) {
    CMidiTrackEvent* tempo = tempos[i];
    // Only the last of a tick stays; the others go when a group made them.
    if (tempo->GetTick() == tempos[i + 1]->GetTick() && tempo->GetGenerator()) {
      tempo->DetachFromMeasure(this, true);
    }
  }
}

void CMidiMeasure::UnlinkEventTwins() {
  for (CMidiTrackEvent* event : m_events) event->UnlinkTwin();
}

void CMidiMeasure::FillFromDrumStyle(CDrumStyle* style) {
  CMidi* root = m_track && m_track->GetPart() ? m_track->GetPart()->GetMidi() : nullptr;
  CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  CMidiInstrument* percussion = set ? set->GetPercussionInstrument() : nullptr;
  std::vector<CMidiTrackEvent*> kept;
  const bool first = m_track && m_track->GetFirstMeasure() == this;
  if (first) {
    for (const int32_t controller : {kMidiControllerPan, kMidiControllerVolume}) {
      CMidiTrackEvent* event = FindNextEvent(nullptr, kMidiControlChange, controller);
      if (event) {
        event->DetachFromMeasure(this, false);
      } else if (percussion) {
        auto* control = new CMidiControlEvent(root->NewObjectId());
        control->SetCoarseValue(controller,
                                controller == kMidiControllerPan ? percussion->GetPan() : percussion->GetVolume());
        control->SetInstrument(percussion);
        event = control;
      }
      if (event) kept.push_back(event);
    }
  }
  Clear(true);
  if (!style || !style->HasEvents() || !m_bar || !m_track) {
    for (CMidiTrackEvent* event : kept) delete event;
  } else {
    for (CMidiTrackEvent* event : kept) InsertEvent(event);
    AddDrumStyleNotes(*style, percussion);
  }
  // The clearing took the automatic program changes of instruments that
  // other bars still play.
  if (!first) return;
  const std::map<CMidiInstrument*, int32_t> uses = m_track->GetInstrumentUses();
  for (const auto& [instrument, count] : uses) {
    if (count > 0) m_track->EnsureProgramChange(instrument);
  }
}

void CMidiMeasure::AddDrumStyleNotes(CDrumStyle& style, CMidiInstrument* percussion) {
  CMidi* root = m_track->GetPart()->GetMidi();
  const int32_t barTicks = m_bar->GetBarTicks();
  const int32_t barNumber = m_track->GetPart()->GetBarNumber(m_bar);
  int32_t start = 0;
  for (int32_t repeat = 0; repeat < m_bar->GetRepeatCount(); ++repeat) {
    style.BeginMeasure(barNumber + repeat);
    while (const TDrumEvent* source = style.NextEvent()) {
      const int32_t offset = source->GetStartTick(barTicks, m_bar->GetNumerator());
      if (offset < 0 || offset >= barTicks) break;
      const int32_t length = std::min(source->GetDurationTicks(barTicks, m_bar->GetNumerator()), barTicks - offset);
      if (length < 1) continue;
      CMidiNote* note = InsertEvent(std::make_unique<CMidiNote>(root ? root->NewObjectId() : 0, source->key,
                                                                source->velocity, start + offset, length));
      if (note && percussion) note->SetInstrument(percussion);
    }
    start += barTicks;
  }
}

void CMidiMeasure::DistributeEventsByChannel(const std::vector<CMidiTrack*>& targets, CMidiTrack* defaultTarget) {
  Settle();
  CMidiPart* part = m_track ? m_track->GetPart() : nullptr;
  if (!part || !m_bar) return;
  CMidiTrack* firstTrack = part->GetFirstTrack();
  std::vector<CMidiTrackEvent*> events;
  for (CMidiTrackEvent* event : m_events) {
    if (event->GetStatusField() != kMidiNoteOff) events.push_back(event);
  }
  auto byChannel = [&](const CMidiInstrument* instrument, CMidiTrack* otherwise) {
    if (!instrument) return otherwise;
    const size_t channel = instrument->GetChannel();
    return channel < targets.size() && targets[channel] ? targets[channel] : otherwise;
  };
  std::vector<const CMidiMetaKeySignature*> keys;
  for (CMidiTrackEvent* event : events) {
    CMidiTrack* target = defaultTarget;
    if (event->GetStatusField() == kMidiMeta) {
      const int32_t type = event->GetMetaType();
      if (type == kMidiMetaEndOfTrack) continue;
      if (type == kMidiMetaTempo || type == kMidiMetaTimeSignature || type == kMidiMetaKeySignature) {
        target = firstTrack;
      }
      if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event)) keys.push_back(key);
    } else if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event)) {
      target = byChannel(channelEvent->GetInstrument(), defaultTarget);
    }
    CMidiMeasure* destination = target && target != m_track ? m_bar->GetTrackMeasure(target) : nullptr;
    if (!destination || destination == this) continue;
    event->DetachFromMeasure(this, false);
    destination->InsertEvent(event);
  }
  for (const CMidiMetaKeySignature* key : keys) {
    const int32_t value = key->GetKey();
    const int32_t mode = key->GetMode();
    for (int32_t i = 0; i < part->GetTrackCount(); ++i) {
      if (m_bar->GetTrackMeasureAt(i) && m_bar->GetTrackMeasureAt(i) != key->GetMeasure()) m_bar->SetKeySignature(i, value, mode);
    }
  }
}

int32_t CMidiMeasure::GetMarkEndTick() const { return GetLengthTicks(); }

void CMidiMeasure::SelectAll(bool includeSelf) {
  if (includeSelf) Select();
  for (CMidiTrackEvent* event : m_events) event->Select();
}

void CMidiMeasure::DeselectAll(bool includeSelf) {
  for (CMidiTrackEvent* event : m_events) event->Deselect();
  if (includeSelf) Deselect();
}

void CMidiMeasure::MarkRange(int32_t from, int32_t to, uint32_t channelMask) {
  Settle();
  CMidiRangeSelectionObject::MarkRange(from, to, channelMask);
  const int32_t start = GetRangeStart();
  const int32_t end = GetRangeEnd();
  for (CMidiTrackEvent* event : m_events) {
    if (start != -1 && event->GetTick() < start) continue;
    if (end != -1 && event->GetTick() > end) break;
    const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event);
    const uint32_t bit = channelEvent ? static_cast<uint32_t>(channelEvent->GetChannel()) & 31u : 0u;
    if (!channelEvent || (channelMask >> bit) & 1u) event->Mark();
  }
}

void CMidiMeasure::MarkAll(bool includeSelf) {
  CMidiRangeSelectionObject::MarkAll(includeSelf);
  for (CMidiTrackEvent* event : m_events) event->Mark();
}

void CMidiMeasure::UnmarkAll(bool includeSelf) {
  for (CMidiTrackEvent* event : m_events) event->Unmark();
  CMidiRangeSelectionObject::UnmarkAll(includeSelf);
}

void CMidiMeasure::SetMarkKeptAll(bool value, bool includeSelf) {
  for (CMidiTrackEvent* event : m_events) event->SetMarkKept(value);
  if (includeSelf) SetMarkKept(value);
}

void CMidiMeasure::KeepMarkAll(bool includeSelf) {
  for (CMidiTrackEvent* event : m_events) event->KeepMark();
  if (includeSelf) KeepMark();
}
