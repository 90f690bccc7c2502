/*
 * Checks that the global engine accessors follow the engine's lifetime: null before one exists,
 * served while it lives, null again after its destructor.
 */
#include <gtest/gtest.h>

#include "playback/RecordingPlaybackEngine.h"

namespace {

TEST(MidiPlaybackEngine, WithoutAnEngineThereIsNoWindowNoAllocatorAndNoOutput) {
  ASSERT_EQ(GetMidiPlaybackEngine(), nullptr);
  EXPECT_EQ(GetMidiPlayback(true), nullptr);
  EXPECT_EQ(GetMidiChannelAllocator(), nullptr);
  // With no engine the message is dropped; returning at all is the check.
  MidiMessage(0x81000000u, 0);
}

TEST(MidiPlaybackEngine, InstalledEngineServesUntilItGoes) {
  {
    CRecordingPlaybackEngine engine;
    EXPECT_EQ(GetMidiPlaybackEngine(), &engine);
    EXPECT_EQ(GetMidiPlayback(false), nullptr);
    EXPECT_NE(GetMidiPlayback(true), nullptr);
    MidiMessage(0x82000000u, 1);
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0], (TSentWord{false, 0x82000000u, 1}));
  }
  EXPECT_EQ(GetMidiPlaybackEngine(), nullptr);
}

TEST(MidiChannelAllocator, FirstDeviceIsTheLowestEnabledOne) {
  CRecordingChannelAllocator allocator;
  // The result is the position of the lowest set bit: 0b10100 gives 2, and an empty mask gives -1.
  for (auto [mask, first] : {std::pair{0u, -1}, {1u, 0}, {0b10100u, 2}, {0x80000000u, 31}}) {
    allocator.deviceMask = mask;
    EXPECT_EQ(allocator.FirstDevice(), first) << mask;
  }
}

}  // namespace
