#pragma once
// The timer library's 51 exported functions, in the order the binding looks
// them up, and the module that hands them out by name. Each serves the
// current CTimerLibrary and is inert while there is none.

#include <cstdint>
#include <memory>

#include "playback/timer/SoftwareMidiOut.h"
#include "playback/timer/TimerEventBuffer.h"
#include "playback/timer/TimerMessages.h"

using TBufferHandle = uint32_t;

namespace rv5timer {

int InitializeDll(TTimerWindow window);
void BeforeFreeDll();
int SetTimerData(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved, int32_t startTime,
                 TTimerWindow window, TBufferHandle buffer, uint32_t flags, uint32_t outputMask);
int StartTimer(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved, int32_t startTime,
               TTimerWindow window, TBufferHandle buffer, uint32_t flags, uint32_t outputMask);
void StopTimer();
void EnableSound(uint32_t outputMask);
void DisableSound();
int StartNote(uint32_t word, uint32_t outputMask);
int StopNote(uint32_t word, uint32_t outputMask);
void AllNotesOff();
int MidiMessage(uint32_t word, uint32_t parameter);
int GoToTime(int32_t time, TTimerWindow window, TBufferHandle buffer, int32_t reserved);
void StopRecord();
int StartRecord(int32_t playFlag, TTimerWindow window, TBufferHandle playBuffer, TBufferHandle recordBuffer,
                int32_t startTime, int32_t endTick, int32_t startOnFirst, uint32_t inputMask);
int StartEcho(uint32_t inputMask, uint32_t outputMask);
int StopEcho();
TBufferHandle AllocCircularBuffer(int32_t capacity);
void ClearCircularBuffer(TBufferHandle buffer);
void FreeCircularBuffer(TBufferHandle buffer);
int IsBufFull(TBufferHandle buffer);
int IsBufEmpty(TBufferHandle buffer);
int PutEvent(TBufferHandle buffer, const TTimerEvent* record);
int GetEvent(TBufferHandle buffer, TTimerEvent* record);
int32_t GetNextTime(TBufferHandle buffer);
int32_t GetLastPutTime(TBufferHandle buffer);
int GetLastPutEvent(TBufferHandle buffer, TTimerEvent* record);
int ChangeDir(TBufferHandle buffer);
int CBufGetDir(TBufferHandle buffer);
void CBufSetDir(TBufferHandle buffer, int direction);
int IsPending_WM_PERIOD(TBufferHandle buffer);
int IsPending_WM_TAKENEVENT(TBufferHandle buffer);
int IsPending_WM_INPUTEVENT(TBufferHandle buffer);
void SetPending_WM_PERIOD(TBufferHandle buffer, int pending);
void SetPending_WM_TAKENEVENT(TBufferHandle buffer, int pending);
void SetPending_WM_INPUTEVENT(TBufferHandle buffer, int pending);
uint32_t MidiOutGetNumDevs();
uint32_t MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size);
uint32_t MidiOutOpen(TMidiOutHandle* handle, uint32_t device);
uint32_t MidiOutClose(TMidiOutHandle handle);
uint32_t MidiOutReset(TMidiOutHandle handle);
uint32_t MidiOutShortMsg(TMidiOutHandle handle, uint32_t message);
uint32_t MidiOutGetVolume(TMidiOutHandle handle, uint32_t* volume);
uint32_t MidiOutSetVolume(TMidiOutHandle handle, uint32_t* volume);
void RegisterCustomMidiOutGetNumDevsProc(TCustomMidiOutGetNumDevsProc proc);
void RegisterCustomMidiOutGetDevCapsAProc(TCustomMidiOutGetDevCapsAProc proc);
void RegisterCustomMidiOutOpenProc(TCustomMidiOutOpenProc proc);
void RegisterCustomMidiOutCloseProc(TCustomMidiOutCloseProc proc);
void RegisterCustomMidiOutResetProc(TCustomMidiOutResetProc proc);
void RegisterCustomMidiOutShortMsgProc(TCustomMidiOutShortMsgProc proc);
void RegisterCustomMidiOutGetVolumeProc(TCustomMidiOutVolumeProc proc);
void RegisterCustomMidiOutSetVolumeProc(TCustomMidiOutVolumeProc proc);

}  // namespace rv5timer

// The 51 exports in lookup order: X(name) for each.
// clang-format off
#define TIMER_LIBRARY_EXPORTS(X) \
  X(InitializeDll) \
  X(BeforeFreeDll) \
  X(SetTimerData) \
  X(StartTimer) \
  X(StopTimer) \
  X(EnableSound) \
  X(DisableSound) \
  X(StartNote) \
  X(StopNote) \
  X(AllNotesOff) \
  X(MidiMessage) \
  X(GoToTime) \
  X(StopRecord) \
  X(StartRecord) \
  X(StartEcho) \
  X(StopEcho) \
  X(AllocCircularBuffer) \
  X(ClearCircularBuffer) \
  X(FreeCircularBuffer) \
  X(IsBufFull) \
  X(IsBufEmpty) \
  X(PutEvent) \
  X(GetEvent) \
  X(GetNextTime) \
  X(GetLastPutTime) \
  X(GetLastPutEvent) \
  X(ChangeDir) \
  X(CBufGetDir) \
  X(CBufSetDir) \
  X(IsPending_WM_PERIOD) \
  X(IsPending_WM_TAKENEVENT) \
  X(IsPending_WM_INPUTEVENT) \
  X(SetPending_WM_PERIOD) \
  X(SetPending_WM_TAKENEVENT) \
  X(SetPending_WM_INPUTEVENT) \
  X(MidiOutGetNumDevs) \
  X(MidiOutGetDevCapsA) \
  X(MidiOutOpen) \
  X(MidiOutClose) \
  X(MidiOutReset) \
  X(MidiOutShortMsg) \
  X(MidiOutGetVolume) \
  X(MidiOutSetVolume) \
  X(RegisterCustomMidiOutGetNumDevsProc) \
  X(RegisterCustomMidiOutGetDevCapsAProc) \
  X(RegisterCustomMidiOutOpenProc) \
  X(RegisterCustomMidiOutCloseProc) \
  X(RegisterCustomMidiOutResetProc) \
  X(RegisterCustomMidiOutShortMsgProc) \
  X(RegisterCustomMidiOutGetVolumeProc) \
  X(RegisterCustomMidiOutSetVolumeProc)
// clang-format on

// A loaded library as the binding sees it: its exports by name.
class ITimerLibraryModule {
 public:
  virtual ~ITimerLibraryModule() = default;
  // The export's address, null when the module has none of that name.
  virtual void* FindExport(const char* name) const = 0;
};

class CTimerLibrary;
class ITimerClock;

// The library built into the program, loaded as a module: while it exists
// its library instance is the one the exports serve.
class CBuiltInTimerModule : public ITimerLibraryModule {
 public:
  // On the steady clock, with the ALSA sequencer's ports.
  CBuiltInTimerModule();
  // On a clock of the caller's (which outlives the module).
  CBuiltInTimerModule(ITimerClock& clock, bool useAlsa);
  ~CBuiltInTimerModule() override;
  CBuiltInTimerModule(const CBuiltInTimerModule&) = delete;
  CBuiltInTimerModule& operator=(const CBuiltInTimerModule&) = delete;

  void* FindExport(const char* name) const override;
  CTimerLibrary& Library() { return *m_library; }

 private:
  std::unique_ptr<ITimerClock> m_ownClock;
  std::unique_ptr<CTimerLibrary> m_library;
};
