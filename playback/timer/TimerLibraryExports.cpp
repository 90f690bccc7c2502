/*
 * Gives the timer library a plain C-style surface of free functions over one current CTimerLibrary
 * object. A call looks that object up through Lib() and forwards to it: buffer functions go
 * through OnBuffer, device functions through WithDevices, and the rest call a library method
 * directly. CBuiltInTimerModule creates the library, makes it current and hands out the function
 * addresses by name, so a module has to exist before the functions have any effect. Settings such
 * as the registered device procs live in the library, not here.
 */
#include "playback/timer/TimerLibraryExports.h"

#include <cstring>

#include "playback/timer/TimerLibrary.h"

namespace rv5timer {
namespace {

// The pointer is null while no library is current, so callers test it before use. It is looked up
// afresh on each call and not kept.
CTimerLibrary* Lib() { return CTimerLibrary::Current(); }

// Packs the arguments by position. The first five are all int32_t, so two of them swapped here or
// in a caller would still compile.
TTimerData MakeTimerData(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved, int32_t startTime,
                         TTimerWindow window, TBufferHandle buffer, uint32_t flags, uint32_t outputMask) {
  return {playFlag, barMs, beatMs, reserved, startTime, window, buffer, flags, outputMask};
}

// Runs f on the buffer behind the handle and returns its result. The fallback is the answer
// without a library and is also handed to WithBuffer. R is deduced from the fallback, so f has to
// return something that converts to its type, which is why lambdas with nothing to report still
// return a number.
template <typename R, typename F>
R OnBuffer(TBufferHandle buffer, R fallback, F&& f) {
  CTimerLibrary* lib = Lib();
  return lib ? lib->WithBuffer(buffer, fallback, f) : fallback;
}

// Stores one callback in the device table, chosen by member pointer, inside WithDevices. Without a
// current library the proc is dropped and not remembered for a later one, so registration has to
// follow the module's construction.
template <typename P>
void SetProc(P TSoftwareMidiOutProcs::*member, P proc) {
  if (CTimerLibrary* lib = Lib()) lib->WithDevices([&](CMidiOutDevices& devices) { devices.procs.*member = proc; });
}

// The library's own handles of its devices: the device id plus one.
uint32_t DeviceOfHandle(TMidiOutHandle handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle) - 1);
}

}  // namespace

int InitializeDll(TTimerWindow window) { return Lib() ? Lib()->Initialize(window) : 0; }

void BeforeFreeDll() {
  if (Lib()) Lib()->Shutdown();
}

int SetTimerData(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved, int32_t startTime,
                 TTimerWindow window, TBufferHandle buffer, uint32_t flags, uint32_t outputMask) {
  return Lib() ? Lib()->SetTimerData(
                     MakeTimerData(playFlag, barMs, beatMs, reserved, startTime, window, buffer, flags, outputMask))
               : 0;
}

int StartTimer(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved, int32_t startTime,
               TTimerWindow window, TBufferHandle buffer, uint32_t flags, uint32_t outputMask) {
  return Lib() ? Lib()->StartTimer(
                     MakeTimerData(playFlag, barMs, beatMs, reserved, startTime, window, buffer, flags, outputMask))
               : 0;
}

void StopTimer() {
  if (Lib()) Lib()->StopTimer();
}

void EnableSound(uint32_t outputMask) {
  if (Lib()) Lib()->EnableSound(outputMask);
}

void DisableSound() {
  if (Lib()) Lib()->DisableSound();
}

// Bit 31 of the word is cleared before it goes on: 0x80643C90 is sent as 0x00643C90. MidiMessage
// passes its word unchanged.
int StartNote(uint32_t word, uint32_t outputMask) {
  return Lib() ? Lib()->MidiMessage(word & 0x7FFFFFFFu, outputMask) : 0;
}

// The mask keeps the channel, the note and bits 24 to 30, and clears the status nibble and the
// velocity. For example 0x00643C91, a note-on for note 0x3C on channel 1, becomes 0x00003C01 and
// with 0x80 added 0x00003C81.
int StopNote(uint32_t word, uint32_t outputMask) {
  // The note-off of the same note: velocity 0 ends it on every receiver.
  return Lib() ? Lib()->MidiMessage((word & 0x7F00FF0Fu) | 0x80u, outputMask) : 0;
}

