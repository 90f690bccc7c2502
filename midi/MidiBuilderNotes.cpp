// The builder's notes: times in ticks, a head's note and the tied chains.

#include <algorithm>
#include <atomic>
#include <climits>
#include <unordered_set>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiBuilderSupport.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/DurationChunk.h"
#include "notation/NoteBaseChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/Tags.h"

namespace {

// Counted from every thread alike; only benchmarks read it.
std::atomic<uint64_t> g_noteBuilds{0};

// The root whose heads are marked on this thread, so that a head destroyed
// before the flush leaves its mark.
thread_local CMidi* t_markingRoot = nullptr;
// The marked heads still alive; the root's list keeps their order.
thread_local std::unordered_set<const CNoteBaseChunk*> t_markedHeads;

int32_t UnitsToTicks(const CMidiMeasure* measure, int32_t units) { return measure ? measure->ScoreUnitsToTicks(units) : 0; }

int32_t ClampToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

CMidiNote* NoteOf(const CNoteBaseChunk* head) { return head ? dynamic_cast<CMidiNote*>(head->GetMidiObject()) : nullptr; }

CMidiMeasure* MidiMeasureOf(const CNoteBaseChunk* head) {
  const CStemChunk* chord = head ? head->GetStem() : nullptr;
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  return measure ? measure->GetMidiMeasure() : nullptr;
}

// The head's note, built in its measure's twin when it has none yet.
CMidiNote* EnsureNote(CNoteBaseChunk* head) {
  if (CMidiNote* note = NoteOf(head)) return note;
  CMidiMeasure* measure = MidiMeasureOf(head);
  return measure ? BuildNote(head, measure, nullptr) : nullptr;
}

// Notes that performance groups hung after the note in its tied chain go:
// the chain is the score's again.
void DeleteGeneratedContinuations(CMidiNote* note) {
  CMidiNote* next = note->GetNextTied();
  while (next && next->GetGenerator()) {
    CMidiNote* after = next->GetNextTied();
    note->SetNextTied(after);
    if (!next->DetachFromMeasure(next->GetMeasure(), true)) delete next;
    next = note->GetNextTied();
  }
}

void LinkTies(CNoteBaseChunk* head, CMidiNote* note, int32_t start, int32_t length, CMidiMeasure* measure) {
  DeleteGeneratedContinuations(note);
  CMidiNote* next = NoteOf(head->GetTiedNext());
  if (next && (next->GetPitch() != note->GetPitch() ||
               !IsTieContinuation(start + length, measure, next->GetTick(), next->GetMeasure()))) {
    next = nullptr;
  }
  note->SetNextTied(next);
  note->SetNextGenerated(nullptr);
  CMidiNote* prev = NoteOf(head->GetTiedPrevious());
  if (prev && (prev->GetPitch() != note->GetPitch() ||
               !IsTieContinuation(prev->GetTick() + prev->GetLength(), prev->GetMeasure(), start, measure))) {
    prev = nullptr;
  }
  note->SetPrevTied(prev);
  note->SetPrevGenerated(nullptr);
}

}  // namespace

int32_t GetNoteTimes(const CMidiMeasure* measure, int32_t startUnits, int32_t lengthUnits, int32_t& start) {
  start = UnitsToTicks(measure, startUnits);
  int32_t length = UnitsToTicks(measure, lengthUnits);
  const int64_t barLength = measure ? measure->GetLengthTicks() : 0;
  if (int64_t{start} + length > barLength) {
    if (barLength - start > 0) {
      length = static_cast<int32_t>(barLength - start);
    } else {
      length = 0;
      start = static_cast<int32_t>(barLength);
    }
  }
  return length;
}

int32_t GetChordTimes(const CDurationChunk* chord, const CMidiMeasure* measure, int32_t& start) {
  if (!chord) {
    start = 0;
    return 0;
  }
  return GetNoteTimes(measure, chord->GetStartTime(), chord->GetDuration(false), start);
}

