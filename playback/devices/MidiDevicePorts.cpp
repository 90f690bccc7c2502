#include "playback/devices/MidiDevicePorts.h"

#include <cstring>

#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDevices.h"
#include "playback/timer/MidiInDevices.h"
#include "playback/timer/MidiOutDevices.h"

void CopyDeviceName(const std::string& name, char (&field)[32]) {
  const std::string cut = CutDeviceName(name);
  std::memset(field, 0, sizeof field);
  std::memcpy(field, cut.data(), std::min(cut.size(), sizeof field - 1));
}

uint32_t CTimerLibraryDevicePorts::MidiOutGetNumDevs() { return GetTimerLibraryBinding().MidiOutGetNumDevs(); }

uint32_t CTimerLibraryDevicePorts::MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size) {
  // An unbound library fills nothing, which must not read as success.
  if (!GetTimerLibraryBinding().Entries().MidiOutGetDevCapsA) return kMmNotSupported;
  return GetTimerLibraryBinding().MidiOutGetDevCapsA(device, caps, size);
}

uint32_t CTimerLibraryDevicePorts::MidiInGetNumDevs() {
  m_inputNames = CMidiInDevices::ListPortNames(true);
  return static_cast<uint32_t>(m_inputNames.size());
}

uint32_t CTimerLibraryDevicePorts::MidiInGetDevCapsA(uint32_t device, TMidiInCaps* caps, uint32_t size) {
  if (!caps || size < sizeof(TMidiInCaps)) return kMmInvalidParam;
  if (device >= m_inputNames.size()) return kMmBadDeviceId;
  *caps = TMidiInCaps{};
  CopyDeviceName(m_inputNames[device], caps->name);
  return kMmNoError;
}

void CTimerLibraryDevicePorts::EnableSound(uint32_t outputMask) { GetTimerLibraryBinding().EnableSound(outputMask); }

void CTimerLibraryDevicePorts::MidiMessage(uint32_t word, uint32_t parameter) {
  GetTimerLibraryBinding().MidiMessage(word, parameter);
}

bool CTimerLibraryDevicePorts::StopEcho() { return GetTimerLibraryBinding().StopEcho(); }

bool CTimerLibraryDevicePorts::StartEcho(uint32_t inputMask, uint32_t outputMask) {
  return GetTimerLibraryBinding().StartEcho(inputMask, outputMask);
}
