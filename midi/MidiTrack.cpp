/*
 * Keeps a track's measures in a list that runs beside the part's bars, and places, finds and times
 * the events in them. Event ticks count from the start of their bar; methods that move an event to
 * a track tick find the bar through the part, which may append bars. Moves pass through MoveInto
 * for one event, and SetNoteLength fits a chain of tied notes to the barlines. Instrument uses are
 * counted to decide which automatic program changes the track holds. The name follows the staff if
 * there is one, and a drum track's measures are filled from drum styles.
 */
#include "midi/MidiTrack.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "instruments/drums/AutoDrumTrack.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiStyles.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTitleFormat.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"

namespace {

// The first two formats get the part and track numbers, the short ones the track number alone, and
// the name comes last where there is one. The string table's formats must take them in that order.
constexpr long kStringTrackTitle = 24756;
constexpr long kStringNamedTrackTitle = 24757;
constexpr long kTrackStringShortTitle = 24758;
constexpr long kTrackStringNamedShortTitle = 24759;

bool IsOfKind(const CMidiTrackEvent* event, int32_t status, int32_t metaType) {
  return event->GetStatusField() == status && event->GetMetaType() == metaType;
}

int32_t ClampTrackTicks(int64_t ticks) { return static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX)); }

}  // namespace

CMidiTrack::CMidiTrack(uint32_t id, CMidiPart* part, bool automaticDrumTrack)
    : CMidiRangeSelectionObject(id),
      m_part(part),
      m_styles(std::make_unique<CMidiStylesGroup>()),
      m_automaticDrum(automaticDrumTrack ? 1 : 0) {}

CMidiTrack::~CMidiTrack() {
  // Every note goes: a note freed while tied would have the rest of its
  // chain walked again, so that a long chain would take time growing with
  // the square of its length.
  for (CMidiMeasure* measure = m_measures.GetFirst(); measure; measure = measure->GetNext()) {
    for (CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetStatusField() != kMidiNoteOn) continue;
      if (auto* note = dynamic_cast<CMidiNote*>(event)) note->CutTiesWithin(this);
    }
  }
  while (CMidiMeasure* measure = m_measures.GetFirst()) {
    m_measures.Unlink(measure);
    delete measure;
  }
  if (CMidiMetaEOT* end = m_endOfTrack) {
    // The pointer and the owner are cleared first, so the event no longer leads back to this track
    // while it goes. A false from DetachFromMeasure leaves the deleting to this place.
    m_endOfTrack = nullptr;
    end->SetOwnerTrack(nullptr);
    if (!end->DetachFromMeasure(end->GetMeasure(), true)) delete end;
  }
}

bool CMidiTrack::IsDrumTrack() const { return m_part && m_part->GetDrumTrack() == this; }


int CMidiTrack::GetGlobalTrackNumber() const { return (m_part ? m_part->GetFirstTrackNumber() : 0) + m_index; }

std::string CMidiTrack::GetName() const {
  if (const CStaff* staff = GetScoreStaff()) return staff->GetName();
  return m_name;
}

void CMidiTrack::SetName(const std::string& name) {
  m_name = name;
  CStaff* staff = GetScoreStaff();
  if (staff && staff->GetName() != name) staff->SetName(name);
}

void CMidiTrack::TakeNameFromEvents() {
  const auto* event = dynamic_cast<const CMidiMetaText*>(FindNextEvent(nullptr, kMidiMeta, kMidiMetaTrackName));
  // A staff's name is its own and stored with it: the name event leaving its
  // track (an undone insert among them) takes nothing away from it.
  if (!event && GetScoreStaff()) return;
  SetName(event ? event->GetMetaText() : std::string());
}

// The part number appears only in the long form and in a document of two or more parts. A track
// without a part has no root, so it leaves by the first branch before m_part is used.
std::string CMidiTrack::GetTitle(bool shortForm) const {
  const int index = m_part ? m_part->GetTrackIndex(this) : m_index;
  const std::string name = GetName();
  const CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  const auto i = static_cast<unsigned>(index);
  if (shortForm || !root || root->GetPartCount() < 2) {
    return name.empty() ? FormatTableText(kTrackStringShortTitle, i) : FormatTableText(kTrackStringNamedShortTitle, i, name.c_str());
  }
  const auto p = static_cast<unsigned>(m_part->GetIndex() + 1);
  return name.empty() ? FormatTableText(kStringTrackTitle, p, i) : FormatTableText(kStringNamedTrackTitle, p, i, name.c_str());
}

