#pragma once
// The enabled devices as the settings file keeps them: the names of the
// chosen devices under "Midi Devs", each followed by a line feed, so that a
// choice survives devices coming and going.

#include <cstdint>
#include <string>
#include <vector>

#include "playback/devices/MidiDevices.h"

class CRegistryFile;

extern const char* const kMidiDevicesSection;
extern const char* const kInputDeviceNamesValue;
extern const char* const kOutputDeviceNamesValue;
// The sound output the built-in player plays through, by its listed name;
// none kept (or an empty one) means the default.
extern const char* const kSoundOutputValue;
// The built-in player's output, enabled when no choice was stored yet.
extern const char* const kBuiltInPlayerDeviceName;

// The bits of the listed devices whose names are stored; when none matches,
// the first device's bit (0 without devices). A null registry stores nothing.
uint32_t ReadMidiOutputMask(const std::vector<TMidiOutDevice>& devices, const CRegistryFile* registry);
uint32_t ReadMidiInputMask(const std::vector<TMidiInDevice>& devices, const CRegistryFile* registry);
// The kept sound output's name; empty for the default or without a registry.
std::string ReadSoundOutputName(const CRegistryFile* registry);
