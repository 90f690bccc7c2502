#pragma once
// The computer keyboard as a drum kit while drum-kit recording runs: the
// program's message filter offers it every key stroke first, and while it is
// on it takes every key but the space bar, so that the keys reach no window.
// It is off until drum-kit recording switches it on, which this program does
// not do yet: every key passes.

#include <cstdint>

// The key messages it looks at.
inline constexpr uint32_t kKeyDownMessage = 256;
inline constexpr uint32_t kKeyUpMessage = 257;
inline constexpr uint32_t kSpaceBarKey = 32;

class CMidiKeyboardMap {
 public:
  CMidiKeyboardMap() = default;
  CMidiKeyboardMap(const CMidiKeyboardMap&) = delete;
  CMidiKeyboardMap& operator=(const CMidiKeyboardMap&) = delete;

  // On for the recorder's mode (drum-kit recording gives 1); off again.
  void Activate(int mode);
  void Deactivate();
  bool IsActive() const { return m_active != 0 && m_mode != 0; }

  // A key message of a virtual key: true when the map takes it.
  bool FilterMessage(uint32_t message, uint32_t virtualKey) const;

 private:
  int m_active = 0;
  int m_mode = 0;
};

// The key of a map entry: the virtual key's low 14 bits, with 0x4000 when a
// Shift key is down and 0x8000 when a Ctrl key is down.
uint32_t GetKeyWithModifiers(uint32_t virtualKey, bool shiftDown, bool ctrlDown);

// The program's one map, made on first use; deleted at exit.
CMidiKeyboardMap* GetMidiKeyboardMap();
void DeleteMidiKeyboardMap();
