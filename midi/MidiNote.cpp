/*
 * Keeps a note's pitch, velocities and voice together with its links to other notes, and turns it
 * into MIDI bytes and back. Notes are linked both ways in two chains, tied and generated, and the
 * setters mend both sides of a link. A tied chain sounds as one note, so its end event belongs on
 * its last note; changes to the ties run UpdateEndEvent, which moves, drops or makes that event.
 * The undoable methods first see that the track has the bars they need, then record a step or
 * apply the change directly.
 */
#include "midi/MidiNote.h"

#include <algorithm>
#include <climits>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/OperationSupport.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/Midi.h"
#include "midi/MidiEventInsert.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/NoteBaseChunk.h"

namespace {

// MIDI data bytes hold seven bits, so a value outside 0 to 127 goes to the nearer end: -3 becomes
// 0 and 200 becomes 127.
int32_t ClampMidiValue(int32_t value) { return std::clamp(value, 0, 127); }

// The letter of the pitch class and whether it is raised: b counts the
// semitones of the octave with the gap between E and F closed.
struct TNoteLetter {
  char letter;
  bool sharp;
};

TNoteLetter NoteLetter(int32_t pitch) {
  static constexpr char kLetters[] = {'C', 'D', 'E', 'F', 'G', 'A', 'B'};
  // The remainder of a negative number is negative in C++, so 12 is added and the remainder taken
  // again: pitch -1 gives 11, a B.
  const int32_t k = ((pitch % 12) + 12) % 12;
  // With the gap closed, b / 2 is the letter and an odd b is raised. Pitch 61 has k 1 and b 1, C
  // raised; pitch 65 has k 5 and b 6, F; pitch 66 has b 7, F raised.
  const int32_t b = k > 4 ? k + 1 : k;
  return {kLetters[b / 2], (b % 2) != 0};
}

// Whether any note of the two chains through the note, the note first,
// answers true; walking backwards along the tied chain, else the generated
// one, then forwards the same way.
template <class TNote, class TTest>
bool AnyChained(TNote* note, TTest&& test) {
  // The walk ends at the first true answer, so a test that must reach the whole chain has to
  // answer false, as in SetInstrument.
  if (test(note)) return true;
  // The choice between tied and generated is made anew at each note, so one walk can pass from a
  // tied stretch to a generated one. Where a note has both links, the generated one is not
  // followed.
  for (TNote* other = note->GetPrevTied() ? note->GetPrevTied() : note->GetPrevGenerated(); other;
       other = other->GetPrevTied() ? other->GetPrevTied() : other->GetPrevGenerated()) {
    if (test(other)) return true;
  }
  for (TNote* other = note->GetNextTied() ? note->GetNextTied() : note->GetNextGenerated(); other;
       other = other->GetNextTied() ? other->GetNextTied() : other->GetNextGenerated()) {
    if (test(other)) return true;
  }
  return false;
}

// Whether any note of the tied chain lasts a tick or more. Outwards from the
// note, so that a chain built or refreshed note by note is answered by the
// note itself or its neighbour, not by a walk over the whole chain for each
// of its notes.
bool AnyTiedLasts(const CMidiNote* note) {
  const auto lasts = [](const CMidiNote* other) { return other->GetLength() >= 1; };
  if (lasts(note)) return true;
  const CMidiNote* back = note->GetPrevTied();
  const CMidiNote* ahead = note->GetNextTied();
  // Both directions move one note per round, and a side that has run out stays null while the
  // other goes on.
  for (; back || ahead; back = back ? back->GetPrevTied() : nullptr, ahead = ahead ? ahead->GetNextTied() : nullptr) {
    if ((back && lasts(back)) || (ahead && lasts(ahead))) return true;
  }
  return false;
}

}  // namespace

CMidiNote::CMidiNote(uint32_t id, int32_t status) : CMidiDurationEvent(id, status, kMidiNoteOff) {}

