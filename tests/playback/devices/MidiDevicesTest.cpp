/*
 * Checks the device lists built from the ports, the mask bit each device owns and the channel
 * settings an output device carries. A list is rebuilt from the ports' present state and cut off
 * so that no two entries share a bit of the 32-bit mask. The fake ports supply the names and
 * record the messages a device sends.
 */
#include <gtest/gtest.h>

#include "playback/devices/FakeDevicePorts.h"
#include "playback/devices/MidiDevices.h"

namespace {

TEST(MidiDeviceMask, MapperOwnsBitZeroAndDeviceDOwnsBitDPlusOne) {
  // The bit is 1 shifted left by the number plus one, so the Mapper's -1 gives 1 and device 30 the
  // top bit.
  EXPECT_EQ(GetDeviceMaskBit(-1), 1u);
  EXPECT_EQ(GetDeviceMaskBit(0), 2u);
  EXPECT_EQ(GetDeviceMaskBit(30), 0x80000000u);
  // The shift wraps: id 31 would fall on the Mapper's bit, so no list holds it.
  EXPECT_EQ(GetDeviceMaskBit(31), 1u);
  EXPECT_TRUE(IsDeviceInMask(-1, 1u));
  EXPECT_TRUE(IsDeviceInMask(2, 0b1000u));
  EXPECT_FALSE(IsDeviceInMask(2, 0b0100u));
}

TEST(MidiDeviceLists, OutputsAreHeadedByTheMapperAndHoldAtMost32Entries) {
  CFakeDevicePorts ports;
  ports.outputs = PortNames(40);
  std::vector<TMidiOutDevice> list;
  EnumMidiOutDevices(list, ports);
  ASSERT_EQ(list.size(), 32u);
  EXPECT_EQ(list[0].id, -1);
  EXPECT_EQ(list[0].GetName(), "MIDI Mapper");
  EXPECT_EQ(list[0].caps.technology, kMidiTechnologyMapper);
  EXPECT_EQ(list[0].caps.support, 2u);
  EXPECT_EQ(list[31].id, 30);
  EXPECT_EQ(list[31].GetName(), "Port 30");
  EXPECT_EQ(list[31].GetIndex(), 31);
  uint32_t seen = 0;
  for (const TMidiOutDevice& device : list) {
    // Each entry's bit must be new to the bits gathered so far; a repeat would make two devices
    // inseparable in a mask.
    EXPECT_EQ(seen & device.GetDeviceMaskBit(), 0u) << device.id;
    seen |= device.GetDeviceMaskBit();
  }
}

TEST(MidiDeviceLists, InputsNeverReachTheWrappedBit) {
  CFakeDevicePorts ports;
  ports.inputs = PortNames(40);
  std::vector<TMidiInDevice> list;
  EnumMidiInDevices(list, ports);
  // With no Mapper entry the limit is 31, devices 0 to 30, one less than for outputs.
  ASSERT_EQ(list.size(), 31u);
  EXPECT_EQ(list.back().GetDeviceMaskBit(), 0x80000000u);
  EXPECT_EQ(GetListMask(list) & 1u, 0u);
}

TEST(MidiDeviceLists, WithoutTheLibraryOnlyTheMapperIsListed) {
  CFakeDevicePorts ports;
  // The old entries show that enumeration replaces the list rather than adding to it.
  std::vector<TMidiOutDevice> list{TMidiOutDevice(0), TMidiOutDevice(1)};
  EnumMidiOutDevices(list, ports);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, -1);
}

TEST(MidiDeviceLists, ADeviceWhoseRecordFailsStaysUnnamed) {
  CFakeDevicePorts ports;
  ports.outputs = {"Synth", "Broken"};
  ports.failingDevice = 1;
  std::vector<TMidiOutDevice> list;
  EnumMidiOutDevices(list, ports);
  // The failing device keeps its place, so an entry's index stays its device number plus one.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].GetName(), "Synth");
  EXPECT_EQ(list[2].GetName(), "");
  EXPECT_EQ(list[2].caps.channelMask, 0);
}

TEST(MidiOutDevice, DefaultGroupsMakeOnlyChannelNineAPercussionChannel) {
  TMidiOutDevice device(0);
  // The range goes one past the sixteen channels at each end, where the answer must be false too.
  for (int channel = -1; channel <= 16; ++channel) {
    EXPECT_EQ(device.IsPercussionChannel(channel), channel == 9) << channel;
  }
  for (const TMidiChannelSlot& slot : device.channelSlots) {
    EXPECT_EQ(slot.program, 0xFF);
    EXPECT_EQ(slot.volume, 100);
    EXPECT_EQ(slot.pan, 64);
  }
}

TEST(MidiOutDevice, AChannelInAGroupThatIsNotListedIsMelodic) {
  TMidiOutDevice device(0);
  device.channelGroups.push_back({0, 7, 0x0001});
  // The pushed group is at index 1, and bit 0 of its mask marks channel 0 as percussion.
  device.channelSlots[0].group = 1;
  EXPECT_TRUE(device.IsPercussionChannel(0));
  // No group 5 exists, so even channel 9 loses its percussion role.
  device.channelSlots[9].group = 5;
  EXPECT_FALSE(device.IsPercussionChannel(9));
}

TEST(MidiOutDevice, VolumeGoesOutAsLeftRightAndPercentageAtTheDevicesPosition) {
  CFakeDevicePorts ports;
  TMidiOutDevice device(2);
  device.leftVolume = 0xFFFF;
  device.rightVolume = 0x8000;
  device.SendVolume(ports);
  // Device 2 stands at position 3, the second byte of each word. The volumes fill the low 16 bits,
  // and the last word carries 0x64, 100 percent, although the right side is at half.
  const std::vector<std::pair<uint32_t, uint32_t>> expected{{0x8303FFFFu, 0}, {0x84038000u, 0}, {0x85030064u, 0}};
  EXPECT_EQ(ports.messages, expected);
}

}  // namespace
