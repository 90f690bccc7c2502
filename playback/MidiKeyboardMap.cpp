#include "playback/MidiKeyboardMap.h"

#include <memory>

namespace {

std::unique_ptr<CMidiKeyboardMap>& KeyboardMapInstance() {
  static std::unique_ptr<CMidiKeyboardMap> map;
  return map;
}

}  // namespace

void CMidiKeyboardMap::Activate(int mode) {
  m_active = 1;
  m_mode = mode;
}

void CMidiKeyboardMap::Deactivate() { m_active = 0; }

bool CMidiKeyboardMap::FilterMessage(uint32_t message, uint32_t virtualKey) const {
  if (!IsActive()) return false;
  return (message == kKeyDownMessage || message == kKeyUpMessage) && virtualKey != kSpaceBarKey;
}

CMidiKeyboardMap* GetMidiKeyboardMap() {
  auto& map = KeyboardMapInstance();
  if (!map) map = std::make_unique<CMidiKeyboardMap>();
  return map.get();
}

void DeleteMidiKeyboardMap() { KeyboardMapInstance().reset(); }

uint32_t GetKeyWithModifiers(uint32_t virtualKey, bool shiftDown, bool ctrlDown) {
  return (virtualKey & 0x3FFFu) | (shiftDown ? 0x4000u : 0u) | (ctrlDown ? 0x8000u : 0u);
}