void AdjustPlayTimes(const CMidiMeasure* measure, int32_t columnOffsetUnits, int32_t chordOffsetUnits,
                     int32_t& playStart, int32_t& playLength) {
  const int64_t columnOffset = UnitsToTicks(measure, columnOffsetUnits);
  const int64_t chordOffset = UnitsToTicks(measure, chordOffsetUnits);
  const int64_t barLength = measure ? measure->GetLengthTicks() : 0;
  int64_t start = playStart - columnOffset;
  int64_t length = playLength + columnOffset + chordOffset;
  if (start + length > barLength) {
    length = std::max<int64_t>(barLength - start, 0);
    if (barLength - start < 1) start = barLength;
  }
  // A negative column offset could push a note at the bar's end beyond it.
  length = std::max<int64_t>(length, 0);
  start = std::min(start, barLength);
  playStart = ClampToInt32(start);
  playLength = ClampToInt32(length);
}

bool IsTieContinuation(int32_t endTick, const CMidiMeasure* a, int32_t startTick, const CMidiMeasure* b) {
  if (a && a == b) return endTick == startTick;
  return a && b && a->GetNext() == b && endTick >= a->GetLengthTicks() && startTick == 0;
}

bool AreNotesTied(const CMidiNote* a, const CMidiNote* b) {
  if (!a || !b) return false;
  return IsTieContinuation(a->GetTick() + a->GetLength(), a->GetMeasure(), b->GetTick(), b->GetMeasure());
}

CMidiNote* BuildNote(CNoteBaseChunk* head, CMidiMeasure* measure, CMidiNote* existing) {
  if (!IsTwinSyncOn(measure)) return measure ? existing : nullptr;
  if (!head) return nullptr;
  g_noteBuilds.fetch_add(1, std::memory_order_relaxed);
  const CStemChunk* chord = head->GetStem();
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const int32_t pitch = std::clamp(head->GetMidiPitch(false), 0, 127);
  int32_t start = 0;
  const int32_t length = GetChordTimes(chord, measure, start);
  int32_t playStart = start;
  int32_t playLength = length;
  AdjustPlayTimes(measure, column ? column->GetGraceOffset() : 0, chord ? chord->GetShortening() : 0, playStart,
                  playLength);
  const int32_t velocity = std::clamp(head->GetVelocity(), 0, 127);
  CMidiNote* note = existing;
  if (note) {
    note->SetPitch(pitch);
    note->SetVelocities(velocity, velocity, false);
    note->SetOffVelocities(velocity, velocity, false);
    note->SetTickAndLength(start, length);
    note->SetPosition(start, playStart);
    note->SetLengths(length, playLength);
  } else {
    auto made = std::make_unique<CMidiNote>(NewEventId(measure), pitch, velocity, start, length);
    made->SetPlayTime(playStart);
    made->SetPlayLength(playLength);
    note = measure->InsertEvent(std::move(made));
    if (!note) return nullptr;
  }
  const CMeasure* scoreMeasure = column ? column->GetMeasure() : nullptr;
  CStaff* staff = scoreMeasure ? scoreMeasure->GetStaff() : nullptr;
  const int32_t slot = head->GetVoice();
  if (staff && slot >= 0 && slot < CVerticalEventChunk::kVoiceCount) {
    // The instrument goes over the whole chain: a chain refreshed note by
    // note is walked only where a note still has another instrument.
    CMidiInstrument* instrument = VoiceInstrumentOf(staff, slot);
    if (note->GetInstrument() != instrument) note->SetInstrument(instrument);
  }
  note->SetScoreNote(head);
  LinkTies(head, note, start, length, measure);
  // A score note of no length sounds nothing, however it was made.
  note->UpdateEndEvent();
  return note;
}

namespace {

CMidi* MarkingRootOf(const CMidiMeasure* measure) {
  const CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
  const CMidiPart* part = track ? track->GetPart() : nullptr;
  return part ? part->GetMidi() : nullptr;
}

// Marks the head when the root of its measure defers; false when the change
// is to be made at once.
bool MarkHeadIfDeferred(CNoteBaseChunk* head, const CMidiMeasure* measure) {
  CMidi* root = MarkingRootOf(measure);
  if (!head || !root || root != t_markingRoot || !root->IsDeferringHeadTwins()) return false;
  if (t_markedHeads.insert(head).second) root->DeferredHeads().push_back(head);
  return true;
}

void UnmarkHead(const CNoteBaseChunk* head) {
  if (t_markingRoot) t_markedHeads.erase(head);
}

}  // namespace

