/*
 * Checks how a choice of MIDI devices passes between its forms: a bit mask, a row of flags beside
 * the listed entries, and names kept in the registry. The fake ports supply the devices, and a
 * registry file in a temporary folder holds the names. In output lists the MIDI Mapper comes first
 * and owns bit 0, so a device's bit lies one above its number.
 */
#include "playback/devices/MidiDeviceChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry/RegistryFile.h"
#include "platform/registry/TestTempFolder.h"
#include "playback/devices/FakeDevicePorts.h"
#include "playback/devices/MidiDeviceNames.h"

namespace {

class MidiDeviceChoiceTest : public ::testing::Test {
 protected:
  // The list reflects the ports at the time of the call, so a test sets ports.outputs first.
  std::vector<TMidiDeviceEntry> Outputs() {
    std::vector<TMidiOutDevice> devices;
    EnumMidiOutDevices(devices, ports);
    return MidiDeviceEntries(devices);
  }

  TestTempFolder folder;
  // The folder must be declared before the registry, whose path is built from it.
  CRegistryFile registry{folder / "settings.ini"};
  CFakeDevicePorts ports;
};

TEST_F(MidiDeviceChoiceTest, WithNothingKeptTheBuiltInPlayerIsTheOutput) {
  ports.outputs = {"Synth", "VST plugins", "Piano"};
  // "VST plugins" is device 1, so the mask is 4. A null registry counts as one with nothing kept.
  EXPECT_EQ(GetSavedOutputDeviceMask(ports, &registry), GetDeviceMaskBit(1));
  EXPECT_EQ(GetSavedOutputDeviceMask(ports, nullptr), GetDeviceMaskBit(1));
  ports.outputs = {"Synth"};
  EXPECT_EQ(GetSavedOutputDeviceMask(ports, &registry), 1u);
  // Without inputs none is chosen; with some, the first.
  EXPECT_EQ(GetSavedInputDeviceMask(ports, &registry), 0u);
  ports.inputs = {"Keys", "Pads"};
  EXPECT_EQ(GetSavedInputDeviceMask(ports, &registry), GetDeviceMaskBit(0));
}

TEST_F(MidiDeviceChoiceTest, TheMapperStandsAloneAndSomeOutputIsAlwaysChosen) {
  struct TCase {
    const char* what;
    std::vector<bool> chosen;
    std::vector<bool> corrected;
  };
  const TCase cases[] = {
      {"Mapper with another", {true, false, true}, {true, false, false}},
      {"nothing", {false, false, false}, {true, false, false}},
      {"two devices", {false, true, true}, {false, true, true}},
      {"Mapper alone", {true, false, false}, {true, false, false}},
      {"empty list", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> chosen = c.chosen;
    // The correction works in place, hence the copy of the const case. Entry 0 is the Mapper: it
    // clears the others when chosen and is switched on when nothing is, except in an empty list,
    // which has no entry 0.
    CorrectOutputChoice(chosen);
    EXPECT_EQ(chosen, c.corrected);
  }
}

TEST_F(MidiDeviceChoiceTest, FortyOutputsShowAndKeepTheFirst32) {
  ports.outputs = PortNames(40);
  const std::vector<TMidiDeviceEntry> entries = Outputs();
  // The Mapper and "Port 0" to "Port 30" make 32 entries, one for each bit of the mask.
  ASSERT_EQ(entries.size(), 32u);
  EXPECT_EQ(entries.front().name, "MIDI Mapper");
  EXPECT_EQ(entries.back().name, "Port 30");
  const std::vector<bool> all(entries.size(), true);
  EXPECT_EQ(MaskOfChosen(entries, all), 0xFFFFFFFFu);
  const std::string names = ChosenNames(entries, all);
  EXPECT_EQ(std::count(names.begin(), names.end(), '\n'), 32);
  EXPECT_EQ(names.find("Port 31"), std::string::npos);
}

TEST_F(MidiDeviceChoiceTest, OkKeepsTheChosenNamesEachEndedByALineFeed) {
  ports.outputs = {"Synth", "Piano", "Organ"};
  ports.inputs = {"Keys", "Pads"};
  const std::vector<TMidiDeviceEntry> outputs = Outputs();
  std::vector<TMidiInDevice> inputDevices;
  EnumMidiInDevices(inputDevices, ports);
  const std::vector<TMidiDeviceEntry> inputs = MidiDeviceEntries(inputDevices);
  // Devices 0 and 2 own bits 1 and 3, which are entries 1 and 3 behind the Mapper.
  const std::vector<bool> chosenOutputs = ChosenOfMask(outputs, GetDeviceMaskBit(0) | GetDeviceMaskBit(2));
  EXPECT_EQ(chosenOutputs, (std::vector<bool>{false, true, false, true}));
  const std::string outputNames = ChosenNames(outputs, chosenOutputs);
  // Input lists have no Mapper entry, so here the second flag is device 1.
  const std::string inputNames = ChosenNames(inputs, {false, true});
  EXPECT_EQ(outputNames, "Synth\nOrgan\n");
  EXPECT_EQ(inputNames, "Pads\n");
  ASSERT_TRUE(WriteChosenMidiDevices(registry, inputNames, outputNames));
  EXPECT_EQ(registry.GetString("Midi Devs", "OutDevNames"), "Synth\nOrgan\n");
  EXPECT_EQ(registry.GetString("Midi Devs", "InpDevNames"), "Pads\n");
  // Read back on a list where the devices moved: found by name.
  ports.outputs = {"Organ", "Synth"};
  // Organ is now device 0 and Synth device 1, giving mask 6; the old mask of 10 would have named a
  // device that is gone.
  EXPECT_EQ(GetSavedOutputDeviceMask(ports, &registry), GetDeviceMaskBit(0) | GetDeviceMaskBit(1));
  EXPECT_EQ(GetSavedInputDeviceMask(ports, &registry), GetDeviceMaskBit(1));
}

}  // namespace
