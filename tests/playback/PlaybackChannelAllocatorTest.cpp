/*
 * Checks how instruments are given MIDI ports and channels, and what is sent to the devices when
 * they are placed, moved or changed. A test builds an allocator from a list of output devices and
 * the stored choice, adds instruments to the document, and registers them one by one or through
 * the whole model. Registration fills a slot for the port and channel, which several instruments
 * can share, and the slot is freed when the last of them is unregistered. The results are read
 * from the instruments, the slots, and the messages that the fixture's ports, engine and console
 * collect.
 */
#include <gtest/gtest.h>

#include "midi/MidiMessages.h"
#include "playback/ChannelAllocatorFixture.h"

namespace {

using ChannelAllocatorTest = ChannelAllocatorFixture;

TEST_F(ChannelAllocatorTest, StartsWithTheStoredChoiceAndHandsTheOutputMaskToTheLibrary) {
  struct TCase {
    const char* what;
    std::vector<std::string> outputs;
    std::string stored;
    uint32_t mask;
  };
  // Bit 0 stands for the mapper, device 0, and bit k for the k-th listed name. Choosing Synth and
  // Piano sets bits 1 and 2, hence 0b110. With no usable name stored the mask falls back to bit 0,
  // unless the built-in player is listed: as second name it gives 0b100.
  const TCase cases[] = {
      {"no names, no built-in player", {"Synth"}, "", 1u},
      {"names that match nothing", {"Synth"}, "Gone\n", 1u},
      {"built-in player listed, nothing stored", {"Synth", "VST plugins"}, "", 0b100u},
      {"names chosen", {"Synth", "Piano"}, "Synth\nPiano\n", 0b110u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The ports object serves all cases, so without this the masks of earlier cases would still be
    // in the list, which must hold exactly one.
    ports.enabled.clear();
    CPlaybackChannelAllocator& a = Allocator(c.outputs, c.stored);
    EXPECT_EQ(a.GetOutputMask(), c.mask);
    EXPECT_EQ(ports.enabled, std::vector<uint32_t>{c.mask});
    // The list is one longer than the names because device 0 is in it too.
    EXPECT_EQ(a.GetOutputDevices().size(), c.outputs.size() + 1);
  }
  // Inputs have no such fallback: with none listed the mask is 0, and a listed one sets bit 1.
  EXPECT_EQ(Allocator({"Synth"}).GetInputMask(), 0u);
  EXPECT_EQ(Allocator({"Synth"}, "", {"Keys"}).GetInputMask(), 0b10u);
}

TEST_F(ChannelAllocatorTest, FirstOutputDeviceAndVolumesFollowTheMask) {
  CPlaybackChannelAllocator& a = Allocator({"Synth", "Piano"}, "Piano\n");
  EXPECT_EQ(a.GetFirstOutputDevice(), 2);
  a.SendDeviceVolumes();
  // One message goes to each device, the mapper included, with the top byte counting up from 0x83.
  // Devices 0 and 1 are outside the mask and get 0xFFFF in the low word; the chosen device 2 gets
  // 0x64, which is 100.
  const std::vector<std::pair<uint32_t, uint32_t>> expected{{0x8302FFFFu, 0}, {0x8402FFFFu, 0}, {0x85020064u, 0}};
  EXPECT_EQ(ports.messages, expected);
}

TEST_F(ChannelAllocatorTest, ARegistrationCountsAndOnlyTheLastUnregisterFreesTheSlot) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* flute = Used(0, 0, 73);
  ASSERT_TRUE(a.RegisterInstrument(flute));
  // Registering again succeeds and raises the count, so one unregister below must leave the slot
  // as it is.
  ASSERT_TRUE(a.RegisterInstrument(flute));
  EXPECT_EQ(flute->GetChannel(), 0);
  EXPECT_EQ(Slot(0, 0).program, 73);
  a.UnregisterInstrument(flute);
  EXPECT_TRUE(a.IsRegistered(flute));
  EXPECT_EQ(Slot(0, 0).program, 73);
  a.UnregisterInstrument(flute);
  EXPECT_FALSE(a.IsRegistered(flute));
  // 0xFF is the program of a free slot. It lies above the MIDI programs 0 to 127 and so can't be
  // mistaken for one.
  EXPECT_EQ(Slot(0, 0).program, 0xFF);
  // One unregister more than there were registrations has to be accepted, and null counts as not
  // registered.
  a.UnregisterInstrument(flute);
  EXPECT_FALSE(a.IsRegistered(nullptr));
}

TEST_F(ChannelAllocatorTest, PlacingSendsTheSetUpAndFillsTheSlot) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* organ = Used(0, 0, 19);
  // Pan and volume are set before registering, because placing copies them into the slot and sends
  // the set-up.
  organ->SetPan(30);
  organ->SetVolume(90);
  ASSERT_TRUE(a.RegisterInstrument(organ));
  const TMidiChannelSlot& slot = Slot(0, 0);
  EXPECT_EQ(slot.program, 19);
  EXPECT_EQ(slot.pan, 30);
  EXPECT_EQ(slot.volume, 90);
  EXPECT_TRUE(Sent(PackShortMessage(kMidiStatusControl, 0, kControllerResetAll, 0, 0)));
  EXPECT_TRUE(Sent(PackShortMessage(kMidiStatusProgram, 0, 19, 0, 0)));
  EXPECT_TRUE(Sent(PackShortMessage(kMidiStatusControl, 0, kControllerVolume, 90, 0)));
}