// Tries program changes, then notes, then the staff's slot 0, and last the use counts. Of each
// event kind the first alone is looked at: if it has no instrument, later ones are not asked.
CMidiInstrument* CMidiTrack::GetInstrument() const {
  for (const int32_t status : {kMidiProgramChange, kMidiNoteOn}) {
    const auto* event = dynamic_cast<const CMidiEvent*>(FindNextEvent(nullptr, status, 0));
    if (event && event->GetInstrument()) return event->GetInstrument();
  }
  if (const CStaff* staff = GetScoreStaff()) {
    // Not the staff's fresh instrument, which nothing has played yet.
    CMidiInstrument* instrument = staff->GetSlotInstrument(0);
    if (instrument && instrument->GetSet()) return instrument;
  }
  return m_instrumentUses.empty() ? nullptr : m_instrumentUses.begin()->first;
}

CMidiMeasure* CMidiTrack::GetFirstMeasure() const { return m_measures.GetFirst(); }

CMidiMeasure* CMidiTrack::GetLastMeasure() const { return m_measures.GetLast(); }

CMidiMeasure* CMidiTrack::GetMeasure(int32_t index) const { return m_measures.At(index); }

CMidiMeasure* CMidiTrack::FindMeasureById(uint32_t id) const {
  for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    if (measure->GetId() == id) return measure;
  }
  return nullptr;
}

CMidiMeasure* CMidiTrack::GetMeasureAt(int32_t tick, bool strict) const {
  const CMidiSystem* bar = m_part ? m_part->FindSystemAtTick(tick, strict) : nullptr;
  return bar ? bar->GetTrackMeasure(this) : nullptr;
}

// The end follows the last bar in a part tied to a score part, or in a track with no part;
// elsewhere it stays where SetEndTick put it.
void CMidiTrack::UpdateEndFromBars() {
  if (m_part && !m_part->GetScorePart()) return;
  const CMidiMeasure* last = GetLastMeasure();
  if (last && last->GetSystem()) SetEndTick(last->GetSystem()->GetEndTick());
}

// Puts the measure before the given one, or last for null, and into a bar: the one named, else the
// part's bar at that index, else a new one at the end of the part. Refuses a measure that already
// has a track. On false the measure still belongs to the caller, which the unique_ptr forms rely
// on.
bool CMidiTrack::LinkMeasure(CMidiMeasure* measure, CMidiMeasure* before, CMidiSystem* bar) {
  if (!measure || measure->GetTrack()) return false;
  if (m_part) {
    if (CMidi* root = m_part->GetMidi()) root->StopPlaybackForEdit();
  }
  const int32_t index = before ? m_measures.IndexOf(before) : GetMeasureCount();
  if (!bar && m_part) bar = m_part->GetSystem(index);
  if (!bar && m_part) bar = m_part->InsertSystem(m_part->GetMidi() ? m_part->GetMidi()->NewObjectId() : 0,
                                                 m_part->GetSystemCount(), false);
  // A bar that already holds a measure of this track takes no second one.
  if (bar && bar->GetTrackMeasure(this)) return false;
  measure->SetSystem(bar);
  if (bar && m_part) bar->SetTrackMeasure(m_part->GetTrackIndex(this), measure);
  measure->SetTrack(this);
  m_measures.InsertBefore(measure, before);
  // Instruments are registered once the measure is in the list, because EnsureProgramChange needs
  // a first measure to put its event in. The drum pattern comes last, since it finds the measure
  // through the bar.
  measure->RegisterInstruments();
  UpdateEndFromBars();
  FillDrumPattern(bar);
  return true;
}

// Gives the list index for a measure of this bar when some bars hold none: with measures in bars
// 0, 1 and 3, bar 3 gives 2. The walk relies on the list being in bar order and stops at the first
// measure without a bar.
int32_t CMidiTrack::CountMeasuresBefore(const CMidiSystem* bar) const {
  int32_t count = 0;
  for (const CMidiMeasure* m = GetFirstMeasure();
       m && m->GetSystem() && bar && m->GetSystem()->GetIndex() < bar->GetIndex(); m = m->GetNext()) {
    ++count;
  }
  return count;
}

bool CMidiTrack::AppendMeasure(CMidiMeasure* measure, CMidiSystem* bar) { return LinkMeasure(measure, nullptr, bar); }

