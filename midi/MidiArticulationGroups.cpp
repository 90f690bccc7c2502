/*
 * Turns a chord's articulation record into performance: accents raise velocities, staccato and
 * tenuto change lengths, and mordents, turns and tremolos play several notes for one.
 * MakeArticulationGroups makes the groups from the record, SetChord links a group to its chord and
 * collects the notes of the heads, and Apply then works on one measure. The ornaments share one
 * path: FindPrincipal, BeginGenerated, the shortened principal, TakeGeneratedNote for the further
 * notes, EndGenerated and PruneGenerated. Lengths are worked out from the note's present length,
 * so a note needs its plain length back before Apply runs on it again.
 */
#include "midi/MidiArticulationGroups.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/Articulations.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"

namespace {

constexpr uint32_t kNewGroupId = static_cast<uint32_t>(-1);
// A percent byte holds its value in the low seven bits and an off switch in the top one: 0x9E is
// 30 percent, switched off.
constexpr int32_t kPercentMask = 0x7f;
constexpr int32_t kEffectOff = 0x80;
// Sforzato and sforzando add this much whatever the chord's strength says.
constexpr int32_t kSforzPercent = 30;

CMidiNote* ArticulatedNoteOf(const CNoteChunk* head) { return head ? dynamic_cast<CMidiNote*>(head->GetMidiObject()) : nullptr; }

// The byte is read unsigned, so values above 127 come back as 128 to 255 and not as negative
// numbers.
int32_t RecordByte(const CStemChunk& chord, int index) {
  return static_cast<uint8_t>(chord.GetArticulations().bytes[static_cast<size_t>(index)]);
}

// The pitch one diatonic step above (+1) or below (-1) the head, with the
// accidental of the record (0: as the key gives).
int32_t NeighbourPitch(const CNoteChunk& head, int32_t direction, int32_t accidental) {
  return head.GetMidiPitchFor(head.GetPosition() + direction, accidental & ~0x7);
}

}  // namespace

// ---- the chord link ----

CMidiArticulationGroup::~CMidiArticulationGroup() { SetChord(nullptr); }

void CMidiArticulationGroup::SetChord(CStemChunk* chord) {
  if (chord != m_chord) {
    // The link is cleared before the old chord is told, so a call back from it with null finds
    // nothing left to unlink.
    CStemChunk* old = std::exchange(m_chord, nullptr);
    if (old) old->RemoveArticulationGroup(this);
    m_chord = chord;
    // The chord calls back, which lands below with the chord already set.
    if (chord) chord->AddArticulationGroup(this);
  }
  // This part also runs for the chord already set, so calling SetChord again with the same chord
  // refreshes the notes from its heads.
  RemoveAllNotes();
  if (!m_chord) {
    UpdateMeasureLinks();
    return;
  }
  for (CNoteChunk* head : m_chord->GetHeads()) {
    if (CMidiNote* note = ArticulatedNoteOf(head)) AddNote(note);
  }
  UpdateMeasureLinks();
  MarkMeasuresChanged();
}

// Gives one measure at most, the twin of the chord's own. Without a chord, notes or a twin the
// list is empty, and pruning then finds no measure to spare.
void CMidiArticulationGroup::CollectMeasures(std::vector<CMidiMeasure*>& measures) const {
  measures.clear();
  const CMeasure* measure = m_chord && !GetNotes().empty() ? m_chord->GetMeasure() : nullptr;
  if (CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr) measures.push_back(twin);
}

// The first head that has a MIDI note decides. A result of 0 can also mean that there is no chord
// or no such head.
int32_t CMidiArticulationGroup::GetStartTick() const {
  if (!m_chord) return 0;
  for (const CNoteChunk* head : m_chord->GetHeads()) {
    if (const CMidiNote* note = ArticulatedNoteOf(head)) return note->GetAbsoluteTick();
  }
  return 0;
}

// Filters by measure as well as by activity, so that applying the group in one measure leaves
// notes in other measures alone.
CMidiNote* CMidiArticulationGroup::CountingNote(const CNoteChunk* head, const CMidiMeasure* measure) const {
  CMidiNote* note = ArticulatedNoteOf(head);
  return note && note->GetMeasure() == measure && note->IsGroupActive(this) ? note : nullptr;
}