TEST_F(ChannelAllocatorTest, TwoInstrumentsShareASlotUntilBothAreGone) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* first = Used(0, 4, 10);
  CMidiInstrument* second = Used(0, 4, 10);
  ASSERT_TRUE(a.RegisterMidi(doc.GetMidi()));
  EXPECT_EQ(a.GetInstrumentsOn(0, 4), (std::vector<CMidiInstrument*>{first, second}));
  a.UnregisterInstrument(first);
  // The slot keeps its program while the second instrument is still on it.
  EXPECT_EQ(Slot(0, 4).program, 10);
  EXPECT_EQ(a.GetInstrumentsOn(0, 4), std::vector<CMidiInstrument*>{second});
  // The first instrument is already out when the whole model is unregistered; the second one's
  // leaving is what frees the slot.
  a.UnregisterMidi(doc.GetMidi());
  EXPECT_EQ(Slot(0, 4).program, 0xFF);
  EXPECT_FALSE(a.IsRegistered(second));
}

TEST_F(ChannelAllocatorTest, RegisteringSearchesAFreeChannelOfTheKindOnEnabledDevices) {
  CPlaybackChannelAllocator& a = Allocator({"Synth", "Piano"}, "Piano\n");
  CMidiInstrument* drums = Used(0, 0);
  drums->SetPercussion(1);
  // The drums ask for port 0, which is not chosen. They end up on Piano, device 2, on channel 9,
  // the percussion channel when counting from 0.
  ASSERT_TRUE(a.RegisterInstrument(drums));
  EXPECT_EQ(drums->GetPort(), 2);
  EXPECT_EQ(drums->GetChannel(), 9);
  std::vector<CMidiInstrument*> melodic;
  // Fifteen melodic instruments fill the channels of device 2 in order with 9 left out: k = 8 gets
  // channel 8, k = 9 gets 10 and k = 14 gets 15.
  for (int k = 0; k < 15; ++k) {
    melodic.push_back(Used(0, 0, k));
    ASSERT_TRUE(a.RegisterInstrument(melodic.back()));
  }
  EXPECT_EQ(melodic[8]->GetChannel(), 8);
  EXPECT_EQ(melodic[9]->GetChannel(), 10);
  EXPECT_EQ(melodic[14]->GetChannel(), 15);
  // No free channel left: port 0, channel 0, shared.
  CMidiInstrument* extra = Used(2, 5, 99);
  ASSERT_TRUE(a.RegisterInstrument(extra));
  EXPECT_EQ(extra->GetPort(), 0);
  EXPECT_EQ(extra->GetChannel(), 0);
}