void TieHeads(CNoteBaseChunk* first, CNoteBaseChunk* second) {
  if (!IsTwinSyncOn(MidiMeasureOf(first)) && !IsTwinSyncOn(MidiMeasureOf(second))) return;
  // Built at the flush, each note links to the other.
  const bool firstMarked = MarkHeadIfDeferred(first, MidiMeasureOf(first));
  if (MarkHeadIfDeferred(second, MidiMeasureOf(second)) || firstMarked) return;
  CMidiNote* a = EnsureNote(first);
  CMidiNote* b = EnsureNote(second);
  if (a && b && a->GetPitch() == b->GetPitch() && AreNotesTied(a, b)) a->SetNextTied(b);
}

void ClearPreviousTie(CNoteBaseChunk* head) {
  CMidiNote* note = NoteOf(head);
  if (!note || !IsTwinSyncOn(note->GetMeasure())) return;
  note->SetPrevTied(nullptr);
}

namespace {

void Flush(CMidiMeasure* measure) {
  if (!measure) return;
  measure->SetModified(false);
  measure->FlushPendingUpdates(true);
}

}  // namespace

void AddHeadTwin(CNoteBaseChunk* head) {
  if (NoteOf(head)) return;
  CMidiMeasure* measure = MidiMeasureOf(head);
  if (!IsTwinSyncOn(measure) || MarkHeadIfDeferred(head, measure)) return;
  // The built note lives in the twin measure; no pointer to it is kept here.
  (void)BuildNote(head, measure, nullptr);
  // The chord's articulations act on the new note from this flush on.
  if (CStemChunk* chord = head->GetStem()) chord->RefreshMidiTwins();
  Flush(measure);
}

void RefreshHeadTwin(CNoteBaseChunk* head) {
  CMidiNote* note = NoteOf(head);
  CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
  if (!IsTwinSyncOn(measure) || MarkHeadIfDeferred(head, measure)) return;
  // The rebuilt note lives in the twin measure; no pointer to it is kept here.
  (void)BuildNote(head, measure, note);
  Flush(measure);
}

namespace {

// Deletes the head's note when it lies in a measure, which it returns.
CMidiMeasure* DeleteHeadNote(CNoteBaseChunk* head) {
  CMidiNote* note = NoteOf(head);
  // Only a note in a measure is the model's to delete.
  CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
  if (!measure) return nullptr;
  // The notes tied to it stay; they only lose their link to it.
  if (CMidiNote* prev = note->GetPrevTied()) prev->SetNextTied(nullptr);
  note->SetNextTied(nullptr);
  if (!note->DetachFromMeasure(measure, true)) delete note;
  return measure;
}

template <class TEach>
void ForEachHead(CDurationChunk* chunk, TEach&& each) {
  if (!chunk || (chunk->GetTag() != tags::kStem && chunk->GetTag() != tags::kTabStem)) return;
  for (CNoteBaseChunk* head : static_cast<CStemChunk*>(chunk)->GetSoundingHeads()) each(head);
}

}  // namespace

void RemoveHeadTwin(CNoteBaseChunk* head) {
  UnmarkHead(head);
  CMidiMeasure* measure = DeleteHeadNote(head);
  if (IsTwinSyncOn(measure)) Flush(measure);
}

void ForgetHeadTwin(CNoteBaseChunk* head) {
  UnmarkHead(head);
  if (CMidiMeasure* measure = DeleteHeadNote(head)) measure->SetModified(false);
}

void AddChordTwins(CDurationChunk* chunk) {
  ForEachHead(chunk, [](CNoteBaseChunk* head) { AddHeadTwin(head); });
}