void CMidiArticulationNoteAddingGroup::PruneGenerated() {
  std::vector<CMidiMeasure*> reached;
  CollectMeasures(reached);
  GetGeneratedNotes().DeleteOutside(reached);
}

// ---- accents ----

void CMidiAccent::Apply(CMidiMeasure* measure) {
  const CStemChunk* chord = GetChord();
  if (!chord) return;
  const int32_t strength = RecordByte(*chord, TArticulations::kAccentPercent);
  const bool sforz = GetKind() == kSforzato || GetKind() == kSforzando;
  // The two sforz kinds pass over both the off switch and the stored percentage.
  if (!sforz && (strength & kEffectOff)) return;
  const int32_t percent = sforz ? kSforzPercent : strength & kPercentMask;
  for (const CNoteChunk* head : chord->GetHeads()) {
    CMidiNote* note = CountingNote(head, measure);
    if (!note) continue;
    // Starts from the head's velocity and not the note's, so applying again does not add up. At 30
    // percent, 80 becomes 104, while 110 would become 143 and is held at 127.
    const int32_t v = head->GetVelocity();
    const int32_t velocity = std::clamp(v + v * percent / 100, 0, 127);
    note->SetVelocities(velocity, velocity, true);
  }
}

// ---- staccato and tenuto ----

bool CMidiArticulationNoteAddingGroup::RemoveNote(CMidiNote* note) {
  CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
  if (!CMidiArticulationGroup::RemoveNote(note)) return false;
  // Everything the group made in that measure goes, whichever note it was made for; the next Apply
  // there has to make it afresh.
  if (measure) GetGeneratedNotes().DeleteInMeasure(measure);
  return true;
}

void CMidiStaccatoTenuto::Apply(CMidiMeasure* measure) {
  const CStemChunk* chord = GetChord();
  if (!chord) {
    GetGeneratedNotes().DeleteAll(true);
    return;
  }
  const int32_t setting =
      RecordByte(*chord, m_staccato ? TArticulations::kStaccatoPercent : TArticulations::kTenutoPercent);
  if (setting & kEffectOff) return;
  const int32_t percent = setting & kPercentMask;
  for (const CNoteChunk* head : chord->GetHeads()) {
    CMidiNote* note = CountingNote(head, measure);
    // A note tied on sounds through; shortening it would break the tie.
    if (!note || note->GetNextTied()) continue;
    const int32_t length = note->GetLength();
    // With a length of 120, staccato at 50 percent gives 60 and tenuto at 10 percent gives 132. A
    // staccato of 0 percent would give 0, which is raised to 1 below.
    int32_t wanted = m_staccato ? length * percent / 100 : length + length * percent / 100;
    wanted = std::max(wanted, 1);
    // In the last measure there is no following bar to tie into, so the note is cut at the
    // system's end.
    if (!measure->GetNext() && measure->GetSystem()) {
      wanted = std::min(wanted, measure->GetSystem()->GetEndTick() - note->GetAbsoluteTick());
    }
    // The cut comes after the minimum of 1, so a note starting at or past the system's end can
    // still arrive here with nothing left.
    if (wanted <= 0) continue;
    ShortenPrincipal(*note, wanted);
    // Notes already tied on were skipped above, so a tie found now comes from a lengthened note
    // split at a bar line. The group takes such continuations over, listing each once.
    for (CMidiNote* tied = note->GetNextTied(); tied; tied = tied->GetNextTied()) {
      tied->SetGenerator(this);
      const auto& listed = GetGeneratedNotes().GetEvents();
      if (std::find(listed.begin(), listed.end(), tied) == listed.end()) {
        GetGeneratedNotes().Insert(listed.size(), tied);
      }
    }
  }
  // Continuations were appended head by head, which need not be tick order.
  GetGeneratedNotes().SortByTick();
}

// ---- ornaments ----

namespace {

// The principal of an ornament with its onward tie taken off while the
// figure is built.
struct TPrincipal {
  const CNoteChunk* head = nullptr;
  CMidiNote* note = nullptr;
  CMidiNote* continuation = nullptr;
};

}  // namespace