TEST_F(ChannelAllocatorTest, ThePortOfAnInstrumentIsCheckedAgainstTheList) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  // One listed name makes ports 0 and 1, so 7 and -2 both lie outside the list. Registering must
  // bring both instruments to a valid position.
  CMidiInstrument* stray = Used(7, 3, 5);
  CMidiInstrument* native = Used(-2, 1, 6);
  native->SetNativePlayerFlag(1);
  EXPECT_TRUE(a.RegisterMidi(doc.GetMidi()));
  EXPECT_TRUE(a.IsRegistered(stray));
  EXPECT_TRUE(a.IsValidPosition(stray->GetPort(), stray->GetChannel()));
  EXPECT_TRUE(a.IsValidPosition(native->GetPort(), native->GetChannel()));
  // A port past the list or a channel past 15 gives null, so callers have to test the result.
  // Channel 9 of an unknown port is not a percussion channel either.
  EXPECT_EQ(a.GetChannelRecord(7, 3), nullptr);
  EXPECT_EQ(a.GetChannelRecord(0, 16), nullptr);
  EXPECT_FALSE(a.IsPercussionChannel(7, 9));
}

// A score's instruments keep the channel they were saved with only where it
// sounds: on a chosen device, and on a channel of their kind.
TEST_F(ChannelAllocatorTest, ASavedChannelIsKeptOnlyWhereItSounds) {
  CPlaybackChannelAllocator& a = Allocator({"Synth", "Other"}, "Synth\n");
  // The expected channels depend on all cases being registered together. The first instrument
  // keeps channel 2, and the three melodic ones that must move take the lowest free channels in
  // turn: 0, 1 and then 3, as 2 is taken. The drums go to 9.
  const struct {
    int port, channel;
    bool percussion;
    int wantPort, wantChannel;
  } cases[] = {
      {1, 2, false, 1, 2},  // kept
      {2, 3, false, 1, 0},  // a device not chosen
      {0, 4, false, 1, 1},  // the mapper, not chosen either
      {1, 9, false, 1, 3},  // a melodic instrument on the drum channel
      {1, 5, true, 1, 9},   // drums on a melodic channel
  };
  std::vector<CMidiInstrument*> made;
  for (const auto& c : cases) {
    made.push_back(Used(c.port, c.channel));
    made.back()->SetPercussion(c.percussion ? 1 : 0);
    // Cleared last, after the setters, so that each instrument enters registration without a dirty
    // mark.
    made.back()->SetDirty(false);
  }
  ASSERT_TRUE(a.RegisterMidi(doc.GetMidi()));
  for (size_t k = 0; k < made.size(); ++k) {
    EXPECT_EQ(made[k]->GetPort(), cases[k].wantPort) << k;
    EXPECT_EQ(made[k]->GetChannel(), cases[k].wantChannel) << k;
  }
}

TEST_F(ChannelAllocatorTest, MovingARegisteredInstrumentToThePercussionChannel) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"}, "Synth\n");
  CMidiInstrument* kit = Used(1, 0, 0);
  ASSERT_TRUE(a.RegisterMidi(doc.GetMidi()));
  // Forgets the set-up sent by registering, so that the messages checked below come from the move.
  engine.sent.clear();
  ASSERT_TRUE(a.MoveInstrument(kit, 1, 9));
  EXPECT_EQ(ports.messages, (std::vector<std::pair<uint32_t, uint32_t>>{{0x9C010019u, 0}}));
  // The old channel is silenced, since notes still sounding there would have no instrument left to
  // end them, and the new channel is reset.
  EXPECT_TRUE(Sent(PackShortMessage(kMidiStatusControl, 0, kControllerAllNotesOff, 0, 1)));
  EXPECT_TRUE(Sent(PackShortMessage(kMidiStatusControl, 9, kControllerResetAll, 0, 1)));
  // Nothing here set the percussion flag: it follows from the move to channel 9.
  EXPECT_TRUE(kit->IsPercussion());
  EXPECT_EQ(kit->GetPort(), 1);
  EXPECT_EQ(kit->GetChannel(), 9);
  EXPECT_EQ(a.GetInstrumentsOn(1, 9), std::vector<CMidiInstrument*>{kit});
  EXPECT_EQ(Slot(1, 0).program, 0xFF);
  EXPECT_EQ(Slot(1, 9).program, 0);
}