CMidiMeasure* CMidiTrack::AppendMeasure(std::unique_ptr<CMidiMeasure> measure, CMidiSystem* bar) {
  if (!AppendMeasure(measure.get(), bar)) return nullptr;
  return measure.release();
}

CMidiMeasure* CMidiTrack::InsertMeasure(int32_t index, std::unique_ptr<CMidiMeasure> measure, CMidiSystem* bar) {
  if (!InsertMeasure(index, measure.get(), bar)) return nullptr;
  return measure.release();
}

bool CMidiTrack::InsertMeasure(int32_t index, CMidiMeasure* measure, CMidiSystem* bar) {
  if (index < 0 || index > GetMeasureCount()) return false;
  if (!bar && m_part) bar = m_part->GetSystem(index);
  return LinkMeasure(measure, GetMeasure(index), bar);
}

// Takes the measure out of the list, the part's pending updates and its bar. Without destroy it is
// left to the caller. With shift, the track's later measures move one bar earlier, while the bars
// themselves stay.
bool CMidiTrack::RemoveMeasure(CMidiMeasure* measure, bool shift, bool destroy) {
  if (!measure || measure->GetTrack() != this) return false;
  // The end event goes with its measure; UpdateEndFromBars below can make a new one in the bar
  // that is last by then.
  if (m_endOfTrack && m_endOfTrack->GetMeasure() == measure) {
    CMidiMetaEOT* end = m_endOfTrack;
    m_endOfTrack = nullptr;
    end->SetOwnerTrack(nullptr);
    end->DetachFromMeasure(measure, true);
  }
  if (destroy) {
    measure->Clear(true);
  } else {
    measure->UnregisterInstruments();
  }
  m_measures.Unlink(measure);
  measure->SetTrack(nullptr);
  if (m_part) m_part->RemovePendingMeasure(measure);
  const int32_t slot = m_part ? m_part->GetTrackIndex(this) : -1;
  CMidiSystem* bar = measure->GetSystem();
  if (bar && bar->GetTrackMeasureAt(slot) == measure) bar->SetTrackMeasure(slot, nullptr);
  if (shift && bar) {
    // Removing the measure of bar 3 out of 3, 4 and 5 gives bar 3 the one of bar 4, bar 4 that of
    // bar 5, and leaves bar 5 empty for this track. The list needs no change, as unlinking closed
    // it.
    for (; bar; bar = bar->GetNext()) {
      CMidiMeasure* moved = bar->GetNext() ? bar->GetNext()->GetTrackMeasureAt(slot) : nullptr;
      bar->SetTrackMeasure(slot, moved);
      if (moved) moved->SetSystem(bar);
    }
  }
  measure->SetSystem(nullptr);
  UpdateEndFromBars();
  if (destroy) delete measure;
  return true;
}

// Strictly before the tick: a caller who wants one at the tick itself passes tick + 1. The search
// starts in the measure at the tick and goes back through the earlier ones, so of several at one
// tick the last in the list is found.
CMidiTrackEvent* CMidiTrack::FindLastEventBefore(int32_t tick, int32_t status, int32_t metaType) const {
  for (const CMidiMeasure* measure = GetMeasureAt(tick, false); measure; measure = measure->GetPrev()) {
    const int32_t start = measure->GetSystem() ? measure->GetSystem()->GetStartTick() : 0;
    const auto& events = measure->GetEvents();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (int64_t{start} + (*it)->GetTick() < tick && IsOfKind(*it, status, metaType)) return *it;
    }
  }
  return nullptr;
}

CMidiTrackEvent* CMidiTrack::FindEventAt(int32_t tick, int32_t status, int32_t metaType) const {
  for (const CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    for (CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetAbsoluteTick() == tick && IsOfKind(event, status, metaType)) return event;
    }
  }
  return nullptr;
}

// Null starts at the first event; an event of another track, or in no measure, gives null. Empty
// measures are passed over. The place is taken from the event itself, so an event moved or removed
// during a walk changes where it goes on.
CMidiTrackEvent* CMidiTrack::NextEvent(const CMidiTrackEvent* event) const {
  const CMidiMeasure* measure = event ? event->GetMeasure() : GetFirstMeasure();
  if (event && (!measure || measure->GetTrack() != this)) return nullptr;
  CMidiTrackEvent* next = measure ? measure->GetNextEvent(event) : nullptr;
  while (!next && measure) {
    measure = measure->GetNext();
    next = measure ? measure->GetNextEvent(nullptr) : nullptr;
  }
  return next;
}

