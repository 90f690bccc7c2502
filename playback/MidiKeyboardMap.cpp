/*
 * Turns key strokes into note messages for a sender that the caller supplies. Load fills the table
 * from key code to note, FilterMessage looks each stroke up there and tracks the keys held down,
 * and Send builds the library word. SetOutput has to come before the first stroke, since without a
 * sender the keys are still taken but no note goes out.
 */
#include "playback/MidiKeyboardMap.h"

#include <memory>
#include <utility>

#include "playback/PlaybackOptions.h"
#include "platform/keyboard/KeyCodes.h"

namespace {

constexpr uint32_t kNoteOnStatus = 0x90;
constexpr uint32_t kNoteOffStatus = 0x80;
constexpr uint32_t kSendNoteCommand = 0x9E;
constexpr int kNotes = 128;

struct TDrumKey {
  int note;
  char character;
};
constexpr TDrumKey kDrumKeys[] = {
    {35, 'z'}, {36, 'x'}, {38, 'c'}, {40, 'v'}, {41, 'a'}, {42, 'n'}, {44, 'm'}, {45, 's'},
    {46, ','}, {48, 'd'}, {49, 'j'}, {51, 'h'}, {54, 'b'}, {63, 'g'}, {64, 'f'}, {81, 'k'},
};

std::unique_ptr<CMidiKeyboardMap>& KeyboardMapInstance() {
  static std::unique_ptr<CMidiKeyboardMap> map;
  return map;
}

}  // namespace

uint32_t GetDefaultDrumKey(int note) {
  for (const TDrumKey& key : kDrumKeys) {
    if (key.note == note) return KeyCodeOfCharacter(key.character);
  }
  return 0;
}

CMidiKeyboardMap::CMidiKeyboardMap() { Load(); }

CMidiKeyboardMap::~CMidiKeyboardMap() { Deactivate(); }

// The default applies only where no option is stored; a stored 0 leaves the note without a key.
// Codes above 0xFFFF do not fit the table and are left out.
void CMidiKeyboardMap::Load() {
  m_keys.clear();
  for (int note = 0; note < kNotes; ++note) {
    uint32_t key = 0;
    if (!ReadDwordOption(kFirstDrumKeyOption + note, key)) key = GetDefaultDrumKey(note);
    if (key != 0 && key <= 0xFFFF) m_keys[static_cast<uint16_t>(key)] = static_cast<uint8_t>(note);
  }
}

void CMidiKeyboardMap::SetOutput(TSender sender, uint32_t deviceMask) {
  m_sender = std::move(sender);
  m_deviceMask = deviceMask;
}

void CMidiKeyboardMap::Activate(int mode) {
  m_active = 1;
  m_mode = mode;
  m_held.clear();
}

void CMidiKeyboardMap::Deactivate() {
  m_active = 0;
  m_held.clear();
}

int CMidiKeyboardMap::NoteOf(uint32_t keyCode) const {
  const auto found = m_keys.find(static_cast<uint16_t>(keyCode & 0xFFFF));
  return found == m_keys.end() ? -1 : found->second;
}

bool CMidiKeyboardMap::FilterMessage(uint32_t message, uint32_t keyCode) {
  if (!IsActive()) return false;
  if (message != kKeyDownMessage && message != kKeyUpMessage) return false;
  // Held keys are tracked without the Shift and Ctrl bits, so 0x4041 and 0x0041 are the same key
  // 0x41.
  const uint32_t key = keyCode & kVirtualKeyBits;
  if (key == kSpaceBarKey) return false;
  // A key already held is still taken when a changed modifier leaves it without a note.
  if (m_mode == kInputKeyboardMode && NoteOf(keyCode) < 0 && !m_held.contains(key)) return false;
  if (message == kKeyDownMessage) {
    const bool repeat = !m_held.insert(key).second;
    if (!repeat) {
      if (const int note = NoteOf(keyCode); note >= 0) Send(note, true);
    }
  } else {
    m_held.erase(key);
    if (const int note = NoteOf(keyCode); note >= 0) Send(note, false);
  }
  return true;
}

void CMidiKeyboardMap::Send(int note, bool on) {
  if (!m_sender) return;
  const uint32_t channel = m_mode == kInputKeyboardMode ? 0 : kDrumKitChannel;
  const uint32_t status = (on ? kNoteOnStatus : kNoteOffStatus) | channel;
  // Status is the low byte, then note, then velocity. Note 35 on in drum-kit mode gives 0x552399,
  // and with the command on top 0x9E552399.
  const uint32_t message = status | static_cast<uint32_t>(note) << 8 | kDrumKitVelocity << 16;
  m_sender(kSendNoteCommand << 24 | message, m_deviceMask);
}

CMidiKeyboardMap* GetMidiKeyboardMap() {
  auto& map = KeyboardMapInstance();
  if (!map) map = std::make_unique<CMidiKeyboardMap>();
  return map.get();
}

void DeleteMidiKeyboardMap() { KeyboardMapInstance().reset(); }

// Key 0x41 gives 0x4041 with Shift and 0xC041 with Shift and Ctrl.
uint32_t GetKeyWithModifiers(uint32_t virtualKey, bool shiftDown, bool ctrlDown) {
  return (virtualKey & 0x3FFFu) | (shiftDown ? 0x4000u : 0u) | (ctrlDown ? 0x8000u : 0u);
}