// The pitch is clamped here, the velocities are taken as given. One velocity fills the four
// fields, and one tick and one length serve for both the written and the played values.
CMidiNote::CMidiNote(uint32_t id, int32_t pitch, int32_t velocity, int32_t tick, int32_t length)
    : CMidiDurationEvent(id, kMidiNoteOn, kMidiNoteOff),
      m_pitch(ClampMidiValue(pitch)),
      m_velocity(velocity),
      m_playVelocity(velocity),
      m_offVelocity(velocity),
      m_playOffVelocity(velocity) {
  SetPosition(tick, tick);
  SetLengths(length, length);
}

// Takes over values under a new id. Ties, generated links, groups and the instrument are not
// copied, so the new note stands alone until it is given its own.
CMidiNote::CMidiNote(uint32_t id, const CMidiNote& source)
    : CMidiDurationEvent(id, source.GetStatusField(), source.GetEndStatus()),
      m_pitch(source.m_pitch),
      m_velocity(source.m_velocity),
      m_playVelocity(source.m_playVelocity),
      m_offVelocity(source.m_offVelocity),
      m_playOffVelocity(source.m_playOffVelocity),
      m_voice(source.m_voice) {
  SetPosition(source.GetTick(), source.GetPlayTick());
  SetLength(source.GetLength());
}

CMidiNote::~CMidiNote() {
  // The event's own destructor releases only the plain use.
  if (CMidiInstrument* instrument = GetInstrument()) instrument->ReleaseNoteUse();
  while (!m_groups.empty()) RemoveFromGroup(m_groups.front());
  // Told here, while the note is still a note, so that the group can tell
  // a note from its end event.
  if (CMidiNoteGroup* generator = GetGenerator()) {
    // Cleared before the group is told, so the note no longer points to its generator while
    // ForgetGeneratedEvent runs.
    SetGenerator(nullptr);
    generator->ForgetGeneratedEvent(this);
  }
  // The note takes itself out of the chain before its neighbours update, so their walks cannot
  // reach it. The neighbours are not tied to each other: a chain A, B, C that loses B leaves A and
  // C as two chains, and A may need an end event of its own.
  CMidiNote* prev = m_prevTied;
  CMidiNote* next = m_nextTied;
  m_prevTied = nullptr;
  m_nextTied = nullptr;
  if (prev) {
    prev->m_nextTied = nullptr;
    prev->UpdateEndEvent();
  }
  if (next) {
    next->m_prevTied = nullptr;
    next->UpdateEndEvent();
  }
  // Clearing through the setters resets the neighbour's pointer back to this note too.
  SetPrevGenerated(nullptr);
  SetNextGenerated(nullptr);
  if (GetInstrument()) {
    ReleaseOwnUse();
    StoreInstrument(nullptr);
  }
}

// Links both sides and first frees both notes from their former partners, so a note has at most
// one neighbour each way. If A led to B and C now takes B, A is left without a next note. End
// events follow the tied chain, so they are not touched here.
void CMidiNote::SetNextGenerated(CMidiNote* note) {
  if (note == m_nextGenerated) return;
  if (m_nextGenerated) m_nextGenerated->m_prevGenerated = nullptr;
  m_nextGenerated = note;
  if (!note) return;
  if (note->m_prevGenerated) note->m_prevGenerated->m_nextGenerated = nullptr;
  note->m_prevGenerated = this;
}

void CMidiNote::SetPrevGenerated(CMidiNote* note) {
  if (note == m_prevGenerated) return;
  if (note) {
    note->SetNextGenerated(this);
    return;
  }
  // Not null here: note is null and the first test has ruled out that the two are equal.
  m_prevGenerated->m_nextGenerated = nullptr;
  m_prevGenerated = nullptr;
}