CMidiTrackEvent* CMidiTrack::PreviousEvent(const CMidiTrackEvent* event) const {
  const CMidiMeasure* measure = event ? event->GetMeasure() : GetLastMeasure();
  if (event && (!measure || measure->GetTrack() != this)) return nullptr;
  CMidiTrackEvent* prev = measure ? measure->GetPrevEvent(event) : nullptr;
  while (!prev && measure) {
    measure = measure->GetPrev();
    prev = measure ? measure->GetPrevEvent(nullptr) : nullptr;
  }
  return prev;
}

CMidiTrackEvent* CMidiTrack::FindNextEvent(const CMidiTrackEvent* event, int32_t status, int32_t metaType) const {
  for (CMidiTrackEvent* next = NextEvent(event); next; next = NextEvent(next)) {
    if (IsOfKind(next, status, metaType)) return next;
  }
  return nullptr;
}

CMidiTrackEvent* CMidiTrack::FindPreviousEvent(const CMidiTrackEvent* event, int32_t status, int32_t metaType) const {
  for (CMidiTrackEvent* prev = PreviousEvent(event); prev; prev = PreviousEvent(prev)) {
    if (IsOfKind(prev, status, metaType)) return prev;
  }
  return nullptr;
}

// The search starts with tick + 1, so a change at the tick itself counts. Changes for other
// channels or ports are passed over until one fits both.
CMidiProgramChange* CMidiTrack::FindProgramChangeBefore(int32_t tick, int channel, int port) const {
  for (CMidiTrackEvent* event = FindLastEventBefore(tick + 1, kMidiProgramChange, 0); event;
       event = FindPreviousEvent(event, kMidiProgramChange, 0)) {
    auto* change = dynamic_cast<CMidiProgramChange*>(event);
    const CMidiInstrument* instrument = change ? change->GetInstrument() : nullptr;
    if (instrument && instrument->GetChannel() == channel && instrument->GetPort() == port) return change;
  }
  return nullptr;
}

void CMidiTrack::CollectEvents(std::vector<CMidiTrackEvent*>& events) const {
  for (const CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    events.insert(events.end(), measure->GetEvents().begin(), measure->GetEvents().end());
  }
}

// A bar takes ticks from its start up to, but not including, its end: with a bar of 1920 to 3840,
// tick 3840 goes to the next bar, unless allowEnd keeps it here. Inside its bar the event just
// gets a new position; otherwise the part finds or appends a bar. The play tick is set to the same
// value as the tick.
void CMidiTrack::MoveInto(CMidiTrackEvent* event, int32_t tick, bool allowEnd) {
  CMidiMeasure* measure = event->GetMeasure();
  const CMidiSystem* bar = measure && measure->GetTrack() == this ? measure->GetSystem() : nullptr;
  if (bar && tick >= bar->GetStartTick() && (tick < bar->GetEndTick() || (allowEnd && tick == bar->GetEndTick()))) {
    const int32_t relative = tick - bar->GetStartTick();
    event->SetPosition(relative, relative);
    measure->RepositionEvent(event, nullptr);
    return;
  }
  CMidiSystem* hint = bar ? measure->GetSystem() : nullptr;
  CMidiSystem* target = m_part ? m_part->GetOrAppendSystemAtTick(tick, allowEnd, hint) : nullptr;
  CMidiMeasure* destination = target ? target->GetTrackMeasure(this) : nullptr;
  // Without a measure to take it the event stays where it is.
  if (!destination) return;
  if (measure) event->DetachFromMeasure(measure, false);
  const int32_t relative = tick - target->GetStartTick();
  event->SetPosition(relative, relative);
  destination->InsertEvent(event);
}

bool CMidiTrack::IsPlacedAt(const CMidiTrackEvent* event, int32_t tick, bool allowEnd) const {
  // An event whose bar got shorter lies past its bar and is not placed yet.
  const CMidiMeasure* measure = event->GetMeasure();
  if (!measure || measure->GetTrack() != this || event->GetAbsoluteTick() != tick) return false;
  const int32_t length = measure->GetLengthTicks();
  return event->GetTick() < length || (allowEnd && event->GetTick() == length);
}

