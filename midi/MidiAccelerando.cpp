#include "midi/MidiAccelerando.h"

void CMidiAccelerando::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}
