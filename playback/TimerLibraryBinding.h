#pragma once
// The program's binding to the timer and MIDI-output library: loaded once at
// start-up, its 51 exports looked up by name, the software MIDI-out routines
// registered, and one wrapper per export the program calls. While unbound
// (or for an export the library lacks) a wrapper does nothing and answers a
// neutral value, so that the program runs without playback.

#include <functional>
#include <memory>
#include <string>

#include "playback/timer/TimerLibraryExports.h"

// One entry per export, null when missing.
struct TTimerLibraryEntries {
#define TIMER_ENTRY(export_name) decltype(&rv5timer::export_name) export_name = nullptr;
  TIMER_LIBRARY_EXPORTS(TIMER_ENTRY)
#undef TIMER_ENTRY
};

// The name the library is loaded by.
extern const char* const kTimerLibraryName;

class CTimerLibraryBinding {
 public:
  // Loads a library by name; null when it cannot be loaded.
  using TModuleLoader = std::function<std::shared_ptr<ITimerLibraryModule>(const std::string& name)>;
  // Shows a message box with an OK button.
  using TMessageBox = std::function<void(const std::string& text)>;

  // The default loader loads the library built into the program.
  explicit CTimerLibraryBinding(TModuleLoader loader = {});
  ~CTimerLibraryBinding();
  CTimerLibraryBinding(const CTimerLibraryBinding&) = delete;
  CTimerLibraryBinding& operator=(const CTimerLibraryBinding&) = delete;

  void SetMessageBox(TMessageBox messageBox) { m_messageBox = std::move(messageBox); }
  // Tells the user through the message box, when one is set.
  void ShowMessage(const std::string& text) const {
    if (m_messageBox) m_messageBox(text);
  }

  // Once: loads and binds; the message of string 44178 when loading fails.
  bool LoadTimerLibrary(TTimerWindow window);
  bool BindTimerLibrary(std::shared_ptr<ITimerLibraryModule> module, TTimerWindow window);
  int RegisterTimerLibraryCallbacks(TTimerWindow window);
  // Stops the library (clock thread, recording, ports) and lets it go.
  void UnloadTimerLibrary();
  bool IsLoaded() const { return m_module != nullptr; }
  const TTimerLibraryEntries& Entries() const { return m_entries; }

  int SetTimerData(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved, int32_t startTime,
                   TTimerWindow window, TBufferHandle buffer, uint32_t flags, uint32_t outputMask);
  int StartTimer(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved, int32_t startTime,
                 TTimerWindow window, TBufferHandle buffer, uint32_t flags, uint32_t outputMask);
  void StopTimer();
  void EnableSound(uint32_t outputMask);
  void AllNotesOff();
  int MidiMessage(uint32_t word, uint32_t parameter);
  int GoToTime(int32_t time, TTimerWindow window, TBufferHandle buffer, int32_t reserved);
  void StopRecord();
  int StartRecord(int32_t playFlag, TTimerWindow window, TBufferHandle playBuffer, TBufferHandle recordBuffer,
                  int32_t startTime, int32_t endTick, int32_t startOnFirst, uint32_t inputMask);
  bool StartEcho(uint32_t inputMask, uint32_t outputMask);
  bool StopEcho();
  TBufferHandle AllocCircularBuffer(int32_t capacity);
  void ClearCircularBuffer(TBufferHandle buffer);
  void FreeCircularBuffer(TBufferHandle buffer);
  int IsBufFull(TBufferHandle buffer);
  int PutEvent(TBufferHandle buffer, const TTimerEvent* record);
  int GetEvent(TBufferHandle buffer, TTimerEvent* record);
  void CBufSetDir(TBufferHandle buffer, int direction);
  void SetPending_WM_PERIOD(TBufferHandle buffer, int pending);
  void SetPending_WM_TAKENEVENT(TBufferHandle buffer, int pending);
  void SetPending_WM_INPUTEVENT(TBufferHandle buffer, int pending);
  uint32_t MidiOutGetNumDevs();
  uint32_t MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size);
  // Whether an enabled device plays: 0 when it opened; kMidiNoDevice when
  // it did not; kMmBadDeviceId when the library lists no such device. The
  // Mapper's id is kMapperDevice.
  uint32_t MidiOutOpen(TMidiOutHandle* handle, uint32_t device);
  uint32_t MidiOutClose(TMidiOutHandle handle);

  // Command 0x91 with the first value, then 0x92 with the second.
  void SendCommandPair(uint32_t first, uint32_t second);
  void SendRecordTarget(uint32_t port, uint32_t channel);

 private:
  void ClearEntries() { m_entries = TTimerLibraryEntries{}; }

  TModuleLoader m_loader;
  TMessageBox m_messageBox;
  std::shared_ptr<ITimerLibraryModule> m_module;
  TTimerLibraryEntries m_entries;
  bool m_loadTried = false;
};

// The program's binding.
CTimerLibraryBinding& GetTimerLibraryBinding();
