#pragma once
// The program's lists of MIDI output and input devices. The output list is
// headed by the "MIDI Mapper" entry (id -1); a device's position in it (id + 1)
// is the port that instruments and library commands name. Device masks give
// the Mapper bit 0 and the device with id d bit d + 1, so a list never holds
// more than 32 entries: no two of its devices share a bit.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/ports/MidiChannelAllocator.h"
#include "playback/timer/SoftwareMidiOut.h"

class IMidiDevicePorts;

// The Mapper and 31 devices: all that a 32-bit mask tells apart.
constexpr size_t kMaxMidiDeviceEntries = 32;
constexpr int kMidiMapperId = -1;

constexpr uint32_t GetDeviceMaskBit(int id) {
  return id == kMidiMapperId ? 1u : 1u << (static_cast<uint32_t>(id + 1) % 32);
}
constexpr bool IsDeviceInMask(int id, uint32_t mask) { return (mask & GetDeviceMaskBit(id)) != 0; }

// The 44-byte capabilities record of an input device.
struct TMidiInCaps {
  uint16_t manufacturer = 0;
  uint16_t product = 0;
  uint32_t driverVersion = 0;
  char name[32] = {};
  uint32_t support = 0;
};
static_assert(sizeof(TMidiInCaps) == 44);

// Which name banks apply to a set of channels, and which of them play drums.
struct TMidiChannelGroup {
  int instrumentBank = 0;  // "General Midi"
  int drumBank = 6;        // "No Drums"
  uint16_t percussionMask = 0x0200;
};

// What one channel of a device plays; program 0xFF marks the channel free.
struct TMidiChannelSlot : TMidiChannelRecord {
  uint16_t group = 0;
};

struct TMidiOutDevice {
  explicit TMidiOutDevice(int id = kMidiMapperId);
  // Builds the record from the library's capabilities (zeroed when they
  // cannot be had); id -1 gets the Mapper's fixed record.
  TMidiOutDevice(int id, IMidiDevicePorts& ports);

  int GetIndex() const { return id + 1; }
  uint32_t GetDeviceMaskBit() const { return ::GetDeviceMaskBit(id); }
  bool IsDeviceInMask(uint32_t mask) const { return ::IsDeviceInMask(id, mask); }
  // The name as stored, never read past the record.
  std::string GetName() const;
  // False for a channel outside 0 to 15 or one whose group is not listed.
  bool IsPercussionChannel(int channel) const;
  // The left, right and larger volume (as a percentage) to the library.
  void SendVolume(IMidiDevicePorts& ports) const;

  int id;
  TMidiOutCaps caps;
  int leftVolume = 0xFFFF;
  int rightVolume = 0xFFFF;
  std::vector<TMidiChannelGroup> channelGroups{TMidiChannelGroup{}};
  std::array<TMidiChannelSlot, 16> channelSlots{};
};

struct TMidiInDevice {
  TMidiInDevice(int id, IMidiDevicePorts& ports);

  uint32_t GetDeviceMaskBit() const { return ::GetDeviceMaskBit(id); }
  bool IsDeviceInMask(uint32_t mask) const { return ::IsDeviceInMask(id, mask); }
  std::string GetName() const;

  int id;
  TMidiInCaps caps;
};

// The Mapper, then the library's devices, at most 32 entries in all.
void EnumMidiOutDevices(std::vector<TMidiOutDevice>& list, IMidiDevicePorts& ports);
// The system's input devices, at most 31 (bit 0 stays the Mapper's).
void EnumMidiInDevices(std::vector<TMidiInDevice>& list, IMidiDevicePorts& ports);

// The bits of every device in the list.
template <class Device>
uint32_t GetListMask(const std::vector<Device>& list) {
  uint32_t mask = 0;
  for (const Device& device : list) mask |= device.GetDeviceMaskBit();
  return mask;
}
