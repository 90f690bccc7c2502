#include "midi/MidiEventOrder.h"

#include "midi/MidiChannelEvents.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

namespace {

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

bool SameTickGoesBefore(const CMidiTrackEvent* a, const CMidiTrackEvent* b, bool withSustain) {
  const int classA = TickClass(a, withSustain);
  const int classB = TickClass(b, withSustain);
  if (classA != classB) return classA < classB;
  if (classA != kClassSustain) return false;
  return AsSustain(a)->GetValue() < AsSustain(b)->GetValue();
}

int GlobalTrackNumber(const CMidiMeasure* measure) {
  const CMidiTrack* track = measure->GetTrack();
  return track ? track->GetGlobalTrackNumber() : -1;
}

int BarIndex(const CMidiMeasure* measure) {
  const CMidiSystem* bar = measure->GetSystem();
  return bar ? bar->GetIndex() : -1;
}

}  // namespace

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
  return GlobalTrackNumber(a) > GlobalTrackNumber(b);
}

bool MidiNoteGroupGoesBefore(const CMidiNoteGroup* a, const CMidiNoteGroup* b) {
  if (a->GetKind() != b->GetKind()) return a->GetKind() < b->GetKind();
  return a->GetStartTick() < b->GetStartTick();
}