void AllNotesOff() {
  if (Lib()) Lib()->AllNotesOff();
}

int MidiMessage(uint32_t word, uint32_t parameter) { return Lib() ? Lib()->MidiMessage(word, parameter) : 0; }

// The fourth argument is accepted for the signature's sake and ignored.
int GoToTime(int32_t time, TTimerWindow window, TBufferHandle buffer, int32_t) {
  return Lib() ? Lib()->GoToTime(time, window, buffer) : 0;
}

void StopRecord() {
  if (Lib()) Lib()->StopRecord();
}

int StartRecord(int32_t playFlag, TTimerWindow window, TBufferHandle playBuffer, TBufferHandle recordBuffer,
                int32_t startTime, int32_t endTick, int32_t startOnFirst, uint32_t inputMask) {
  return Lib() ? Lib()->StartRecord(playFlag, window, playBuffer, recordBuffer, startTime, endTick, startOnFirst,
                                    inputMask)
               : 0;
}

int StartEcho(uint32_t inputMask, uint32_t outputMask) { return Lib() ? Lib()->StartEcho(inputMask, outputMask) : 0; }

int StopEcho() { return Lib() ? Lib()->StopEcho() : 0; }

TBufferHandle AllocCircularBuffer(int32_t capacity) {
  // Zero and negative capacities are refused before the cast, since -1 would turn into 4294967295.
  // The result 0 stands for no buffer.
  return Lib() && capacity > 0 ? Lib()->AllocBuffer(static_cast<uint32_t>(capacity)) : 0;
}

void ClearCircularBuffer(TBufferHandle buffer) {
  OnBuffer(buffer, 0, [](CTimerEventBuffer& b) {
    b.Clear();
    return 0;
  });
}

void FreeCircularBuffer(TBufferHandle buffer) {
  if (Lib()) Lib()->FreeBuffer(buffer);
}

// The fallback is 1 here and in IsBufEmpty. Without a library a buffer thus reads as both full and
// empty, so a writer has no room and a reader has nothing to fetch.
int IsBufFull(TBufferHandle buffer) {
  return OnBuffer(buffer, 1, [](CTimerEventBuffer& b) { return b.IsFull() ? 1 : 0; });
}

int IsBufEmpty(TBufferHandle buffer) {
  return OnBuffer(buffer, 1, [](CTimerEventBuffer& b) { return b.IsEmpty() ? 1 : 0; });
}

int PutEvent(TBufferHandle buffer, const TTimerEvent* record) { return Lib() ? Lib()->PutEvent(buffer, record) : 0; }

int GetEvent(TBufferHandle buffer, TTimerEvent* record) {
  // Checked before Take, so a call without a destination does not use up an event.
  if (!record) return 0;
  return OnBuffer(buffer, 0, [&](CTimerEventBuffer& b) { return b.Take(*record) ? 1 : 0; });
}

// Peeks at the front event and leaves it in place. The result -1 means that there is no event.
int32_t GetNextTime(TBufferHandle buffer) {
  return OnBuffer(buffer, -1,
                  [](CTimerEventBuffer& b) { return b.Front() ? static_cast<int32_t>(b.Front()->time) : -1; });
}

int32_t GetLastPutTime(TBufferHandle buffer) {
  return OnBuffer(buffer, -1,
                  [](CTimerEventBuffer& b) { return b.LastPut() ? static_cast<int32_t>(b.LastPut()->time) : -1; });
}

// Copies the last event put and leaves the buffer as it is. The record is written only when the
// result is 1.
int GetLastPutEvent(TBufferHandle buffer, TTimerEvent* record) {
  if (!record) return 0;
  return OnBuffer(buffer, 0, [&](CTimerEventBuffer& b) {
    if (!b.LastPut()) return 0;
    *record = *b.LastPut();
    return 1;
  });
}

int CBufGetDir(TBufferHandle buffer) {
  return OnBuffer(buffer, 1, [](CTimerEventBuffer& b) { return b.direction; });
}

