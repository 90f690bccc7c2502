#pragma once
// What the MIDI device dialog does with the user's choice, without its
// window: which entries it lists, how a change of choice in the output list
// is corrected, and the masks and names that OK keeps.

#include <cstdint>
#include <string>
#include <vector>

#include "playback/devices/MidiDevices.h"

class CRegistryFile;
class IMidiDevicePorts;

// One entry of a device list: the device's name and id.
struct TMidiDeviceEntry {
  std::string name;
  int id = 0;
};

// The first 32 devices of a list, all that a mask can tell apart.
std::vector<TMidiDeviceEntry> MidiDeviceEntries(const std::vector<TMidiOutDevice>& devices);
std::vector<TMidiDeviceEntry> MidiDeviceEntries(const std::vector<TMidiInDevice>& devices);

// The entries of a mask chosen, one flag an entry.
std::vector<bool> ChosenOfMask(const std::vector<TMidiDeviceEntry>& entries, uint32_t mask);
uint32_t MaskOfChosen(const std::vector<TMidiDeviceEntry>& entries, const std::vector<bool>& chosen);

// After a change in the output list: the first entry (the Mapper) stands
// alone or not at all, and with nothing chosen it is chosen.
void CorrectOutputChoice(std::vector<bool>& chosen);

// The chosen names, each followed by a line feed.
std::string ChosenNames(const std::vector<TMidiDeviceEntry>& entries, const std::vector<bool>& chosen);

// Keeps the names under "Midi Devs"; false when the file cannot be written.
bool WriteChosenMidiDevices(CRegistryFile& registry, const std::string& inputNames, const std::string& outputNames);
// Keeps the built-in synthesiser's sound output by name (empty: the default).
bool WriteChosenSoundOutput(CRegistryFile& registry, const std::string& name);
// The names of the sound outputs the machine lists now.
std::vector<std::string> ListSoundOutputNames();

// The masks of the devices whose names were kept, on the devices as they are
// listed now: when no kept name matches, the first device.
uint32_t GetSavedInputDeviceMask(IMidiDevicePorts& ports, const CRegistryFile* registry);
uint32_t GetSavedOutputDeviceMask(IMidiDevicePorts& ports, const CRegistryFile* registry);