bool CMidiNote::AddToGroup(CMidiNoteGroup* group) {
  if (!group || std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end()) return false;
  // Entered in the list before the group is told, so a call back into this method finds the group
  // and returns false instead of recursing.
  m_groups.push_back(group);
  group->AddNote(this);
  return true;
}

bool CMidiNote::RemoveFromGroup(CMidiNoteGroup* group) {
  const auto it = std::find(m_groups.begin(), m_groups.end(), group);
  if (it == m_groups.end()) return false;
  // Removed before the group is told, for the same reason as in AddToGroup. The loops that call
  // this until m_groups is empty rely on the entry being gone on return.
  m_groups.erase(it);
  group->RemoveNote(this);
  return true;
}

// Tells whether a group the note belongs to takes effect on it; the order in which groups were
// added matters. Kinds 12 to 19 give way to an earlier group of category 5, and 13 to 19 also to
// one of category 4. After a category 4 group, kind 14 is inactive while kind 12 is active. Other
// kinds are active by membership alone.
bool CMidiNote::IsGroupActive(const CMidiNoteGroup* group) const {
  const auto it = std::find(m_groups.begin(), m_groups.end(), group);
  if (it == m_groups.end()) return false;
  const int32_t kind = group->GetKind();
  if (kind < 12 || kind > 19) return true;
  return std::none_of(m_groups.begin(), it, [kind](const CMidiNoteGroup* earlier) {
    const int32_t category = earlier->GetCategory();
    return category == 5 || (category == 4 && kind != 12);
  });
}

void CMidiNote::RefreshGroups() {
  // Walks a copy, so the loop stays valid if the call changes the note's own list.
  for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(m_groups)) group->MarkMeasuresChanged();
}

bool CMidiNote::AttachToMeasure(CMidiMeasure* measure) {
  // The base goes first, because the groups are told only once the note has its measure.
  if (!CMidiDurationEvent::AttachToMeasure(measure)) return false;
  for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(m_groups)) {
    // A group does not take a note that had no measure when it was added.
    group->AddNote(this);
    group->UpdateMeasureLinks();
  }
  return true;
}

bool CMidiNote::DetachFromMeasure(CMidiMeasure* measure, bool destroy) {
  // Groups are left only when the note is destroyed out of its own measure. A plain detach keeps
  // them, and AttachToMeasure then hands the note back to them.
  if (destroy && measure && measure == GetMeasure()) {
    while (!m_groups.empty()) RemoveFromGroup(m_groups.front());
  }
  return CMidiDurationEvent::DetachFromMeasure(measure, destroy);
}

void CMidiNote::SetPitch(int32_t pitch) { m_pitch = ClampMidiValue(pitch); }

// Needs an instrument, as the pointer is not tested. It undoes AddOwnUse count for count, so a
// change to one has to be made in the other. The track is looked up at the time of the call.
void CMidiNote::ReleaseOwnUse() {
  GetInstrument()->ReleaseUse();
  GetInstrument()->ReleaseNoteUse();
  if (CMidiTrack* track = GetTrack()) track->ReleaseNoteInstrumentUse(GetInstrument());
}

void CMidiNote::AddOwnUse() {
  GetInstrument()->AddUse();
  GetInstrument()->AddNoteUse();
  if (CMidiTrack* track = GetTrack()) track->AddNoteInstrumentUse(GetInstrument());
}

CMidiNote* CMidiNote::GetFirstTied() {
  CMidiNote* note = this;
  while (note->m_prevTied) note = note->m_prevTied;
  return note;
}

CMidiNote* CMidiNote::GetLastTied() {
  CMidiNote* note = this;
  while (note->m_nextTied) note = note->m_nextTied;
  return note;
}

