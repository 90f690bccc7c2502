/*
 * Runs the allocator's device setup with lambdas standing in for the dialog, then looks at the
 * lists, the masks and the recorded port calls. The dialog callback edits a CMidiDeviceDialog and
 * returns whether OK was chosen; the allocator then checks the edits, stops echo, takes over the
 * choice and starts echo again. The tests break that chain at different points to show whether the
 * old or the new choice is left in force.
 */
#include <gtest/gtest.h>

#include "playback/ChannelAllocatorFixture.h"
#include "playback/vst/RtAudioWaveOutput.h"

namespace {

class MidiDeviceSetupTest : public ChannelAllocatorFixture {
 protected:
  // Starts with the Mapper, Synth and Piano as outputs, Synth chosen, and one input. The records
  // are cleared so that a test sees just the calls its own setup causes.
  MidiDeviceSetupTest() {
    Allocator({"Synth", "Piano"}, "Synth\n", {"Keys"});
    ports.calls.clear();
    ports.enabled.clear();
  }

  // A dialog that lists the devices anew, with one more of each kind, and
  // chooses the new ones.
  bool ChooseNewDevices(CMidiDeviceDialog& dialog) {
    // Copied before the edits, so a test can check what the allocator offered.
    shown = dialog;
    ports.outputs.push_back("Organ");
    ports.inputs.push_back("Pads");
    EnumMidiOutDevices(dialog.outputs, ports);
    EnumMidiInDevices(dialog.inputs, ports);
    // The last number is a mask of percussion channels: 0x0001 makes channel 0 percussion in place
    // of channel 9.
    dialog.outputs[1].channelGroups = {TMidiChannelGroup{0, 7, 0x0001}};
    // Bit 0 belongs to the Mapper, so device 2, the new Organ at list position 3, has bit 3,
    // 0b1000.
    dialog.outputMask = GetDeviceMaskBit(2);
    dialog.inputMask = GetDeviceMaskBit(1);
    dialog.useModWheelForVelocity = true;
    return true;
  }
  bool SetUp(bool ok = true) {
    // The edits are made even when ok is false, so a cancelled run shows that they are dropped,
    // not that none were made.
    return allocator->SetupMidiDevices([&](CMidiDeviceDialog& dialog) { return ChooseNewDevices(dialog) && ok; },
                                       [&] { ++refreshes; });
  }
  void ExpectOldChoice() {
    EXPECT_EQ(allocator->GetOutputDevices().size(), 3u);
    EXPECT_EQ(allocator->GetInputDevices().size(), 1u);
    EXPECT_EQ(allocator->GetOutputMask(), 0b10u);
    EXPECT_EQ(allocator->GetInputMask(), 0b10u);
    EXPECT_TRUE(ports.enabled.empty());
  }