// Moves this one event. A note's length and tied chain are not fitted to the new place, which
// MoveEventToTick does through MoveNote.
void CMidiTrack::MoveEvent(CMidiTrackEvent* event, int32_t tick) {
  if (!event || IsPlacedAt(event, tick, false)) return;
  MoveInto(event, tick, false);
}

void CMidiTrack::MoveEventToTick(CMidiTrackEvent* event, int32_t tick, bool allowEnd) {
  if (!event) return;
  if (auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr) {
    MoveNote(note, tick, -1);
    return;
  }
  if (IsPlacedAt(event, tick, allowEnd)) return;
  MoveInto(event, tick, allowEnd);
}

void CMidiTrack::MoveNote(CMidiNote* note, int32_t tick, int32_t length) {
  if (!note) return;
  if (length < 0) length = note->GetTiedLength(0);
  if (IsPlacedAt(note, tick, false) && note->GetTiedLength(0) == length) return;
  MoveInto(note, tick, false);
  // MoveInto leaves the note where it was if no measure takes it, so a note that is not on this
  // track keeps its length.
  if (note->GetTrack() == this) SetNoteLength(note, length);
}

// Cuts the note at the barlines into tied notes, one to a bar, reusing the chain it has. In bars
// of 1920 ticks, a note at 1440 of length 2880 becomes 480, 1920 and 480. The end event of the old
// chain is kept aside and given to the last note of the new one.
void CMidiTrack::SetNoteLength(CMidiNote* note, int32_t length) {
  CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
  if (!measure || !m_part) return;
  // From the note's own bar: a search from the first bar would make a
  // file's notes cost the square of its bars.
  m_part->GetOrAppendSystemAtTick(ClampTrackTicks(int64_t{note->GetAbsoluteTick()} + length), true,
                                  measure->GetSystem());
  int32_t room = measure->GetLengthTicks() - note->GetTick();
  CMidiNote* last = note->GetLastTied();
  CMidiDurationEndEvent* taken = last->GetEndEvent();
  // A note that stays in its bar keeps its end, which only moves.
  if (last == note && length <= room && taken && taken->GetMeasure() == measure) {
    note->SetLengths(length, length);
    return;
  }
  // Taken off before the chain changes, so that it is not lost with a surplus note deleted below.
  if (taken) {
    last->ForgetEndEvent(taken);
    if (taken->GetMeasure()) taken->DetachFromMeasure(taken->GetMeasure(), false);
    taken->SetChainHeadNote(nullptr);
  }
  CMidi* root = m_part->GetMidi();
  CMidiNote* current = note;
  while (room < length) {
    CMidiMeasure* nextMeasure = current->GetMeasure() ? current->GetMeasure()->GetNext() : nullptr;
    if (!nextMeasure) break;
    current->SetLengths(room, room);
    CMidiNote* next = current->GetNextTied();
    if (!next) {
      auto made = std::make_unique<CMidiNote>(root ? root->NewObjectId() : 0, *current);
      made->SetPosition(0, 0);
      made->SetInstrument(current->GetInstrument());
      next = nextMeasure->InsertEvent(std::move(made));
      if (!next) break;
      next->SetPrevTied(current);
    } else {
      next->SetPosition(0, 0);
      // The instrument goes over the whole chain: once it is the same, the
      // walk is not made again for every bar of a long note.
      if (next->GetInstrument() != current->GetInstrument()) next->SetInstrument(current->GetInstrument());
      if (next->GetMeasure() == nextMeasure) {
        nextMeasure->RepositionEvent(next, nullptr);
      } else {
        if (next->GetMeasure()) next->DetachFromMeasure(next->GetMeasure(), false);
        nextMeasure->InsertEvent(next);
      }
    }
    length -= room;
    room = nextMeasure->GetLengthTicks();
    current = next;
  }
  // If the bars ran out, the last note takes the whole rest, even past its bar.
  current->SetLengths(length, length);
  std::vector<CMidiNote*> extra;
  // Collected before the chain is cut and before anything is deleted, since the walk needs the
  // links of the notes.
  for (CMidiNote* after = current->GetNextTied(); after; after = after->GetNextTied()) extra.push_back(after);
  current->SetNextTied(nullptr);
  for (CMidiNote* after : extra) {
    if (!after->DetachFromMeasure(after->GetMeasure(), true)) delete after;
  }
  if (!taken) return;
  CMidiNote* chainEnd = note->GetLastTied();
  if (!chainEnd->GetMeasure()) {
    delete taken;
    return;
  }
  // An end event the last note already has makes way for the kept one. The head is named just for
  // a chain of two or more; it was cleared above.
  chainEnd->RemoveEndEvent();
  chainEnd->SetEndEvent(taken);
  if (chainEnd != note) taken->SetChainHeadNote(note);
}

