/*
 * Serves device queries from two vectors, where a device's number is its index, and appends sound,
 * message and echo requests to logs that a test reads afterwards. The test sets the lists and the
 * wanted outcomes first.
 */
#pragma once
// Device ports with lists of names given by the test, recording what the
// library was asked to do.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "playback/devices/MidiDevicePorts.h"
#include "playback/devices/MidiDevices.h"

class CFakeDevicePorts : public IMidiDevicePorts {
 public:
  uint32_t MidiOutGetNumDevs() override { return static_cast<uint32_t>(outputs.size()); }
  uint32_t MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size) override {
    // The range test comes before the name is read. All three refusals give the same error and
    // leave the caller's record untouched.
    if (device >= outputs.size() || size != sizeof(TMidiOutCaps) || device == failingDevice) return kMmBadDeviceId;
    *caps = TMidiOutCaps{};
    // The record was zeroed just before, so every field but the name reads as zero.
    CopyDeviceName(outputs[device], caps->name);
    return kMmNoError;
  }
  uint32_t MidiInGetNumDevs() override { return static_cast<uint32_t>(inputs.size()); }
  uint32_t MidiInGetDevCapsA(uint32_t device, TMidiInCaps* caps, uint32_t size) override {
    if (device >= inputs.size() || size != sizeof(TMidiInCaps)) return kMmBadDeviceId;
    *caps = TMidiInCaps{};
    CopyDeviceName(inputs[device], caps->name);
    return kMmNoError;
  }
  void EnableSound(uint32_t outputMask) override { enabled.push_back(outputMask); }
  void MidiMessage(uint32_t word, uint32_t parameter) override { messages.emplace_back(word, parameter); }
  bool StopEcho() override {
    calls.push_back("stop echo");
    return stopEchoWorks;
  }
  bool StartEcho(uint32_t inputMask, uint32_t outputMask) override {
    // The call is logged whatever the outcome, in one list with the stops so that their order
    // shows. Masks are decimal: 2 and 4 give "start echo 2 4".
    calls.push_back("start echo " + std::to_string(inputMask) + " " + std::to_string(outputMask));
    return startEchoWorks;
  }

  std::vector<std::string> outputs;
  std::vector<std::string> inputs;
  // The largest number lies beyond any list a test makes, so no device fails by default.
  uint32_t failingDevice = ~0u;
  bool stopEchoWorks = true;
  bool startEchoWorks = true;
  std::vector<uint32_t> enabled;
  std::vector<std::pair<uint32_t, uint32_t>> messages;
  std::vector<std::string> calls;
};

// The names "Port 0", "Port 1", ...
inline std::vector<std::string> PortNames(int count) {
  std::vector<std::string> names;
  // A count of zero or less gives an empty list.
  for (int k = 0; k < count; ++k) names.push_back("Port " + std::to_string(k));
  return names;
}