  CMidiDeviceDialog shown;
  int refreshes = 0;
};

TEST_F(MidiDeviceSetupTest, OkPutsTheNewChoiceInForceAndRestartsEcho) {
  ASSERT_TRUE(SetUp());
  EXPECT_EQ(shown.outputMask, 0b10u);
  EXPECT_EQ(shown.inputMask, 0b10u);
  EXPECT_EQ(shown.outputs.size(), 3u);
  EXPECT_FALSE(shown.useModWheelForVelocity);
  EXPECT_TRUE(settings.GetSettingBool(1825));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(allocator->GetOutputDevices().size(), 4u);
  EXPECT_EQ(allocator->GetOutputDevices()[3].GetName(), "Organ");
  EXPECT_EQ(allocator->GetInputDevices().size(), 2u);
  EXPECT_EQ(allocator->GetOutputMask(), 0b1000u);
  EXPECT_EQ(allocator->GetInputMask(), 0b100u);
  EXPECT_TRUE(allocator->IsPercussionChannel(1, 0));
  EXPECT_FALSE(allocator->IsPercussionChannel(1, 9));
  EXPECT_EQ(ports.enabled, std::vector<uint32_t>{0b1000u});
  // The numbers are the new masks in decimal, input 4 (0b100) and output 8 (0b1000).
  EXPECT_EQ(ports.calls, (std::vector<std::string>{"stop echo", "start echo 4 8"}));
  EXPECT_EQ(console.reopened, 1);
}

TEST_F(MidiDeviceSetupTest, EchoIsNotRestartedWhenItIsOff) {
  ASSERT_TRUE(settings.SetSettingBool(1429, false));
  ASSERT_TRUE(SetUp());
  // Echo is stopped whatever setting 1429 says; the setting decides just the restart.
  EXPECT_EQ(ports.calls, std::vector<std::string>{"stop echo"});
}

TEST_F(MidiDeviceSetupTest, AFailedEchoRestartIsReportedWithTheNewChoiceInForce) {
  ports.startEchoWorks = false;
  // False does not mean rolled back here: echo starts after the new masks are in force, so its
  // failure leaves them standing.
  EXPECT_FALSE(SetUp());
  EXPECT_EQ(allocator->GetOutputMask(), 0b1000u);
  EXPECT_EQ(console.reopened, 0);
}

TEST_F(MidiDeviceSetupTest, CancelChangesNothing) {
  EXPECT_FALSE(SetUp(false));
  ExpectOldChoice();
  EXPECT_FALSE(settings.GetSettingBool(1825));
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(ports.calls.empty());
}

TEST_F(MidiDeviceSetupTest, WhenEchoCannotBeStoppedTheOldListsAndMasksStay) {
  ports.stopEchoWorks = false;
  EXPECT_FALSE(SetUp());
  ExpectOldChoice();
  // The dialog had moved percussion to channel 0, so channel 9 shows that the channel groups were
  // not taken over either.
  EXPECT_TRUE(allocator->IsPercussionChannel(1, 9));
}

TEST_F(MidiDeviceSetupTest, WithoutAPlaybackWindowTheOldListsAndMasksStay) {
  engine.windowCanBeCreated = false;
  EXPECT_FALSE(SetUp());
  ExpectOldChoice();
  // The window is needed before echo is touched, so not even a stop is recorded.
  EXPECT_TRUE(ports.calls.empty());
}

TEST_F(MidiDeviceSetupTest, TheDialogsListsAndMasksAreCheckedAgainstEachOther) {
  // Mask bits of devices the list lacks are dropped; with none left the Mapper plays.
  ASSERT_TRUE(allocator->SetupMidiDevices(
      [](CMidiDeviceDialog& dialog) {
        // Three outputs use bits 0 to 2, so bits 28 to 31 all fall away. Of the input bits 1 and
        // 2, the single input keeps bit 1.
        dialog.outputMask = 0xF0000000u;
        dialog.inputMask = 0xF0000006u;
        return true;
      },
      {}));
  EXPECT_EQ(allocator->GetOutputMask(), 1u);
  EXPECT_EQ(allocator->GetInputMask(), 0b10u);

  // A list whose positions do not match its ids, or one too long for the
  // masks, is refused.
  const auto refused = [&](const std::function<void(CMidiDeviceDialog&)>& damage) {
    return !allocator->SetupMidiDevices(
        [&](CMidiDeviceDialog& dialog) {
          damage(dialog);
          return true;
        },
        {});
  };
  // Without the Mapper at the front, each remaining device sits one position too low for its id.
  EXPECT_TRUE(refused([](CMidiDeviceDialog& d) { d.outputs.erase(d.outputs.begin()); }));
  EXPECT_TRUE(refused([](CMidiDeviceDialog& d) { d.outputs.clear(); }));
  // 33 entries are one more than a 32-bit mask has bits.
  EXPECT_TRUE(refused([](CMidiDeviceDialog& d) { d.outputs.resize(33, TMidiOutDevice(5)); }));
  EXPECT_TRUE(refused([](CMidiDeviceDialog& d) { d.inputs.push_back(d.inputs.front()); }));
  EXPECT_EQ(allocator->GetOutputDevices().size(), 3u);
  EXPECT_EQ(allocator->GetInputDevices().size(), 1u);
}

TEST_F(MidiDeviceSetupTest, InstrumentSettingsTakeOverTheChannelGroupsOnOk) {
  // 0x0201 has bits 0 and 9 set, so both channels become percussion.
  TMidiChannelGroup drums{2, 8, 0x0201};
  EXPECT_FALSE(allocator->EditInstrumentSettings([&](std::vector<TMidiOutDevice>& devices) {
    devices[1].channelGroups = {drums};
    return false;
  }));
  EXPECT_FALSE(allocator->IsPercussionChannel(1, 0));
  EXPECT_TRUE(allocator->EditInstrumentSettings([&](std::vector<TMidiOutDevice>& devices) {
    EXPECT_EQ(devices.size(), 3u);
    devices[1].channelGroups = {drums};
    devices.emplace_back(7);  // beyond the list: ignored
    return true;
  }));
  EXPECT_TRUE(allocator->IsPercussionChannel(1, 0));
  EXPECT_TRUE(allocator->IsPercussionChannel(1, 9));
  EXPECT_FALSE(allocator->IsPercussionChannel(2, 0));
}



// The built-in synthesiser's sound output is kept by name: the allocator of
// the next start takes it, and a new choice reopens the outputs on it.
TEST_F(MidiDeviceSetupTest, TheSoundOutputChosenIsKeptAndTheOutputsOpenAgainOnIt) {
  ASSERT_TRUE(registry.WriteString(kMidiDevicesSection, kSoundOutputValue, "ALSA: default"));
  // Cleared after the registry is written, so the name checked below can come just from the new
  // allocator reading the registry.
  SetPreferredSoundOutput("");
  Allocator({"Synth"}, "Synth\n");
  EXPECT_EQ(GetPreferredSoundOutput(), "ALSA: default");
  ports.enabled.clear();
  ASSERT_TRUE(allocator->SetupMidiDevices(
      [](CMidiDeviceDialog& dialog) {
        EXPECT_EQ(dialog.soundOutput, "ALSA: default");
        dialog.soundOutput = "PulseAudio: Null Output";
        return true;
      },
      {}));
  EXPECT_EQ(GetPreferredSoundOutput(), "PulseAudio: Null Output");
  // Closed first: an output already open would play on where it was.
  EXPECT_EQ(ports.enabled, (std::vector<uint32_t>{0u, allocator->GetOutputMask()}));
  // The same choice again leaves the outputs open.
  ports.enabled.clear();
  ASSERT_TRUE(allocator->SetupMidiDevices([](CMidiDeviceDialog&) { return true; }, {}));
  EXPECT_EQ(ports.enabled, std::vector<uint32_t>{allocator->GetOutputMask()});
  // The preferred output is kept outside the fixture, so it is reset for the tests that follow.
  SetPreferredSoundOutput("");
}

}  // namespace