void CMidiTrack::RetimeForDivision(int32_t division, int32_t newDivision) {
  if (m_part && m_part->GetScorePart()) {
    RetimeTwinForDivision(division, newDivision);
    return;
  }
  // Events keep their absolute ticks: they were counted over the bars as
  // long as they were at the given division and go where that tick lies now.
  struct TMove {
    CMidiTrackEvent* event;
    int32_t tick;
    int32_t length;
  };
  // Gathered first and moved afterwards, as moving changes the event lists being walked. Later
  // notes of a chain are left out, since SetNoteLength places them from the first one.
  std::vector<TMove> moves;
  // Counted with the bar lengths of the old division. In 4/4, going from 480 to 240, an event at
  // 480 of the second bar has tick 2400; bars are now 960 long, so it goes to 480 of the third.
  int64_t barStart = 0;
  for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    for (CMidiTrackEvent* event : measure->GetEvents()) {
      if (event->GetStatusField() == kMidiNoteOff) continue;
      auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
      if (note && note->GetPrevTied()) continue;
      moves.push_back({event, ClampTrackTicks(barStart + event->GetTick()), note ? note->GetTiedLength(0) : 0});
    }
    if (measure->GetSystem()) barStart += measure->GetSystem()->GetLengthAtDivision(division);
  }
  for (const TMove& move : moves) {
    if (auto* note = move.event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(move.event) : nullptr) {
      MoveNote(note, move.tick, move.length);
      // A chain in place still has to fit the new bar lengths.
      SetNoteLength(note, move.length);
    } else {
      MoveEventToTick(move.event, move.tick, move.event == m_endOfTrack);
    }
  }
}

void CMidiTrack::RetimeTwinForDivision(int32_t division, int32_t newDivision) {
  // A score's twin keeps the music where it stands: each bar's rebuild times
  // the score's events anew, and the others keep their place in their bar.
  std::vector<std::pair<CMidiTrackEvent*, int32_t>> moves;
  for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    measure->SetModified(false);
    const CMidiSystem* bar = measure->GetSystem();
    if (!bar || IsDrumTrack() || division <= 0) continue;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
      // Events that come from the score, a generator or a control source are left to the bar's
      // rebuild.
      if (event->GetStatusField() == kMidiNoteOff || event->GetGenerator() || event->GetScoreObject()) continue;
      if (dynamic_cast<const CMidiNote*>(event)) continue;
      const auto* controller = dynamic_cast<const CMidiControlEvent*>(event);
      if (controller && controller->GetControlSource()) continue;
      // Scaled within the bar, then added to the bar's present start tick: from division 480 to
      // 960, tick 240 becomes 480.
      const int64_t inBar = int64_t{event->GetTick()} * newDivision / division;
      moves.emplace_back(event, ClampTrackTicks(int64_t{bar->GetStartTick()} + inBar));
    }
  }
  for (const auto& [event, tick] : moves) MoveEventToTick(event, tick, event == m_endOfTrack);
}

// Makes the end event on first use. The end may lie on the last bar's end tick, as allowEnd is
// true: with a last bar of 1920 to 3840, 3840 stays in that bar and no empty bar is appended for
// it.
void CMidiTrack::SetEndTick(int32_t tick) {
  if (!m_endOfTrack) {
    CMidi* root = m_part ? m_part->GetMidi() : nullptr;
    m_endOfTrack = new CMidiMetaEOT(root ? root->NewObjectId() : 0);
    m_endOfTrack->SetOwnerTrack(this);
  }
  MoveEventToTick(m_endOfTrack, tick, true);
  if (!m_endOfTrack->GetMeasure()) {
    // No bar can take it: the track has no end to mark.
    CMidiMetaEOT* end = m_endOfTrack;
    m_endOfTrack = nullptr;
    delete end;
  }
}

void CMidiTrack::SetEndOfTrack() {
  if (GetMeasureCount() > 0) UpdateEndFromBars();
}

