#include "midi/MidiChordGroups.h"

void CMidiFermata::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}

void CMidiFermata::OnMeasureChanged(CMidiMeasure* measure) {
  (void)measure;
  MarkMeasuresChanged();
}

void CMidiVelocityAsMod::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}
