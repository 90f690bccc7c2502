#include "midi/MidiControlEvent.h"

#include "score/chunks/ControlChange.h"

namespace {

bool IsFineController(int32_t controller) { return controller >= 0 && controller < 32; }

}  // namespace

void CMidiControlEvent::SetControllerValue(int32_t controller, int32_t value) {
  m_controller = controller;
  m_value = value & (IsFineController(controller) ? 0x3fff : 0x7f);
}

void CMidiControlEvent::SetCoarseValue(int32_t controller, int32_t coarse) {
  SetControllerValue(controller, IsFineController(controller) ? (coarse & 0x7f) << 7 : coarse);
}

CMidiControlEvent::~CMidiControlEvent() {
  if (m_source) m_source->Unlist(this);
}

void CMidiControlEvent::SetControlSource(IControlChange* source, int32_t index) {
  if (m_source && m_source != source) m_source->Unlist(this);
  m_source = source;
  m_sourceIndex = source ? index : -1;
  if (m_source) m_source->List(this);
}
