/*
 * Builds the output and input device lists from the capabilities that a ports interface reports,
 * with a fixed record for the Mapper. An entry asks for its record once, in its constructor, and
 * answers later questions from that copy. Enumeration empties the given list first, so volumes and
 * channel slots set on the old entries are lost.
 */
#include "playback/devices/MidiDevices.h"

#include <algorithm>
#include <cstring>

#include "playback/TimerCommands.h"
#include "playback/devices/MidiDevicePorts.h"

namespace {

TMidiOutCaps MapperCaps() {
  TMidiOutCaps caps;
  std::strcpy(caps.name, "MIDI Mapper");
  caps.technology = kMidiTechnologyMapper;
  caps.voices = 16;
  caps.notes = 1;
  caps.channelMask = 0xFFFF;
  caps.support = 2;  // separate left and right volume
  return caps;
}

// A name that fills all 32 bytes has no terminator; strnlen then stops at the end of the field.
std::string NameOf(const char (&field)[32]) { return std::string(field, strnlen(field, sizeof field)); }

}  // namespace

TMidiOutDevice::TMidiOutDevice(int id) : id(id) {
  if (id == kMidiMapperId) caps = MapperCaps();
}

TMidiOutDevice::TMidiOutDevice(int id, IMidiDevicePorts& ports) : TMidiOutDevice(id) {
  if (id == kMidiMapperId) return;
  // A failed query resets the whole record, so nothing half written remains and GetName returns an
  // empty string.
  if (ports.MidiOutGetDevCapsA(static_cast<uint32_t>(id), &caps, sizeof caps) != kMmNoError) caps = TMidiOutCaps{};
}

std::string TMidiOutDevice::GetName() const { return NameOf(caps.name); }

bool TMidiOutDevice::IsPercussionChannel(int channel) const {
  if (channel < 0 || channel > 15) return false;
  const uint16_t group = channelSlots[static_cast<size_t>(channel)].group;
  if (group >= channelGroups.size()) return false;
  // With the default mask 0x0200 only channel 9 passes: 0x0200 >> 9 is 1.
  return (channelGroups[group].percussionMask >> channel) & 1u;
}

void TMidiOutDevice::SendVolume(IMidiDevicePorts& ports) const {
  const auto position = static_cast<uint32_t>(GetIndex());
  const auto left = static_cast<uint32_t>(std::clamp(leftVolume, 0, 0xFFFF));
  const auto right = static_cast<uint32_t>(std::clamp(rightVolume, 0, 0xFFFF));
  ports.MidiMessage(MakePortCommand16(0x83, position, left), 0);
  ports.MidiMessage(MakePortCommand16(0x84, position, right), 0);
  // Clamping keeps the product within 32 bits; left 0x8000 and right 0 give 3276800 / 65535, which
  // is 50 percent.
  ports.MidiMessage(MakePortCommand16(0x85, position, std::max(left, right) * 100 / 0xFFFF), 0);
}

TMidiInDevice::TMidiInDevice(int id, IMidiDevicePorts& ports) : id(id) {
  if (ports.MidiInGetDevCapsA(static_cast<uint32_t>(id), &caps, sizeof caps) != kMmNoError) caps = TMidiInCaps{};
}

std::string TMidiInDevice::GetName() const { return NameOf(caps.name); }

void EnumMidiOutDevices(std::vector<TMidiOutDevice>& list, IMidiDevicePorts& ports) {
  list.clear();
  list.emplace_back(kMidiMapperId);
  // One entry is left for the Mapper: 40 reported devices are cut to 31, and the last, id 30,
  // takes mask bit 31.
  const uint32_t count = std::min<uint32_t>(ports.MidiOutGetNumDevs(), kMaxMidiDeviceEntries - 1);
  for (uint32_t id = 0; id < count; ++id) list.emplace_back(static_cast<int>(id), ports);
}

void EnumMidiInDevices(std::vector<TMidiInDevice>& list, IMidiDevicePorts& ports) {
  list.clear();
  const uint32_t count = std::min<uint32_t>(ports.MidiInGetNumDevs(), kMaxMidiDeviceEntries - 1);
  for (uint32_t id = 0; id < count; ++id) list.emplace_back(static_cast<int>(id), ports);
}
