/*
 * Turns the device names kept in the settings into masks for the devices listed now. A stored text
 * is split into lines, and each name is compared exactly with the listed names to collect mask
 * bits. Outputs have an extra default, the built-in player, before the general fallback to the
 * first device.
 */
#include "playback/devices/MidiDeviceNames.h"

#include <algorithm>
#include <string>

#include "platform/registry/RegistryFile.h"

const char* const kMidiDevicesSection = "Midi Devs";
const char* const kInputDeviceNamesValue = "InpDevNames";
const char* const kOutputDeviceNamesValue = "OutDevNames";
const char* const kSoundOutputValue = "SoundOutName";
const char* const kBuiltInPlayerDeviceName = "VST plugins";

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < text.size()) {
    // Without a further line feed, find gives npos and min cuts it to the text's end, so "A\nB"
    // and "A\nB\n" both yield A and B.
    const size_t end = std::min(text.find('\n', start), text.size());
    names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string StoredNames(const CRegistryFile* registry, const char* value) {
  if (!registry) return {};
  return registry->GetString(kMidiDevicesSection, value).value_or("");
}

template <class Device>
uint32_t MaskOfNames(const std::vector<Device>& devices, const std::string& stored) {
  uint32_t mask = 0;
  for (const std::string& name : SplitLines(stored)) {
    // A device whose record could not be had has no name to be chosen by.
    if (name.empty()) continue;
    for (const Device& device : devices) {
      // Devices sharing a name are all enabled, since the name is all that was stored.
      if (device.GetName() == name) mask |= device.GetDeviceMaskBit();
    }
  }
  if (mask == 0 && !devices.empty()) mask = devices.front().GetDeviceMaskBit();
  return mask;
}

}  // namespace

uint32_t ReadMidiOutputMask(const std::vector<TMidiOutDevice>& devices, const CRegistryFile* registry) {
  std::string stored = StoredNames(registry, kOutputDeviceNamesValue);
  const bool hasBuiltInPlayer = std::any_of(devices.begin(), devices.end(), [](const TMidiOutDevice& device) {
    return device.GetName() == kBuiltInPlayerDeviceName;
  });
  // Applies only when nothing is stored; stored names that match no device fall back to the first
  // device instead.
  if (stored.empty() && hasBuiltInPlayer) stored = std::string(kBuiltInPlayerDeviceName) + "\n";
  return MaskOfNames(devices, stored);
}

uint32_t ReadMidiInputMask(const std::vector<TMidiInDevice>& devices, const CRegistryFile* registry) {
  return MaskOfNames(devices, StoredNames(registry, kInputDeviceNamesValue));
}

std::string ReadSoundOutputName(const CRegistryFile* registry) { return StoredNames(registry, kSoundOutputValue); }
