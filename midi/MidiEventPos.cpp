/*
 * Resolves a walk position to its measure, tick and part, preferring the explicit measure over the
 * event's own.
 */
#include "midi/MidiEventPos.h"

#include "midi/MidiMeasure.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

void TMidiEventPos::Set(CMidiTrackEvent* at, int32_t nextStep) { Set(at, nullptr, nextStep); }

void TMidiEventPos::Set(CMidiTrackEvent* at, CMidiMeasure* in, int32_t nextStep) {
  event = at;
  measure = in;
  step = nextStep;
}

CMidiMeasure* TMidiEventPos::GetMeasure() const {
  if (measure) return measure;
  return event ? event->GetMeasure() : nullptr;
}

// With a bar starting at 1920, an event at tick 240 gives 2160 and a jump marker gives 1920; an
// empty position gives 0.
int32_t TMidiEventPos::GetModelTick() const {
  if (!measure) return event ? event->GetAbsoluteTick() : 0;
  const CMidiSystem* bar = measure->GetSystem();
  const int32_t barStart = bar ? bar->GetStartTick() : 0;
  return event ? barStart + event->GetTick() : barStart;
}

CMidiPart* TMidiEventPos::GetPart() const {
  const CMidiMeasure* in = GetMeasure();
  const CMidiTrack* track = in ? in->GetTrack() : nullptr;
  return track ? track->GetPart() : nullptr;
}