TEST_F(ChannelAllocatorTest, MovingOutsideTheListChangesNothing) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"}, "Synth\n");
  CMidiInstrument* piano = Used(1, 2, 0);
  ASSERT_TRUE(a.RegisterMidi(doc.GetMidi()));
  engine.sent.clear();
  // With one name listed the ports are 0 and 1, so each pair is just one step outside the range of
  // ports or channels. A refused move must leave no trace, neither in the fields nor in the
  // messages.
  for (auto [port, channel] : {std::pair{2, 0}, {-1, 0}, {1, 16}, {1, -1}}) {
    EXPECT_FALSE(a.MoveInstrument(piano, port, channel));
  }
  EXPECT_FALSE(a.MoveInstrument(nullptr, 0, 0));
  EXPECT_EQ(piano->GetPort(), 1);
  EXPECT_EQ(piano->GetChannel(), 2);
  EXPECT_TRUE(ports.messages.empty());
  EXPECT_TRUE(engine.sent.empty());
}

TEST_F(ChannelAllocatorTest, MovingAnUnregisteredInstrumentOnlySetsItsFields) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* piano = Used(0, 9, 0);
  piano->SetPercussion(1);
  ASSERT_TRUE(a.MoveInstrument(piano, 1, 3));
  // The flag follows the channel in this direction too: leaving channel 9 clears it, even for an
  // instrument that holds no slot.
  EXPECT_FALSE(piano->IsPercussion());
  EXPECT_EQ(piano->GetPort(), 1);
  EXPECT_EQ(piano->GetChannel(), 3);
  EXPECT_TRUE(ports.messages.empty());
  EXPECT_TRUE(engine.sent.empty());
}

TEST_F(ChannelAllocatorTest, ChannelSettingsReachEveryInstrumentOfTheSlotAndTellTheConsole) {
  struct TCase {
    // Each case ties a setter to the code it returns and to the slot field it writes, so one loop
    // can check all four through member pointers.
    int (CPlaybackChannelAllocator::*set)(int, CMidiInstrument*);
    int value;
    int code;
    int TMidiChannelRecord::*field;
  };
  const TCase cases[] = {
      {&CPlaybackChannelAllocator::SetChannelVolume, 70, 15, &TMidiChannelRecord::volume},
      {&CPlaybackChannelAllocator::SetChannelPan, 20, 16, &TMidiChannelRecord::pan},
      {&CPlaybackChannelAllocator::SetChannelSound, 5, 17, &TMidiChannelRecord::transposition},
      {&CPlaybackChannelAllocator::SetChannelProgram, 33, 18, &TMidiChannelRecord::program},
  };
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* first = Used(0, 2, 1);
  CMidiInstrument* second = Used(0, 2, 1);
  ASSERT_TRUE(a.RegisterMidi(doc.GetMidi()));
  for (const TCase& c : cases) {
    console.codes.clear();
    // The value is set through the first instrument alone; the loop at the end shows that the
    // second one, on the same slot, received it as well.
    EXPECT_EQ((a.*c.set)(c.value, first), c.code);
    EXPECT_EQ(Slot(0, 2).*c.field, c.value);
    EXPECT_EQ(console.codes, std::vector<int>{c.code});
  }
  for (const CMidiInstrument* instrument : {first, second}) {
    EXPECT_EQ(instrument->GetVolume(), 70);
    EXPECT_EQ(instrument->GetPan(), 20);
    EXPECT_EQ(instrument->GetTransposition(), 5);
    EXPECT_EQ(instrument->GetCurrentProgram(), 33);
  }
}

TEST_F(ChannelAllocatorTest, ChannelSettingsOfAnUnregisteredInstrumentChangeNothing) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* cello = Used(0, 12, 42);
  // A copy rather than a reference, so that a change to the slot would show in the comparison.
  const TMidiChannelSlot before = Slot(0, 12);
  // 0 means that nothing was set. The console hears nothing in that case.
  EXPECT_EQ(a.SetChannelVolume(10, cello), 0);
  EXPECT_EQ(a.SetChannelPan(10, cello), 0);
  EXPECT_EQ(a.SetChannelSound(10, cello), 0);
  EXPECT_EQ(Slot(0, 12).volume, before.volume);
  EXPECT_EQ(Slot(0, 12).pan, before.pan);
  EXPECT_EQ(Slot(0, 12).transposition, before.transposition);
  EXPECT_TRUE(console.codes.empty());
  // A program runs the assignment instead, which moves the cello to the
  // first melodic channel.
  EXPECT_EQ(a.SetChannelProgram(10, cello), 18);
  // The old channel's slot is still free: setting a program on an unregistered instrument doesn't
  // occupy it.
  EXPECT_EQ(Slot(0, 12).program, 0xFF);
  EXPECT_EQ(cello->GetChannel(), 0);
  EXPECT_EQ(console.codes, std::vector<int>{18});
}