int32_t CMidiTrack::GetLastEventEnd() const {
  for (const CMidiMeasure* measure = GetLastMeasure(); measure; measure = measure->GetPrev()) {
    if (measure->GetEvents().empty()) continue;
    const CMidiTrackEvent* last = measure->GetEvents().back();
    return std::max(last->GetAbsoluteTick(), last->GetAbsolutePlayTick());
  }
  return 0;
}

// Answers the former end event even if it is another than the one given; in that case the track
// keeps it.
CMidiMetaEOT* CMidiTrack::ForgetEndOfTrack(const CMidiMetaEOT* event) {
  CMidiMetaEOT* former = m_endOfTrack;
  if (m_endOfTrack == event) m_endOfTrack = nullptr;
  return former;
}

void CMidiTrack::ComputePitchRange() {
  m_lowestPitch = -1;
  m_highestPitch = -1;
  for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    measure->ComputePitchRange();
    // -1 stands for no pitch. A measure without one is skipped, or its -1 would win as the lowest:
    // 60, -1 and 55 give 55.
    if (measure->GetLowestPitch() < 0) continue;
    m_lowestPitch = m_lowestPitch < 0 ? measure->GetLowestPitch() : std::min(m_lowestPitch, measure->GetLowestPitch());
    m_highestPitch = std::max(m_highestPitch, measure->GetHighestPitch());
  }
}

void CMidiTrack::FlushPendingUpdates(bool notify) {
  if (m_part) m_part->FlushPendingMeasures(notify);
}

bool CMidiTrack::HasMark() const {
  if (IsMarked()) return true;
  for (const CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    if (measure->HasMark()) return true;
  }
  return false;
}

bool CMidiTrack::KeepsProgramChanges() const { return GetScoreStaff() || IsDrumTrack(); }

// Changes that do not follow the instrument are passed over, so RemoveProgramChange leaves them in
// place.
CMidiProgramChange* CMidiTrack::FindAutomaticProgramChange(const CMidiInstrument* instrument) const {
  for (CMidiTrackEvent* event = FindNextEvent(nullptr, kMidiProgramChange, 0); event;
       event = FindNextEvent(event, kMidiProgramChange, 0)) {
    auto* change = dynamic_cast<CMidiProgramChange*>(event);
    if (change && change->FollowsInstrument() && change->GetInstrument() == instrument) return change;
  }
  return nullptr;
}

void CMidiTrack::AddInstrumentUse(CMidiInstrument* instrument) {
  if (!instrument) return;
  // The first use alone asks for a program change. The count is raised before that, so a use that
  // the new event might add itself is the second and does not ask again.
  if (++m_instrumentUses[instrument] == 1) EnsureProgramChange(instrument);
}

void CMidiTrack::ReleaseInstrumentUse(CMidiInstrument* instrument) {
  const auto it = m_instrumentUses.find(instrument);
  if (it == m_instrumentUses.end()) return;
  if (it->second > 0) --it->second;
  const int32_t remaining = it->second;
  if (remaining < 1) m_instrumentUses.erase(it);
  // The program change goes when one use is left, not just at zero: 3 to 2 keeps it, 2 to 1
  // removes it. The count was read and the entry erased before this, so the iterator is not needed
  // once RemoveProgramChange runs.
  if (remaining <= 1) RemoveProgramChange(instrument);
}

// A note counts twice, as a use and as a note use. The root hears of the first note use of an
// instrument and of the release of the last, not of those between.
void CMidiTrack::AddNoteInstrumentUse(CMidiInstrument* instrument) {
  if (!instrument) return;
  AddInstrumentUse(instrument);
  if (++m_noteInstrumentUses[instrument] != 1) return;
  CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  if (root) root->NotifyInstrumentUse();
}

void CMidiTrack::ReleaseNoteInstrumentUse(CMidiInstrument* instrument) {
  ReleaseInstrumentUse(instrument);
  const auto it = m_noteInstrumentUses.find(instrument);
  if (it == m_noteInstrumentUses.end()) return;
  if (--it->second > 0) return;
  m_noteInstrumentUses.erase(it);
  CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  if (root) root->NotifyInstrumentUse();
}

int32_t CMidiTrack::GetInstrumentUseCount(CMidiInstrument* instrument) const {
  const auto it = m_instrumentUses.find(instrument);
  return it == m_instrumentUses.end() ? 0 : it->second;
}

