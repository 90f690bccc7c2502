#include "midi/MidiSlur.h"

void CMidiSlur::Recompute(uint8_t extension) {
  m_extension = extension;
  UpdateMeasureLinks();
  MarkMeasuresChanged();
}

void CMidiSlur::Apply(CMidiMeasure* measure) { (void)measure; }
