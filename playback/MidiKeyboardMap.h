#pragma once
// The computer keyboard as a drum kit while drum-kit recording runs: the
// program's message filter offers it every key stroke first; while it is on
// it takes every key but the space bar, so that the keys reach no window,
// and a key that the map gives a drum note sends that note to the timer
// library (command 0x9e), which plays it and records it. A recording without
// a MIDI input device takes the keyboard's notes the same way.

#include <cstdint>
#include <functional>
#include <map>
#include <set>

// The key messages it looks at.
inline constexpr uint32_t kKeyDownMessage = 256;
inline constexpr uint32_t kKeyUpMessage = 257;
inline constexpr uint32_t kSpaceBarKey = 32;
// Key codes: the virtual key in bits 0 to 13, Shift and Ctrl above.
inline constexpr uint32_t kVirtualKeyBits = 0x3FFF;
inline constexpr uint32_t kShiftKeyBit = 0x4000;
inline constexpr uint32_t kCtrlKeyBit = 0x8000;
// Options 1301 + n hold the key code of MIDI note n.
inline constexpr int32_t kFirstDrumKeyOption = 1301;
inline constexpr uint32_t kDrumKitVelocity = 85;
inline constexpr uint32_t kDrumKitChannel = 9;
// The modes the map is activated in: the drum kit of drum-kit recording,
// which takes every key but the space bar; and the stand-in for a MIDI
// keyboard when a recording has no input device, which takes only the keys
// that play a note (on the first channel), so that every other key, those of
// the step-record keypad among them, still reaches the program.
inline constexpr int kDrumKitKeyboardMode = 1;
inline constexpr int kInputKeyboardMode = 2;

class CMidiKeyboardMap {
 public:
  // Sends a library word with its parameter.
  using TSender = std::function<void(uint32_t word, uint32_t parameter)>;

  // Loads the map from the options.
  CMidiKeyboardMap();
  ~CMidiKeyboardMap();
  CMidiKeyboardMap(const CMidiKeyboardMap&) = delete;
  CMidiKeyboardMap& operator=(const CMidiKeyboardMap&) = delete;

  // Reads options 1301 to 1428: a key that two notes name plays the higher.
  void Load();
  // The notes go through the sender to the devices of the mask (the first
  // enabled output device's bit); set by the recorder before it activates.
  void SetOutput(TSender sender, uint32_t deviceMask);
  // On in one of the modes above; off again.
  void Activate(int mode);
  int GetMode() const { return m_mode; }
  void Deactivate();
  bool IsActive() const { return m_active != 0 && m_mode != 0; }

  // A key message of a key code: true when the map takes it.
  bool FilterMessage(uint32_t message, uint32_t keyCode);
  // The note of a key code, -1 for none.
  int NoteOf(uint32_t keyCode) const;

 private:
  void Send(int note, bool on);

  int m_active = 0;
  int m_mode = 0;
  uint32_t m_deviceMask = 0;
  TSender m_sender;
  std::map<uint16_t, uint8_t> m_keys;
  // The keys held down: a second key-down of one is the keyboard's repeat.
  std::set<uint32_t> m_held;
};

// The key of a map entry: the virtual key's low 14 bits, with 0x4000 when a
// Shift key is down and 0x8000 when a Ctrl key is down.
uint32_t GetKeyWithModifiers(uint32_t virtualKey, bool shiftDown, bool ctrlDown);
// The default key of each note (the character's key on a US keyboard), 0
// for a note without one.
uint32_t GetDefaultDrumKey(int note);

// The program's one map, made on first use; deleted at exit.
CMidiKeyboardMap* GetMidiKeyboardMap();
void DeleteMidiKeyboardMap();
