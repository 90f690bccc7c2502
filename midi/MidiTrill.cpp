#include "midi/MidiTrill.h"

void CMidiTrill::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}