void CMidiTrack::EnsureProgramChange(CMidiInstrument* instrument) {
  CMidiMeasure* first = GetFirstMeasure();
  if (!instrument || !first || !KeepsProgramChanges() || FindAutomaticProgramChange(instrument)) return;
  CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  auto made = std::make_unique<CMidiProgramChange>(root ? root->NewObjectId() : 0);
  made->SetFollowsInstrument(true);
  if (CMidiProgramChange* change = first->InsertEvent(std::move(made))) change->SetInstrument(instrument);
}

void CMidiTrack::RemoveProgramChange(CMidiInstrument* instrument) {
  if (!KeepsProgramChanges()) return;
  if (CMidiProgramChange* change = FindAutomaticProgramChange(instrument)) {
    change->DetachFromMeasure(change->GetMeasure(), true);
  }
}

bool CMidiTrack::TakesStyles() const { return !HasAutomaticDrumFlag() && !IsDrumTrack(); }

void CMidiTrack::RebuildAllMeasures() {
  for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) measure->SetModified(false);
  FlushPendingUpdates(true);
}

void CMidiTrack::AddStyle(CMidiStyle* style) {
  if (!TakesStyles()) return;
  m_styles->AddStyle(style);
  RebuildAllMeasures();
}

bool CMidiTrack::RemoveStyle(int32_t kind) {
  if (!TakesStyles()) return false;
  const bool removed = m_styles->RemoveStyle(kind);
  RebuildAllMeasures();
  return removed;
}

void CMidiTrack::RefreshStyles() {
  if (TakesStyles()) RebuildAllMeasures();
}

// Fills from the given bar to the end of the track, walking measures and drum entries side by
// side: an entry whose last measure is 3 serves up to index 3, and index 4 takes the next. Past
// the last entry FillFromDrumStyle is called with null.
void CMidiTrack::FillDrumPattern(CMidiSystem* bar) {
  if (!bar || !IsDrumTrack()) return;
  CMidiMeasure* measure = bar->GetTrackMeasure(this);
  if (!measure) return;
  const CMidi* root = m_part->GetMidi();
  const CScore* score = root ? root->GetScore() : nullptr;
  CAutoDrumTrack* track = score ? score->GetDrumTrackPlayer() : nullptr;
  int32_t index = bar->GetIndex();
  CDrumStyle* entry = nullptr;
  if (track) {
    track->SeekPlay(index);
    (void)track->NextPlayEntry(entry);
  }
  for (; measure; measure = measure->GetNext(), ++index) {
    // Compared unsigned, so a last measure of -1 is the largest number and the entry does not run
    // out.
    while (entry && static_cast<uint32_t>(index) > static_cast<uint32_t>(entry->GetLastMeasure())) {
      if (!track->NextPlayEntry(entry)) entry = nullptr;
    }
    // Styles are read from their files on first play.
    if (entry && !entry->IsSilence() && !entry->HasEvents()) (void)entry->Load(true);
    measure->FillFromDrumStyle(entry);
  }
}

int32_t CMidiTrack::GetMarkEndTick() const { return m_part ? m_part->GetEndTick() : 0; }

CMidiRangeSelectionObject* CMidiTrack::GetRangeChild(int index) const { return GetMeasure(index); }

// Negative bounds mean open ones. The measures get the range relative to their bar: 2400 to 5000
// gives 480 to 3080 in a bar starting at 1920, and -1440 to 1160 in the next at 3840, whose
// negative start again means open.
void CMidiTrack::MarkRange(int32_t from, int32_t to, uint32_t channelMask) {
  if (from >= GetMarkEndTick()) {
    from = -1;
    to = -1;
  }
  SetRange(from, to);
  Mark();
  for (CMidiMeasure* measure = GetFirstMeasure(); measure; measure = measure->GetNext()) {
    const CMidiSystem* bar = measure->GetSystem();
    const int32_t start = bar ? bar->GetStartTick() : 0;
    const int32_t end = bar ? bar->GetEndTick() : 0;
    if (from >= 0 && end <= from) continue;
    if (to >= 0 && start >= to) break;
    measure->MarkRange(from < 0 ? from : from - start, to < 0 ? to : to - start, channelMask);
  }
}

CMidiInstrument* CMidiTrack::FindProgramInstrument(int32_t tick, int channel, int port) const {
  const CMidiProgramChange* change = FindProgramChangeBefore(tick, channel, port);
  return change ? change->GetInstrument() : nullptr;
}
