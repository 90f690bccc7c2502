/*
 * Checks what the library's own device ports refuse on a machine without an ALSA sequencer, and
 * how names are fitted into a device record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "playback/devices/MidiDevicePorts.h"
#include "playback/devices/MidiDevices.h"
#include "playback/timer/MidiOutDevices.h"

namespace {

TEST(TimerLibraryDevicePorts, WithoutTheSequencerThereAreNoInputsAndNoRecordsToRead) {
  // With a sequencer the number of inputs would depend on the machine.
  if (HasAlsaSequencer()) GTEST_SKIP() << "this machine has a sequencer";
  CTimerLibraryDevicePorts ports;
  EXPECT_EQ(ports.MidiInGetNumDevs(), 0u);
  TMidiInCaps caps;
  EXPECT_EQ(ports.MidiInGetDevCapsA(0, &caps, sizeof caps), kMmBadDeviceId);
  // Device 0 does not exist here either, so this result shows that size and pointer are checked
  // before the device number.
  EXPECT_EQ(ports.MidiInGetDevCapsA(0, &caps, sizeof caps - 1), kMmInvalidParam);
  EXPECT_EQ(ports.MidiInGetDevCapsA(0, nullptr, sizeof caps), kMmInvalidParam);
  std::vector<TMidiInDevice> inputs;
  EnumMidiInDevices(inputs, ports);
  EXPECT_TRUE(inputs.empty());
}

TEST(DeviceName, IsCutToTheFieldAndTerminated) {
  char field[32];
  // The filler would show if the terminator were missing.
  std::memset(field, 'x', sizeof field);
  CopyDeviceName("Synth", field);
  EXPECT_STREQ(field, "Synth");
  CopyDeviceName(std::string(40, 'a'), field);
  EXPECT_EQ(std::string(field), std::string(31, 'a'));
}

}  // namespace