void CMidiMordent::SetChord(CStemChunk* chord) {
  // A figure made for another chord is of no use, so it goes before the link changes. With the
  // same chord the notes stay for Apply to take again.
  if (chord != GetChord()) GetGeneratedNotes().DeleteAll(true);
  CMidiArticulationGroup::SetChord(chord);
}

// Sets head even when the result is null, so callers must test the returned note first.
CMidiNote* CMidiArticulationNoteAddingGroup::FindPrincipal(CMidiMeasure* measure, const CNoteChunk*& head) {
  const CStemChunk* chord = GetChord();
  head = chord ? chord->GetPrincipalHead() : nullptr;
  CMidiNote* principal = head ? CountingNote(head, measure) : nullptr;
  if (principal) return principal;
  // Nothing to play here: what the group made here, or anywhere once its
  // chord is gone, goes.
  if (chord) {
    // Pruning alone would spare notes in this measure while the chord still lies in it, hence the
    // separate deletion.
    GetGeneratedNotes().DeleteInMeasure(measure);
    PruneGenerated();
  } else {
    GetGeneratedNotes().DeleteAll(true);
  }
  return nullptr;
}

void CMidiMordent::Apply(CMidiMeasure* measure) {
  const CNoteChunk* head = nullptr;
  CMidiNote* principal = FindPrincipal(measure, head);
  if (!principal) return;
  const CStemChunk& chord = *GetChord();
  TGeneratedRange range = BeginGenerated(measure);
  const int32_t length = principal->GetLength();
  // A length of 120 gives 15 for the principal, 15 for the auxiliary and the remaining 90 for the
  // closing note, which also takes any rounding rest. Below 8 ticks there is no figure and the
  // principal keeps its length.
  const int32_t step = length / 8;
  if (step > 0) {
    // The onward tie belongs to the figure's last note, so it is taken off here and hung on the
    // closing note, or given back to the principal if the figure fails.
    CMidiNote* continuation = principal->GetNextTied();
    principal->SetNextTied(nullptr);
    const int32_t tick = principal->GetAbsoluteTick();
    const int32_t accidental =
        RecordByte(chord, m_lower ? TArticulations::kLowerAccidental : TArticulations::kUpperAccidental);
    const int32_t auxiliary = NeighbourPitch(*head, m_lower ? -1 : 1, accidental);
    ShortenPrincipal(*principal, step);
    CMidiNote* first = TakeGeneratedNote(range, this, *principal, tick + step, step);
    CMidiNote* second = TakeGeneratedNote(range, this, *principal, tick + 2 * step, length - 2 * step);
    if (first && second) {
      // Only the middle note needs a new pitch; the closing one sounds as the principal does.
      first->SetPitch(auxiliary);
      principal->SetNextGenerated(first);
      first->SetNextGenerated(second);
      if (continuation) second->SetNextTied(continuation);
    } else if (continuation) {
      principal->SetNextTied(continuation);
    }
  }
  // Runs without a figure too, so that notes from an earlier, longer principal do not stay behind.
  EndGenerated(range);
  PruneGenerated();
}

void CMidiTurn::Apply(CMidiMeasure* measure) {
  const CNoteChunk* head = nullptr;
  CMidiNote* principal = FindPrincipal(measure, head);
  if (!principal) return;
  const CStemChunk& chord = *GetChord();
  TGeneratedRange range = BeginGenerated(measure);
  const int32_t length = principal->GetLength();
  // Five equal notes, the principal being the first: a length of 120 puts the others at 24, 48, 72
  // and 96 ticks after it.
  const int32_t step = length / 5;
  if (step > 0) {
    CMidiNote* continuation = principal->GetNextTied();
    principal->SetNextTied(nullptr);
    const int32_t tick = principal->GetAbsoluteTick();
    const int32_t own = principal->GetPitch();
    const int32_t upper = NeighbourPitch(*head, 1, RecordByte(chord, TArticulations::kUpperAccidental));
    const int32_t lower = NeighbourPitch(*head, -1, RecordByte(chord, TArticulations::kLowerAccidental));
    ShortenPrincipal(*principal, step);
    CMidiNote* last = principal;
    const int32_t pitches[] = {lower, own, upper, own};
    for (int i = 0; i < 4; ++i) {
      CMidiNote* note = TakeGeneratedNote(range, this, *principal, tick + (i + 1) * step, step);
      if (!note) break;
      note->SetPitch(pitches[i]);
      last->SetNextGenerated(note);
      last = note;
    }
    // If no note could be made, last is still the principal, which so gets its tie back.
    if (continuation) last->SetNextTied(continuation);
  }
  EndGenerated(range);
  PruneGenerated();
}

