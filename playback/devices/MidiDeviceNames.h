#pragma once
// The enabled devices as the settings file keeps them: the names of the
// chosen devices under "Midi Devs", each followed by a line feed, so that a
// choice survives devices coming and going.

#include <cstdint>
#include <vector>

#include "playback/devices/MidiDevices.h"

class CRegistryFile;

extern const char* const kMidiDevicesSection;
extern const char* const kInputDeviceNamesValue;
extern const char* const kOutputDeviceNamesValue;
// The built-in player's output, enabled when no choice was stored yet.
extern const char* const kBuiltInPlayerDeviceName;

// The bits of the listed devices whose names are stored; when none matches,
// the first device's bit (0 without devices). A null registry stores nothing.
uint32_t ReadMidiOutputMask(const std::vector<TMidiOutDevice>& devices, const CRegistryFile* registry);
uint32_t ReadMidiInputMask(const std::vector<TMidiInDevice>& devices, const CRegistryFile* registry);