void RemoveChordTwins(CDurationChunk* chunk) {
  ForEachHead(chunk, [](CNoteBaseChunk* head) { RemoveHeadTwin(head); });
}

void BeginDeferredHeadTwins(CMidi* midi) {
  if (!midi || !midi->IsTwinSyncOn() || t_markingRoot) return;
  t_markingRoot = midi;
  midi->SetDeferringHeadTwins(true);
}

namespace {

// What a flush works off, each once and in the order first met.
template <class T>
struct TFlushList {
  std::vector<T*> items;
  std::unordered_set<const T*> seen;
};

template <class T>
void AppendOnceToFlush(TFlushList<T>& list, T* item) {
  if (item && list.seen.insert(item).second) list.items.push_back(item);
}

}  // namespace

void FlushDeferredHeadTwins(CMidi* midi) {
  if (!midi || !midi->IsDeferringHeadTwins()) return;
  midi->SetDeferringHeadTwins(false);
  std::vector<CNoteBaseChunk*> heads = std::move(midi->DeferredHeads());
  midi->DeferredHeads().clear();
  std::unordered_set<const CNoteBaseChunk*> alive = std::move(t_markedHeads);
  t_markedHeads.clear();
  if (t_markingRoot == midi) t_markingRoot = nullptr;
  TFlushList<CMidiMeasure> measures;
  TFlushList<CStemChunk> chords;
  TFlushList<CStaff> staves;
  for (CNoteBaseChunk* head : heads) {
    // A head destroyed since, or marked twice, is passed over.
    if (alive.erase(head) == 0) continue;
    CMidiMeasure* measure = MidiMeasureOf(head);
    if (!IsTwinSyncOn(measure)) continue;
    CMidiNote* note = NoteOf(head);
    // A chord moved to another bar takes its note along.
    if (note && note->GetMeasure() != measure) {
      AppendOnceToFlush(measures, DeleteHeadNote(head));
      note = nullptr;
    }
    // A note in its measure is refreshed with the measure's rebuild below;
    // a new one is placed in it, where the rebuild reaches it.
    if (!note) {
      if (!BuildNote(head, measure, nullptr)) continue;
      const CMeasure* scoreMeasure = head->GetStem()->GetColumn()->GetMeasure();
      AppendOnceToFlush(staves, scoreMeasure->GetStaff());
    }
    AppendOnceToFlush(chords, head->GetStem());
    AppendOnceToFlush(measures, measure);
  }
  // The chords' groups and the staff's spans take the notes made since they
  // took their anchors.
  for (CStemChunk* chord : chords.items) chord->RefreshMidiTwins();
  for (CStaff* staff : staves.items) staff->UpdateSpanMidiTwins();
  for (CMidiMeasure* measure : measures.items) measure->SetModified(false);
  midi->UpdateParts(true);
}

bool SyncMeasureNotes(CMeasure* measure) {
  CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr;
  if (!IsTwinSyncOn(twin)) return false;
  bool made = false;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    auto* column = chunk->GetTag() == tags::kVertical ? static_cast<CVerticalEventChunk*>(chunk) : nullptr;
    bool madeHere = false;
    for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      bool madeInVoice = false;
      ForEachHead(column->GetVoiceChunk(slot), [&](CNoteBaseChunk* head) {
        CMidiNote* note = NoteOf(head);
        if (note && note->GetMeasure() == twin) return;
        if (note) {
          if (CMidiMeasure* left = DeleteHeadNote(head)) left->SetModified(false);
        }
        madeInVoice = BuildNote(head, twin, nullptr) != nullptr || madeInVoice;
      });
      if (madeInVoice) column->GetVoiceChunk(slot)->RefreshMidiTwins();
      madeHere = madeHere || madeInVoice;
    }
    // The column's arpeggio takes the new notes and its lyric is refreshed in
    // place; the events stay in this measure, no pointer to them is kept.
    if (madeHere) (void)BuildChunk(column, twin, nullptr);
    made = made || madeHere;
  }
  twin->SetModified(false);
  return made;
}

uint64_t GetMidiNoteBuildCount() { return g_noteBuilds.load(std::memory_order_relaxed); }