void CMidiTremolo::Apply(CMidiMeasure* measure) {
  const CNoteChunk* head = nullptr;
  CMidiNote* principal = FindPrincipal(measure, head);
  if (!principal) return;
  const CStemChunk& chord = *GetChord();
  const CMidiTrack* track = principal->GetTrack();
  const CMidi* root = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  if (!root) return;
  TGeneratedRange range = BeginGenerated(measure);
  const int32_t length = principal->GetLength();
  const int strokes = std::clamp(RecordByte(chord, TArticulations::kTremoloStrokes), 0,
                                 TArticulations::kMaxTremoloStrokes);
  // At a division of 120, two strokes give a step of 30, of which 20 ticks sound and 10 are
  // silent. A note of 120 is then struck four times, at 0, 30, 60 and 90.
  const double d = root->GetDivision() / std::pow(2.0, strokes);
  const auto played = static_cast<int32_t>(d - d / 3 + 0.5);
  if (d > 0 && length > d) {
    CMidiNote* continuation = principal->GetNextTied();
    principal->SetNextTied(nullptr);
    const double start = principal->GetAbsoluteTick();
    ShortenPrincipal(*principal, played);
    CMidiNote* last = principal;
    // The position stays fractional and only each tick is rounded, so errors do not add up: a step
    // of 7.5 lands on 8, 15 and 23.
    for (double m = start + d; m <= start + length - d; m += d) {
      CMidiNote* note = TakeGeneratedNote(range, this, *principal, static_cast<int32_t>(m + 0.5), played);
      if (!note) break;
      last->SetNextGenerated(note);
      last = note;
    }
    if (continuation) {
      // The gap after a stroke usually keeps it from touching the next note: a stroke at 90 ends
      // at 110, short of a continuation at 120. A tie needs the two to meet; otherwise they are
      // only chained.
      if (last->GetAbsoluteTick() + last->GetLength() == continuation->GetAbsoluteTick()) {
        last->SetNextTied(continuation);
      } else {
        last->SetNextGenerated(continuation);
      }
    }
  }
  EndGenerated(range);
  PruneGenerated();
}

// ---- made from the record ----

std::vector<CMidiArticulationGroup*> MakeArticulationGroups(const TArticulations& record) {
  const auto byte = [&record](int index) { return static_cast<uint8_t>(record.bytes[static_cast<size_t>(index)]); };
  // One record can yield several groups. They are made without a chord and do nothing until
  // SetChord links them.
  std::vector<CMidiArticulationGroup*> groups;
  if (byte(1) != 0) groups.push_back(new CMidiAccent(kNewGroupId, CMidiAccent::kAccent));
  if (byte(2) != 0) groups.push_back(new CMidiAccent(kNewGroupId, CMidiAccent::kSoftAccent));
  const uint8_t sforz = byte(TArticulations::kSforzando);
  if (sforz == 1) groups.push_back(new CMidiAccent(kNewGroupId, CMidiAccent::kSforzato));
  // Values from 128 up make neither sforz group.
  if (sforz >= 2 && sforz <= 127) groups.push_back(new CMidiAccent(kNewGroupId, CMidiAccent::kSforzando));
  if (byte(0) != 0) groups.push_back(new CMidiStaccatoTenuto(kNewGroupId, true));
  if (byte(4) != 0) groups.push_back(new CMidiStaccatoTenuto(kNewGroupId, false));
  if (byte(5) != 0) groups.push_back(new CMidiMordent(kNewGroupId, false));
  if (byte(6) != 0) groups.push_back(new CMidiMordent(kNewGroupId, true));
  if (byte(TArticulations::kTremoloStrokes) != 0) groups.push_back(new CMidiTremolo(kNewGroupId));
  if (byte(3) != 0) groups.push_back(new CMidiTurn(kNewGroupId));
  return groups;
}
