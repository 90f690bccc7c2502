/*
 * Compares events, measures, note groups, instruments and iterators for sorting, and counts
 * changes that affect event order. The two tick rules compare time first and leave ties to
 * SameTickGoesBefore, which ranks events by class and sustain changes also by value. The
 * across-bars and by-key rules put a bar index or a pitch in front of the tick rule. The count is
 * shared by all threads, while each thread remembers its own last change, so a caller can check
 * whether a given count belongs to its own change of one event.
 */
#include "midi/MidiEventOrder.h"

#include <atomic>
#include <cstdint>
#include <tuple>

#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiIterator.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"

namespace {

// Relaxed access is enough for distinct numbers, but reading the count does not make another
// thread's event edits visible.
std::atomic<uint64_t> g_orderChanges{0};
// This thread's last change: its number in the count, and its event.
thread_local uint64_t t_lastChangeNumber = 0;
// Compared by address only and not read through here.
thread_local const CMidiTrackEvent* t_lastChanged = nullptr;

// The classes of events at one tick, in their order. Events of one class
// are not ordered among themselves (sustain changes only by their value).
enum ETickClass : int {
  kClassNoteOff = 0,
  kClassProgramChange = 1,
  kClassSustain = 2,
  kClassOther = 3,
  kClassEndOfTrack = 4,
};

const CMidiControlEvent* AsSustain(const CMidiTrackEvent* event) {
  if (event->GetStatusField() != kMidiControlChange) return nullptr;
  const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
  return control && control->GetController() == kMidiControllerSustain ? control : nullptr;
}

// Without withSustain, pedal changes fall into kClassOther and keep their existing order among the
// other events.
int TickClass(const CMidiTrackEvent* event, bool withSustain) {
  switch (event->GetStatusField()) {
    case kMidiNoteOff:
      return kClassNoteOff;
    case kMidiProgramChange:
      return kClassProgramChange;
    case kMidiMeta:
      return event->GetMetaType() == kMidiMetaEndOfTrack ? kClassEndOfTrack : kClassOther;
    default:
      return withSustain && AsSustain(event) ? kClassSustain : kClassOther;
  }
}

// Two events of one class other than sustain give false both ways, which makes them equivalent.
// Pedal values 0 and 127 at one tick sort with 0 first.
bool SameTickGoesBefore(const CMidiTrackEvent* a, const CMidiTrackEvent* b, bool withSustain) {
  const int classA = TickClass(a, withSustain);
  const int classB = TickClass(b, withSustain);
  if (classA != classB) return classA < classB;
  if (classA != kClassSustain) return false;
  // Both classes are kClassSustain here, so neither AsSustain call can return null.
  return AsSustain(a)->GetValue() < AsSustain(b)->GetValue();
}

int GlobalTrackNumber(const CMidiMeasure* measure) {
  const CMidiTrack* track = measure->GetTrack();
  return track ? track->GetGlobalTrackNumber() : -1;
}

// An event without a measure or bar gets -1 and so sorts ahead of bar 0.
int BarIndex(const CMidiMeasure* measure) {
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  return bar ? bar->GetIndex() : -1;
}

// Where a linked instrument stands in the score, compared as one key so that
// instruments of parts or staves that share an index still order
// consistently.
std::tuple<int32_t, int32_t, int> ScorePlace(const CStaff* staff, int voiceSlot) {
  const CPart* part = staff->GetPart();
  return {part ? part->GetIndex() : 0, staff->GetIndex(), voiceSlot};
}

}  // namespace

void CountMidiEventOrderChange(const CMidiTrackEvent* event) {
  // fetch_add returns the count before the change, so the added 1 gives this change's own number:
  // a count of 4 becomes 5, and 5 is remembered.
  t_lastChangeNumber = g_orderChanges.fetch_add(1, std::memory_order_relaxed) + 1;
  t_lastChanged = event;
}

bool WasLastMidiEventOrderChange(const CMidiTrackEvent* event, uint64_t count) {
  // A thread that has changed nothing still holds 0 and null; the test for 0 keeps that initial
  // state from matching. A later change by another thread raises the count and makes the
  // comparison fail.
  return count != 0 && t_lastChangeNumber == count && t_lastChanged == event;
}

uint64_t GetMidiEventOrderChanges() { return g_orderChanges.load(std::memory_order_relaxed); }

bool MidiEventGoesBefore(const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
  if (a->GetTick() != b->GetTick()) return a->GetTick() < b->GetTick();
  return SameTickGoesBefore(a, b, true);
}

bool MidiEventGoesBeforeBySecondTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
  if (a->GetPlayTick() != b->GetPlayTick()) return a->GetPlayTick() < b->GetPlayTick();
  return SameTickGoesBefore(a, b, false);
}

bool MidiMeasureGoesBefore(const CMidiMeasure* a, const CMidiMeasure* b) {
  const int barA = BarIndex(a);
  const int barB = BarIndex(b);
  if (barA != barB) return barA < barB;
  // The comparison is reversed, so a measure without a track, numbered -1, comes last in its bar.
  return GlobalTrackNumber(a) > GlobalTrackNumber(b);
}

bool MidiNoteGroupGoesBefore(const CMidiNoteGroup* a, const CMidiNoteGroup* b) {
  if (a->GetKind() != b->GetKind()) return a->GetKind() < b->GetKind();
  return a->GetStartTick() < b->GetStartTick();
}

bool MidiEventGoesBeforeAcrossBars(const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
  // Testing a first makes two nulls equivalent; true for that pair would break the strict order a
  // sort relies on.
  if (!a) return false;
  if (!b) return true;
  const int barA = BarIndex(a->GetMeasure());
  const int barB = BarIndex(b->GetMeasure());
  if (barA != barB) return barA < barB;
  return MidiEventGoesBefore(a, b);
}

bool MidiNoteGoesBeforeByKey(const CMidiNote* a, const CMidiNote* b) {
  if (a->GetPitch() != b->GetPitch()) return a->GetPitch() < b->GetPitch();
  return MidiEventGoesBeforeAcrossBars(a, b);
}

bool MidiIteratorGoesBefore(const IMidiIterator* a, const IMidiIterator* b) { return a->GetTime() < b->GetTime(); }

bool MidiInstrumentGoesBefore(const CMidiInstrument* a, const CMidiInstrument* b) {
  int slotA = -1;
  int slotB = -1;
  const CStaff* staffA = a->GetScoreLink(&slotA);
  const CStaff* staffB = b->GetScoreLink(&slotB);
  if (staffA && staffB) return ScorePlace(staffA, slotA) < ScorePlace(staffB, slotB);
  // Exactly one side is linked here, so the answer is whether that side is a.
  if (staffA || staffB) return staffA != nullptr;
  if (a->GetPort() != b->GetPort()) return a->GetPort() < b->GetPort();
  return a->GetChannel() < b->GetChannel();
}
