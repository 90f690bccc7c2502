#include "midi/MidiChannelEvents.h"

#include "midi/MidiInstrument.h"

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

int CMidiProgramChange::GetProgram() const {
  if (!FollowsInstrument()) return m_program;
  return GetInstrument() ? GetInstrument()->GetProgram() : 0;
}
