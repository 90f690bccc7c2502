#pragma once
// The MIDI-output device record and the eight software MIDI-out routines that
// the program hands to the timer library, so that a device of its own (the
// built-in player) is listed and driven beside the system's ports. The
// routines answer with the multimedia result codes below.

#include <cstdint>

// The 52-byte capabilities record of an output device.
struct TMidiOutCaps {
  uint16_t manufacturer = 0;
  uint16_t product = 0;
  uint32_t driverVersion = 0;
  char name[32] = {};
  uint16_t technology = 0;
  uint16_t voices = 0;
  uint16_t notes = 0;
  uint16_t channelMask = 0;
  uint32_t support = 0;
};
static_assert(sizeof(TMidiOutCaps) == 52);

constexpr uint16_t kMidiTechnologyPort = 1;
constexpr uint16_t kMidiTechnologyMapper = 5;
constexpr uint16_t kMidiTechnologySoftwareSynth = 7;

constexpr uint32_t kMmNoError = 0;
constexpr uint32_t kMmBadDeviceId = 2;
constexpr uint32_t kMmAllocated = 4;
constexpr uint32_t kMmInvalidHandle = 5;
constexpr uint32_t kMmNoMemory = 7;
constexpr uint32_t kMmNotSupported = 8;
constexpr uint32_t kMmInvalidParam = 11;
constexpr uint32_t kMidiStillPlaying = 65;
constexpr uint32_t kMidiNotReady = 67;
constexpr uint32_t kMidiNoDevice = 68;

using TMidiOutHandle = void*;
using TCustomMidiOutGetNumDevsProc = uint32_t (*)();
using TCustomMidiOutGetDevCapsAProc = uint32_t (*)(uint32_t device, TMidiOutCaps* caps, uint32_t size);
using TCustomMidiOutOpenProc = uint32_t (*)(TMidiOutHandle* handle, uint32_t device);
using TCustomMidiOutCloseProc = uint32_t (*)(TMidiOutHandle handle);
using TCustomMidiOutResetProc = uint32_t (*)(TMidiOutHandle handle);
using TCustomMidiOutShortMsgProc = uint32_t (*)(TMidiOutHandle handle, uint32_t message);
// Get and set volume share one signature: the volume is read or written
// through the pointer.
using TCustomMidiOutVolumeProc = uint32_t (*)(TMidiOutHandle handle, uint32_t* volume);

struct TSoftwareMidiOutProcs {
  TCustomMidiOutGetNumDevsProc getNumDevs = nullptr;
  TCustomMidiOutGetDevCapsAProc getDevCaps = nullptr;
  TCustomMidiOutOpenProc open = nullptr;
  TCustomMidiOutCloseProc close = nullptr;
  TCustomMidiOutResetProc reset = nullptr;
  TCustomMidiOutShortMsgProc shortMsg = nullptr;
  TCustomMidiOutVolumeProc getVolume = nullptr;
  TCustomMidiOutVolumeProc setVolume = nullptr;
};

// The routines the binding registers: those installed here (the built-in
// player installs its own); until then a set that lists no device.
const TSoftwareMidiOutProcs& GetSoftwareMidiOutProcs();
void SetSoftwareMidiOutProcs(const TSoftwareMidiOutProcs& procs);
