/*
 * Passes output, echo and message calls on to the timer library's binding, and answers input
 * queries from a list of port names kept here. MidiInGetNumDevs takes that list and
 * MidiInGetDevCapsA reads it, so the count has to be asked first.
 */
#include "playback/devices/MidiDevicePorts.h"

#include <cstring>

#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDevices.h"
#include "playback/timer/MidiInDevices.h"
#include "playback/timer/MidiOutDevices.h"

// At most 31 bytes are copied into the zeroed field, which leaves the last byte as terminator.
void CopyDeviceName(const std::string& name, char (&field)[32]) {
  const std::string cut = CutDeviceName(name);
  std::memset(field, 0, sizeof field);
  std::memcpy(field, cut.data(), std::min(cut.size(), sizeof field - 1));
}

CTimerLibraryBinding& CTimerLibraryDevicePorts::Binding() const {
  return m_binding ? *m_binding : GetTimerLibraryBinding();
}

uint32_t CTimerLibraryDevicePorts::MidiOutGetNumDevs() { return Binding().MidiOutGetNumDevs(); }

uint32_t CTimerLibraryDevicePorts::MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size) {
  // An unbound library fills nothing, which must not read as success.
  if (!Binding().Entries().MidiOutGetDevCapsA) return kMmNotSupported;
  return Binding().MidiOutGetDevCapsA(device, caps, size);
}

// Replaces the kept names, so indexes from an earlier count may then mean other ports.
uint32_t CTimerLibraryDevicePorts::MidiInGetNumDevs() {
  m_inputNames = CMidiInDevices::ListPortNames(true);
  return static_cast<uint32_t>(m_inputNames.size());
}

uint32_t CTimerLibraryDevicePorts::MidiInGetDevCapsA(uint32_t device, TMidiInCaps* caps, uint32_t size) {
  if (!caps || size < sizeof(TMidiInCaps)) return kMmInvalidParam;
  // Before the first count the list is empty, and every index ends here.
  if (device >= m_inputNames.size()) return kMmBadDeviceId;
  *caps = TMidiInCaps{};
  CopyDeviceName(m_inputNames[device], caps->name);
  return kMmNoError;
}

void CTimerLibraryDevicePorts::EnableSound(uint32_t outputMask) { Binding().EnableSound(outputMask); }

void CTimerLibraryDevicePorts::MidiMessage(uint32_t word, uint32_t parameter) {
  Binding().MidiMessage(word, parameter);
}

bool CTimerLibraryDevicePorts::StopEcho() { return Binding().StopEcho(); }

bool CTimerLibraryDevicePorts::StartEcho(uint32_t inputMask, uint32_t outputMask) {
  return Binding().StartEcho(inputMask, outputMask);
}