void CBufSetDir(TBufferHandle buffer, int direction) {
  if (Lib()) Lib()->SetDirection(buffer, direction);
}

// Negates the direction, so 1 becomes -1 and back, then reads it again to return what the buffer
// really holds. Without a library the set does nothing and the answer stays 1.
int ChangeDir(TBufferHandle buffer) {
  const int direction = -CBufGetDir(buffer);
  CBufSetDir(buffer, direction);
  return CBufGetDir(buffer);
}

int IsPending_WM_PERIOD(TBufferHandle buffer) {
  return OnBuffer(buffer, 0, [](CTimerEventBuffer& b) { return b.periodPending ? 1 : 0; });
}

int IsPending_WM_TAKENEVENT(TBufferHandle buffer) {
  return OnBuffer(buffer, 0, [](CTimerEventBuffer& b) { return b.takenPending ? 1 : 0; });
}

int IsPending_WM_INPUTEVENT(TBufferHandle buffer) {
  return OnBuffer(buffer, 0, [](CTimerEventBuffer& b) { return b.inputPending ? 1 : 0; });
}

// Any nonzero value sets the flag. The value the lambda returns only satisfies OnBuffer and is
// discarded, as in the two setters below.
void SetPending_WM_PERIOD(TBufferHandle buffer, int pending) {
  OnBuffer(buffer, 0, [&](CTimerEventBuffer& b) { return (b.periodPending = pending != 0) ? 1 : 0; });
}

void SetPending_WM_TAKENEVENT(TBufferHandle buffer, int pending) {
  OnBuffer(buffer, 0, [&](CTimerEventBuffer& b) { return (b.takenPending = pending != 0) ? 1 : 0; });
}

void SetPending_WM_INPUTEVENT(TBufferHandle buffer, int pending) {
  OnBuffer(buffer, 0, [&](CTimerEventBuffer& b) { return (b.inputPending = pending != 0) ? 1 : 0; });
}

uint32_t MidiOutGetNumDevs() { return Lib() ? Lib()->OutGetNumDevs() : 0; }

uint32_t MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size) {
  return Lib() ? Lib()->OutGetDevCaps(device, caps, size) : kMmBadDeviceId;
}

// The single-device functions reach a device by id, the Mapper by the id
// kMapperDevice; a device that EnableSound could not open (or did not
// enable) answers that there is no device. The list is not counted anew
// here, which would move the devices under the enabled mask.
uint32_t MidiOutOpen(TMidiOutHandle* handle, uint32_t device) {
  if (!handle) return kMmInvalidParam;
  CTimerLibrary* lib = Lib();
  if (!lib) return kMmBadDeviceId;
  bool listed = false;
  bool open = false;
  // The second test relies on the first: IsOpen is asked only about a device below Count(), and
  // the Mapper has a check of its own. Both answers are taken in one WithDevices call so that they
  // describe the same list.
  lib->WithDevices([&](CMidiOutDevices& devices) {
    listed = device == CMidiOutDevices::kMapperDevice || device < devices.Count();
    open = device == CMidiOutDevices::kMapperDevice ? devices.IsMapperOpen() : listed && devices.IsOpen(device);
  });
  if (!listed) return kMmBadDeviceId;
  if (!open) return kMidiNoDevice;
  *handle = reinterpret_cast<TMidiOutHandle>(static_cast<uintptr_t>(device) + 1);
  // Adding one keeps device 0 apart from a null handle: device 0 gives 1 and device 3 gives 4.
  // DeviceOfHandle takes the one off again. The handle is written only on success.
  return kMmNoError;
}

// Closes nothing, because MidiOutOpen only hands out a number for a device that is already open. A
// null handle is still reported as an error.
uint32_t MidiOutClose(TMidiOutHandle handle) { return handle ? kMmNoError : kMmInvalidHandle; }

uint32_t MidiOutReset(TMidiOutHandle handle) {
  if (!handle || !Lib()) return kMmInvalidHandle;
  const uint32_t port = CMidiOutDevices::PortOfDevice(DeviceOfHandle(handle));
  Lib()->WithDevices([&](CMidiOutDevices& devices) {
    // Controller 123 is All Notes Off in the MIDI standard, sent once for each of the 16 channels.
    // The shift binds before the ors, so channel 2 gets 0x7BB2, with a data value of 0.
    for (uint32_t channel = 0; channel < 16; ++channel) devices.Send(port, 0xB0u | channel | 123u << 8);
  });
  return kMmNoError;
}

