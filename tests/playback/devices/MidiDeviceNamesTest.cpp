/*
 * Checks how stored device names turn into a mask. Names found in the present list set their
 * devices' bits, and when none is found a default steps in: for outputs the built-in player or the
 * MIDI Mapper, for inputs the first device, or 0 when there is none. The fixture fills the fake
 * ports, lists them and stores names in a temporary registry file.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/registry/RegistryFile.h"
#include "platform/registry/TestTempFolder.h"
#include "playback/devices/FakeDevicePorts.h"
#include "playback/devices/MidiDeviceNames.h"

namespace {

class MidiDeviceNamesTest : public ::testing::Test {
 protected:
  std::vector<TMidiOutDevice> Outputs(std::vector<std::string> names) {
    ports.outputs = std::move(names);
    std::vector<TMidiOutDevice> list;
    EnumMidiOutDevices(list, ports);
    return list;
  }
  std::vector<TMidiInDevice> Inputs(std::vector<std::string> names) {
    ports.inputs = std::move(names);
    std::vector<TMidiInDevice> list;
    EnumMidiInDevices(list, ports);
    return list;
  }
  void Store(const char* value, const std::string& names) {
    // A failed ASSERT leaves only this helper; the test that called it reports the failure but
    // runs on.
    ASSERT_TRUE(registry.WriteString(kMidiDevicesSection, value, names));
  }

  TestTempFolder folder;
  CRegistryFile registry{folder / "settings.ini"};
  CFakeDevicePorts ports;
};

TEST_F(MidiDeviceNamesTest, OutputMaskFollowsTheStoredNames) {
  struct TCase {
    const char* what;
    std::vector<std::string> devices;
    std::optional<std::string> stored;
    uint32_t mask;
  };
  // In the fifth case Organ is device 2 and owns bit 3, and the Mapper owns bit 0, so the mask is
  // 0b1001 whatever the stored order.
  const TCase cases[] = {
      {"nothing stored, no built-in player", {"Synth"}, std::nullopt, 1u},
      {"nothing stored, built-in player listed", {"Synth", "VST plugins"}, std::nullopt, 0b100u},
      {"empty value, built-in player listed", {"VST plugins"}, "", 0b10u},
      {"stored names of devices gone", {"Synth"}, "Old one\nOther\n", 1u},
      {"stored names chosen", {"Synth", "Piano", "Organ"}, "Organ\nMIDI Mapper\n", 0b1001u},
      {"names of devices gone are dropped", {"Synth", "Piano"}, "Gone\nPiano\n", 0b100u},
      {"a stored name need not end in a line feed", {"Synth"}, "Synth", 0b10u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto devices = Outputs(c.devices);
    if (c.stored) {
      Store(kOutputDeviceNamesValue, *c.stored);
      EXPECT_EQ(ReadMidiOutputMask(devices, &registry), c.mask);
    } else {
      // The cases share one registry file, so "nothing stored" is tried with a null registry,
      // which earlier cases cannot affect.
      EXPECT_EQ(ReadMidiOutputMask(devices, nullptr), c.mask);
    }
  }
}

TEST_F(MidiDeviceNamesTest, AnEmptyLineDoesNotChooseADeviceWithoutAName) {
  // Device 0 stays in the list without a name. If an empty line matched it, the mask would be 0b10
  // and not the Mapper's 1.
  ports.failingDevice = 0;
  const auto devices = Outputs({"", "Synth"});
  Store(kOutputDeviceNamesValue, "\n\nGone\n");
  EXPECT_EQ(ReadMidiOutputMask(devices, &registry), 1u);
}

TEST_F(MidiDeviceNamesTest, InputMaskFollowsTheStoredNames) {
  EXPECT_EQ(ReadMidiInputMask(Inputs({}), &registry), 0u);
  // Inputs use the same shifted bits as outputs, so the first input is 0b10 and bit 0 stays clear.
  EXPECT_EQ(ReadMidiInputMask(Inputs({"Keys", "Pads"}), &registry), 0b10u);
  Store(kInputDeviceNamesValue, "Pads\n");
  EXPECT_EQ(ReadMidiInputMask(Inputs({"Keys", "Pads"}), &registry), 0b100u);
  Store(kInputDeviceNamesValue, "Gone\n");
  EXPECT_EQ(ReadMidiInputMask(Inputs({"Keys", "Pads"}), &registry), 0b10u);
  EXPECT_EQ(ReadMidiInputMask(Inputs({}), &registry), 0u);
}

}  // namespace