TEST_F(ChannelAllocatorTest, ChannelColoursComeFromTheOptionsPerChannelModulo16) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  // 17 modulo 16 is 1, so both calls read the same option.
  EXPECT_EQ(a.GetChannelColor(17), 0x0000FFu);
  EXPECT_EQ(a.GetChannelColor(1), 0x0000FFu);
  ASSERT_TRUE(settings.GetPropertySet());
  EXPECT_EQ(a.GetChannelColor(2), 0u);  // option 1286 is not declared here
  // Without any settings the colour falls back to 0, just as for an undeclared option. The pointer
  // is shared by the program and therefore has to be put back below.
  SetAppSettings(nullptr);
  EXPECT_EQ(a.GetChannelColor(1), 0u);
  SetAppSettings(&settings);
}

TEST_F(ChannelAllocatorTest, AssignmentGivesEachUsedInstrumentAChannelOfItsKind) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* violin = Used(1, 5, 40);
  CMidiInstrument* idle = doc.GetInstrumentSet().CreateInstrument();
  idle->SetPort(1);
  idle->SetChannel(7);
  CMidiInstrument* drums = Used(0, 0);
  drums->SetPercussion(1);
  CMidiInstrument* native = Used(0, 0);
  native->SetNativePlayerFlag(1);
  CMidiInstrument* viola = Used(1, 5, 41);
  EXPECT_TRUE(a.AssignChannels(doc.GetMidi()));
  // Nothing is stored, so port 0 is the one enabled output. The native player's instrument stays
  // on 0/0, and violin and viola, both from 1/5, get the next channels, 1 and 2. The idle
  // instrument isn't used by the score and keeps 1/7.
  EXPECT_EQ(std::pair(violin->GetPort(), int{violin->GetChannel()}), std::pair(0, 1));
  EXPECT_EQ(std::pair(viola->GetPort(), int{viola->GetChannel()}), std::pair(0, 2));
  EXPECT_EQ(std::pair(drums->GetPort(), int{drums->GetChannel()}), std::pair(0, 9));
  EXPECT_EQ(std::pair(native->GetPort(), int{native->GetChannel()}), std::pair(0, 0));
  EXPECT_EQ(std::pair(idle->GetPort(), int{idle->GetChannel()}), std::pair(1, 7));
  // A second percussion instrument shares the one channel of its kind.
  CMidiInstrument* more = Used(1, 1);
  more->SetPercussion(1);
  EXPECT_TRUE(a.AssignChannels(doc.GetMidi()));
  EXPECT_EQ(std::pair(more->GetPort(), int{more->GetChannel()}), std::pair(0, 9));
}

TEST_F(ChannelAllocatorTest, RegisteringAModelChecksItsChannelsFirst) {
  CPlaybackChannelAllocator& a = Allocator({"Synth"});
  CMidiInstrument* oboe = Used(0, 12, 68);
  CMidiInstrument* horn = Used(0, 12, 60);
  // The mark makes registration assign channels first. Without it, two melodic instruments on one
  // channel would simply share the slot, as the test of shared slots shows.
  doc.GetInstrumentSet().MarkAllForCheck();
  ASSERT_TRUE(a.RegisterMidi(doc.GetMidi()));
  EXPECT_EQ(oboe->GetChannel(), 0);
  EXPECT_EQ(horn->GetChannel(), 1);
  EXPECT_EQ(Slot(0, 0).program, 68);
  EXPECT_EQ(Slot(0, 1).program, 60);
  // While registered, the model's channels are not reassigned.
  doc.GetInstrumentSet().MarkAllForCheck();
  EXPECT_FALSE(doc.GetMidi()->CheckInstrumentChannels());
}

}  // namespace