uint32_t MidiOutShortMsg(TMidiOutHandle handle, uint32_t message) {
  if (!handle || !Lib()) return kMmInvalidHandle;
  const uint32_t port = CMidiOutDevices::PortOfDevice(DeviceOfHandle(handle));
  // Only the status byte and two data bytes are passed on; the top byte is cut off. The caller
  // gets kMmNoError whatever becomes of the send.
  Lib()->WithDevices([&](CMidiOutDevices& devices) { devices.Send(port, message & 0xFFFFFFu); });
  return kMmNoError;
}

// Volume is not offered on these handles: both functions refuse and leave the pointer untouched,
// even when volume procs are registered.
uint32_t MidiOutGetVolume(TMidiOutHandle, uint32_t*) { return kMmNotSupported; }

uint32_t MidiOutSetVolume(TMidiOutHandle, uint32_t*) { return kMmNotSupported; }

void RegisterCustomMidiOutGetNumDevsProc(TCustomMidiOutGetNumDevsProc proc) {
  SetProc(&TSoftwareMidiOutProcs::getNumDevs, proc);
}
void RegisterCustomMidiOutGetDevCapsAProc(TCustomMidiOutGetDevCapsAProc proc) {
  SetProc(&TSoftwareMidiOutProcs::getDevCaps, proc);
}
void RegisterCustomMidiOutOpenProc(TCustomMidiOutOpenProc proc) { SetProc(&TSoftwareMidiOutProcs::open, proc); }
void RegisterCustomMidiOutCloseProc(TCustomMidiOutCloseProc proc) { SetProc(&TSoftwareMidiOutProcs::close, proc); }
void RegisterCustomMidiOutResetProc(TCustomMidiOutResetProc proc) { SetProc(&TSoftwareMidiOutProcs::reset, proc); }
void RegisterCustomMidiOutShortMsgProc(TCustomMidiOutShortMsgProc proc) {
  SetProc(&TSoftwareMidiOutProcs::shortMsg, proc);
}
void RegisterCustomMidiOutGetVolumeProc(TCustomMidiOutVolumeProc proc) {
  SetProc(&TSoftwareMidiOutProcs::getVolume, proc);
}
void RegisterCustomMidiOutSetVolumeProc(TCustomMidiOutVolumeProc proc) {
  SetProc(&TSoftwareMidiOutProcs::setVolume, proc);
}

}  // namespace rv5timer

// The clock has to exist first, because the library is built on a reference to it.
CBuiltInTimerModule::CBuiltInTimerModule() : m_ownClock(std::make_unique<CSteadyTimerClock>()) {
  m_library = std::make_unique<CTimerLibrary>(*m_ownClock, true);
  CTimerLibrary::SetCurrent(m_library.get());
}

// m_ownClock stays null here, as the clock belongs to the caller.
CBuiltInTimerModule::CBuiltInTimerModule(ITimerClock& clock, bool useAlsa)
    : m_library(std::make_unique<CTimerLibrary>(clock, useAlsa)) {
  CTimerLibrary::SetCurrent(m_library.get());
}

// The library goes before the clock it runs on.
CBuiltInTimerModule::~CBuiltInTimerModule() { m_library.reset(); }

// Compares the name with each export in turn, exactly and with regard to case. The address comes
// back without its type, so the caller has to cast it to the right signature before calling.
void* CBuiltInTimerModule::FindExport(const char* name) const {
  if (!name) return nullptr;
#define TIMER_FIND_EXPORT(export_name) \
  if (std::strcmp(name, #export_name) == 0) return reinterpret_cast<void*>(&rv5timer::export_name);
  // Expands to one comparison for each entry of the list in the header, so a function added to
  // that list can be found here without further change.
  TIMER_LIBRARY_EXPORTS(TIMER_FIND_EXPORT)
#undef TIMER_FIND_EXPORT
  return nullptr;
}
