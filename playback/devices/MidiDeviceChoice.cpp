/*
 * Turns device lists into dialog entries, converts between device masks and per-entry flags, and
 * stores the resulting choice. Entries and flags are matched by position, while mask bits come
 * from the device id, so the flags must be in the order of the entries they were made from.
 */
#include "playback/devices/MidiDeviceChoice.h"

#include <algorithm>

#include "platform/registry/RegistryFile.h"
#include "playback/devices/MidiDeviceNames.h"
#include "playback/vst/RtAudioWaveOutput.h"

namespace {

template <class Device>
std::vector<TMidiDeviceEntry> EntriesOf(const std::vector<Device>& devices) {
  std::vector<TMidiDeviceEntry> entries;
  for (const Device& device : devices) {
    // Stops at the limit, so later devices can be neither shown nor chosen.
    if (entries.size() == kMaxMidiDeviceEntries) break;
    entries.push_back({device.GetName(), device.id});
  }
  return entries;
}

}  // namespace

std::vector<TMidiDeviceEntry> MidiDeviceEntries(const std::vector<TMidiOutDevice>& devices) {
  return EntriesOf(devices);
}

std::vector<TMidiDeviceEntry> MidiDeviceEntries(const std::vector<TMidiInDevice>& devices) {
  return EntriesOf(devices);
}

std::vector<bool> ChosenOfMask(const std::vector<TMidiDeviceEntry>& entries, uint32_t mask) {
  std::vector<bool> chosen;
  for (const TMidiDeviceEntry& entry : entries) chosen.push_back(IsDeviceInMask(entry.id, mask));
  return chosen;
}

// The reverse of ChosenOfMask. If the two lists differ in length, the surplus is ignored.
uint32_t MaskOfChosen(const std::vector<TMidiDeviceEntry>& entries, const std::vector<bool>& chosen) {
  uint32_t mask = 0;
  for (size_t k = 0; k < entries.size() && k < chosen.size(); ++k) {
    if (chosen[k]) mask |= GetDeviceMaskBit(entries[k].id);
  }
  return mask;
}

// With three entries, none chosen becomes {1,0,0}, and {1,0,1} also becomes {1,0,0}: the first
// entry wins over the others. {0,1,1} is left alone.
void CorrectOutputChoice(std::vector<bool>& chosen) {
  if (chosen.empty()) return;
  const auto count = std::count(chosen.begin(), chosen.end(), true);
  if (count == 0) {
    chosen[0] = true;
  } else if (count >= 2 && chosen[0]) {
    std::fill(chosen.begin() + 1, chosen.end(), false);
  }
}

std::string ChosenNames(const std::vector<TMidiDeviceEntry>& entries, const std::vector<bool>& chosen) {
  std::string names;
  for (size_t k = 0; k < entries.size() && k < chosen.size(); ++k) {
    if (chosen[k]) names += entries[k].name + "\n";
  }
  return names;
}

bool WriteChosenMidiDevices(CRegistryFile& registry, const std::string& inputNames, const std::string& outputNames) {
  // Both writes finish before the results are combined, so a failure of the first does not skip
  // the second.
  const bool inputs = registry.WriteString(kMidiDevicesSection, kInputDeviceNamesValue, inputNames);
  const bool outputs = registry.WriteString(kMidiDevicesSection, kOutputDeviceNamesValue, outputNames);
  return inputs && outputs;
}

bool WriteChosenSoundOutput(CRegistryFile& registry, const std::string& name) {
  return registry.WriteString(kMidiDevicesSection, kSoundOutputValue, name);
}

std::vector<std::string> ListSoundOutputNames() {
  std::vector<std::string> names;
  for (const TSoundOutput& output : ListSoundOutputs()) names.push_back(output.name);
  return names;
}

// Lists the devices anew on each call, so the mask fits the present ids and not those at the time
// of saving.
uint32_t GetSavedInputDeviceMask(IMidiDevicePorts& ports, const CRegistryFile* registry) {
  std::vector<TMidiInDevice> devices;
  EnumMidiInDevices(devices, ports);
  return ReadMidiInputMask(devices, registry);
}

uint32_t GetSavedOutputDeviceMask(IMidiDevicePorts& ports, const CRegistryFile* registry) {
  std::vector<TMidiOutDevice> devices;
  EnumMidiOutDevices(devices, ports);
  return ReadMidiOutputMask(devices, registry);
}
