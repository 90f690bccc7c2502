#include "midi/MidiControlEvent.h"

#include "score/chunks/ControlChange.h"

CMidiControlEvent::~CMidiControlEvent() {
  if (m_source) m_source->Unlist(this);
}

void CMidiControlEvent::SetControlSource(IControlChange* source, int32_t index) {
  if (m_source && m_source != source) m_source->Unlist(this);
  m_source = source;
  m_sourceIndex = source ? index : -1;
  if (m_source) m_source->List(this);
}