// The length of the whole chain, whichever of its notes is asked: tied notes of 480, 480 and 240
// ticks give 1200. Selector 1 adds the played lengths, any other the written ones. The sum is kept
// in 64 bits and clamped, so a long chain cannot wrap round.
int32_t CMidiNote::GetTiedLength(int selector) {
  int64_t sum = 0;
  for (CMidiNote* note = GetFirstTied(); note; note = note->m_nextTied) {
    sum += selector == 1 ? note->GetPlayLength() : note->GetLength();
  }
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Cuts the ties to neighbours on the given track and keeps those that lead to another track.
// Unlike SetNextTied it leaves the end events as they are.
void CMidiNote::CutTiesWithin(const CMidiTrack* track) {
  const auto inTrack = [track](const CMidiNote* note) { return note->GetMeasure() && note->GetMeasure()->GetTrack() == track; };
  if (m_prevTied && inTrack(m_prevTied)) {
    m_prevTied->m_nextTied = nullptr;
    m_prevTied = nullptr;
  }
  if (m_nextTied && inTrack(m_nextTied)) {
    m_nextTied->m_prevTied = nullptr;
    m_nextTied = nullptr;
  }
}

// Ties the note after this one and can split up to two chains: the former next note becomes the
// head of its own chain, and the former previous note of the new partner becomes the last of its
// own. Both get their end events put in order.
void CMidiNote::SetNextTied(CMidiNote* note) {
  if (note == m_nextTied) return;
  CMidiNote* old = m_nextTied;
  m_nextTied = note;
  if (old) {
    old->m_prevTied = nullptr;
    old->UpdateEndEvent();
  }
  if (note) {
    CMidiNote* former = note->m_prevTied;
    note->m_prevTied = this;
    // If the partner already pointed back to this note, clearing the former's next link would undo
    // the link just made.
    if (former && former != this) {
      former->m_nextTied = nullptr;
      former->UpdateEndEvent();
    }
  }
  // Comes last, when both sides of the new link agree, because it walks to the chain's last note.
  // An end event this note held as the last one is passed on or dropped there.
  UpdateEndEvent();
}

void CMidiNote::SetPrevTied(CMidiNote* note) {
  if (note == m_prevTied) return;
  if (note) {
    // Hands over to the other side, so that linking and mending are done in one place.
    note->SetNextTied(this);
    return;
  }
  CMidiNote* old = m_prevTied;
  m_prevTied = nullptr;
  if (old) {
    old->m_nextTied = nullptr;
    old->UpdateEndEvent();
  }
  UpdateEndEvent();
}

// Brings the chain's end event into line with its ties. An end event on a note that is no longer
// the last goes to the last note, or is dropped when that one has its own; a chain without one
// gets a new one. It has to run after the links are changed.
void CMidiNote::UpdateEndEvent() {
  if (!GetMeasure()) {
    RemoveEndEvent();
    return;
  }
  CMidiNote* last = GetLastTied();
  bool isLast = m_nextTied == nullptr;
  bool needsEnd = true;
  // A chain of score notes none of which lasts a tick sounds nothing.
  if (dynamic_cast<CNoteBaseChunk*>(GetScoreObject()) && !AnyTiedLasts(this)) {
    // Calling the note not the last makes it give up an end event it holds, and needsEnd stops
    // another from being made.
    isLast = false;
    needsEnd = false;
  }
  if (GetEndEvent() && !isLast) {
    CMidiDurationEndEvent* end = GetEndEvent();
    // Let go before the event is handed on or deleted, so this note does not keep a pointer to it.
    ForgetEndEvent(end);
    // Here last can be this note only for a chain that sounds nothing, since isLast was cleared by
    // hand.
    if (last->GetEndEvent() || !needsEnd || last == this) {
      end->SetStart(nullptr);
      // When the detach answers false the event has not been destroyed there, so it is deleted
      // here.
      if (!end->DetachFromMeasure(end->GetMeasure(), true)) delete end;
    } else {
      // Detached without being destroyed, because the same event goes on as the end of the last
      // note, in another measure.
      if (end->GetMeasure() && end->GetMeasure() != last->GetMeasure()) end->DetachFromMeasure(end->GetMeasure(), false);
      last->SetEndEvent(end);
    }
    return;
  }
  // Also serves a note in the middle of the chain: the new event is made by and for the last note,
  // provided that note has a measure.
  if (needsEnd && !last->GetEndEvent() && last->GetMeasure()) last->SetEndEvent(last->NewEndEvent());
}

// The number is the pitch divided by 12 without an offset, so pitch 60 is "C-5" and 61 is "C#-5".
std::string GetMidiNoteName(int32_t pitch) { return FormatPitchClassName(pitch) + "-" + std::to_string(pitch / 12); }

std::string FormatPitchClassName(int32_t pitch) {
  const TNoteLetter name = NoteLetter(pitch);
  return std::string(1, name.letter) + (name.sharp ? "#" : "");
}

// Keeps the id, makes the status a note-on and clamps the values. Ties, generated links and groups
// are not taken over.
std::unique_ptr<CMidiTrackEvent> CMidiNote::Clone() const {
  auto note = std::make_unique<CMidiNote>(GetId(), kMidiNoteOn);
  note->m_pitch = ClampMidiValue(m_pitch);
  note->m_velocity = ClampMidiValue(m_velocity);
  note->m_playVelocity = ClampMidiValue(m_playVelocity);
  note->m_offVelocity = ClampMidiValue(m_offVelocity);
  note->m_playOffVelocity = ClampMidiValue(m_playOffVelocity);
  note->m_voice = m_voice;
  note->SetPosition(GetTick(), GetPlayTick());
  note->SetLength(GetLength());
  // Sets this one note; SetInstrument would also walk the chains and check the channels of the
  // root.
  note->ChangeOwnInstrument(GetInstrument());
  return note;
}

CMidiTrackEvent* CMidiNote::GetChainHead() {
  // A note without a generator is its own head, even when it is tied to an earlier one. For a
  // generated note the walk goes back over ties first, then generated links.
  if (!GetGenerator()) return this;
  CMidiNote* head = this;
  while (CMidiNote* prev = head->m_prevTied ? head->m_prevTied : head->m_prevGenerated) head = prev;
  return head;
}

int32_t CMidiNote::GetStatus(int index) const {
  const int32_t on = CMidiEvent::GetStatus(1);
  if (index > 0) return on;
  // Clearing 0x10 turns a note-on into a note-off on the same channel: 0x93 becomes 0x83. An index
  // of 0 gets the note-off too.
  return (on & ~0x10) | 0x80;
}

// Packs status, key and velocity from the low byte up: key 60 with velocity 100 as a note-on of
// the first channel is 0x643C90. A negative index takes the release velocity.
uint32_t CMidiNote::GetShortMessage(int index) const {
  const int32_t velocity = index < 0 ? m_offVelocity : m_velocity;
  // The output sounds the key the file would hold: a transposing
  // instrument's notes are stored as written.
  return static_cast<uint32_t>(GetStatus(index)) | static_cast<uint32_t>(TransposedKey(m_pitch) & 0x7f) << 8 |
         static_cast<uint32_t>(velocity & 0x7f) << 16;
}

bool CMidiNote::WriteMessages(CMidiByteBuffer& buffer, int selector) const {
  const uint8_t bytes[3] = {static_cast<uint8_t>(GetStatus(1)), static_cast<uint8_t>(TransposedKey(m_pitch)),
                            static_cast<uint8_t>((selector == 1 ? m_playVelocity : m_velocity) & 0x7f)};
  return buffer.Write(3, bytes);
}

bool CMidiNote::WriteEndMessages(CMidiByteBuffer& buffer, int selector) const {
  // The note-off repeats the note-on velocity, as players expect.
  const uint8_t bytes[3] = {static_cast<uint8_t>(GetStatus(-1)), static_cast<uint8_t>(TransposedKey(m_pitch)),
                            static_cast<uint8_t>((selector == 1 ? m_playVelocity : m_velocity) & 0x7f)};
  // The release velocities are not written here; a short message with a negative index carries
  // m_offVelocity.
  return buffer.Write(3, bytes);
}

bool CMidiNote::ReadData(CMidiByteBuffer& reader) {
  uint8_t bytes[2];
  // Reads key and velocity, the status being known by now. Short input fails before a field is
  // changed.
  if (!reader.Read(2, bytes)) return false;
  m_pitch = std::min<int32_t>(bytes[0], 127);
  m_velocity = m_playVelocity = std::min<int32_t>(bytes[1], 127);
  // In MIDI a note-on with velocity 0 means a note-off, so the status is changed to one, and the
  // velocity becomes 64, the standard's value where none is given.
  if (m_velocity == 0) {
    SetStatusField(kMidiNoteOff);
    m_velocity = m_playVelocity = 64;
  }
  return true;
}

void CMidiNote::SetInstrument(CMidiInstrument* instrument) {
  // The walk is over every tied note; whether any answered is not asked.
  (void)AnyChained(this, [instrument](CMidiNote* note) {
    note->ChangeOwnInstrument(instrument);
    return false;
  });
  // Done once after the walk, when the chained notes have the new instrument.
  if (CMidi* root = GetMidi()) root->CheckInstrumentChannels();
}

bool CMidiNote::IsSelected() const {
  // The qualified call asks for the note's own flag; a virtual call would come back here and walk
  // the chain again for each note.
  return AnyChained(this, [](const CMidiNote* note) { return note->CMidiObject::IsSelected(); });
}

bool CMidiNote::IsMarked() const {
  return AnyChained(this, [](const CMidiNote* note) { return note->CMidiObject::IsMarked(); });
}

// A note of length 0 standing exactly at the end of its bar cannot be edited, for example at tick
// 1920 of a bar of 1920 ticks. A strict check also refuses generated notes and grace notes; a note
// without a score head passes it.
bool CMidiNote::CanEdit(bool strict) const {
  const CMidiMeasure* measure = GetMeasure();
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  const bool usable = GetLength() != 0 || !bar || GetTick() != bar->GetLengthTicks();
  if (!strict || !usable) return usable;
  if (GetGenerator()) return false;
  const auto* head = dynamic_cast<const CNoteBaseChunk*>(GetScoreObject());
  return !head || !head->IsGrace();
}

// Visits this note, then the earlier and later ones of the tied chain. The store must leave the
// ties alone, as the next step is read from the note just visited.
template <class TStore>
void CMidiNote::ForTiedChain(bool wholeChain, TStore&& store) {
  store(this);
  if (!wholeChain) return;
  for (CMidiNote* note = m_prevTied; note; note = note->m_prevTied) store(note);
  for (CMidiNote* note = m_nextTied; note; note = note->m_nextTied) store(note);
}

void CMidiNote::SetVelocities(int32_t velocity, int32_t playVelocity, bool wholeChain) {
  ForTiedChain(wholeChain, [&](CMidiNote* note) {
    note->m_velocity = ClampMidiValue(velocity);
    note->m_playVelocity = ClampMidiValue(playVelocity);
  });
}

void CMidiNote::SetOffVelocities(int32_t off, int32_t playOff, bool wholeChain) {
  ForTiedChain(wholeChain, [&](CMidiNote* note) {
    note->m_offVelocity = ClampMidiValue(off);
    note->m_playOffVelocity = ClampMidiValue(playOff);
  });
}

// The end event is updated before it is placed, since a new length can bring one into being or
// take it away.
void CMidiNote::SetTickAndLength(int32_t tick, int32_t length) {
  CMidiTrackEvent::SetTime(tick);
  CMidiDurationEvent::SetLength(length);
  UpdateEndEvent();
  PlaceEndEvent();
}

void CMidiNote::SetScoreNote(CNoteBaseChunk* head) {
  SetScoreObject(head);
  // Taking the head away keeps the voice the note last had.
  if (head) m_voice = head->GetVoice();
}

void CMidiNote::ChangePitchVelocityUndoable(CEditTransaction& transaction, int32_t pitch, int32_t velocity) {
  if (pitch == m_pitch && velocity == m_velocity) return;
  // The same change as the step's, over the note's tied chain.
  auto direct = [&] { (void)COpMidiNoteChg::Write(*this, TMidiPair{pitch, velocity}, nullptr); };
  // A step finds its note through the measure, so a note outside one is changed directly and
  // nothing is recorded.
  if (!GetMeasure()) {
    direct();
    return;
  }
  // The step names this note in its measure, so it applies.
  ChangeOr<COpMidiNoteChg>(transaction, direct, this, pitch, velocity);
}

// The length is that of the whole tied chain, as GetTiedLength counts it. The level joins the bars
// that may have to be added with the change itself. A chain starting at tick 1800 with length 480
// ends at 2280, so the track must reach that far first.
void CMidiNote::SetTiedLengthUndoable(CEditTransaction& transaction, int32_t length) {
  CMidiTrack* track = GetTrack();
  if (!track || length == GetTiedLength(0)) return;
  CEditLevel level(transaction, 0);
  // Only the bars it adds are needed, not the measure it answers.
  (void)track->GetMeasureAtTick(transaction, GetFirstTied()->GetAbsoluteTick() + length, false);
  // The step names this note in its measure, so it applies.
  ChangeOr<COpMidiEventDurationChg>(transaction, [&] { track->SetNoteLength(this, length); }, this, length);
}

// The tick counts from the start of the track, unlike the one in SetTickAndLength's companion
// GetTick, so the end is simply tick + length. Without a track nothing happens.
void CMidiNote::SetTimeAndLengthUndoable(CEditTransaction& transaction, int32_t tick, int32_t length) {
  CMidiTrack* track = GetTrack();
  if (!track || (tick == GetAbsoluteTick() && length == GetTiedLength(0))) return;
  CEditLevel level(transaction, 0);
  // Only the bars it adds are needed, not the measure it answers.
  (void)track->GetMeasureAtTick(transaction, tick + length, false);
  // The step names this note in its measure, so it applies.
  ChangeOr<COpMidiEventTimeDurationChg>(transaction, [&] { track->MoveNote(this, tick, length); }, this, tick, length);
}

void CMidiNote::DeleteUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  // Recorded first, so that undoing brings the values back with the note.
  PrepareUndo(transaction, [&] {
    SetTiedLengthUndoable(transaction, 0);
    ChangePitchVelocityUndoable(transaction, 0, 0);
  });
  CMidiEvent::DeleteUndoable(transaction);
}

// The event is placed first because the later setters need it to have a track and a measure: the
// length would otherwise be ignored and the pitch change not recorded. The level makes one step of
// it all.
CMidiNote* CMidiNote::InsertNoteUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                         CMidiInstrument* instrument, int32_t tick, int32_t length, int32_t pitch,
                                         int32_t velocity) {
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  auto* note = InsertEventUndoable<CMidiNote>(transaction, measure, tick, kMidiNoteOn, 0);
  if (!note) return nullptr;
  note->SetInstrumentUndoable(transaction, instrument);
  note->SetTiedLengthUndoable(transaction, length);
  note->ChangePitchVelocityUndoable(transaction, pitch, velocity);
  return note;
}

// The copy is a single note as long as the whole tied chain, so a chain of 480 and 240 ticks
// becomes one note of 720. The pitch is passed as stored, without the instrument's transposition.
CMidiTrackEvent* CMidiNote::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  CMidiNote* copy =
      InsertNoteUndoable(transaction, measure, GetInstrument(), tick, GetTiedLength(0), m_pitch, m_velocity);
  if (copy) copy->m_voice = m_voice;
  return copy;
}
