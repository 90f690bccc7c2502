/*
 * Pins the timing, queueing and mixing of the player engine. A timer tick compares the stepped
 * clock with the last request and, when a block is due, hands it to a render thread, which takes
 * the waiting messages, runs the instruments and sends the mix to the wave output. Tests move the
 * clock by hand and wait for the thread after a tick, so results do not depend on real time. What
 * came out is read from the events an instrument recorded, from the engine's sample position, or
 * from the WAV file after the host is closed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "playback/vst/LevelKeeper.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "VstTestSupport.h"

namespace {

constexpr uint32_t kPlayerEngineNoteOn = 0x644590;  // A4, velocity 100, channel 1

class PlayerEngine : public ::testing::Test {
 protected:
  void Open(int instruments = 1) {
    host = std::make_unique<CTestHost>(instruments, std::make_unique<CWavFileWaveOutput>(TestWavPath("engine.wav")),
                                       clock);
    ASSERT_TRUE(host->Open());
    ASSERT_TRUE(engine().StartTimer());
  }

  CPlayerEngine& engine() { return host->GetEngine(); }

  // Moves the clock on, ticks once and waits for the block to be rendered.
  void TickAfter(uint32_t ms) {
    clock->Advance(ms);
    engine().GetTimer().Tick();
    // Without this wait a test would read the position while the block is still being rendered,
    // and the next tick could be dropped.
    host->WaitIdle();
  }

  std::shared_ptr<CSteppedEngineClock> clock = std::make_shared<CSteppedEngineClock>();
  std::unique_ptr<CTestHost> host;
};

}  // namespace

TEST_F(PlayerEngine, TenWaveBuffersGiveATwentyMillisecondPeriodAndBlocksOf882Frames) {
  Open();
  EXPECT_EQ(engine().GetTimer().GetPeriod(), 20u);
  EXPECT_EQ(engine().GetTimer().GetInterval(), 2u);
  TickAfter(21);
  EXPECT_EQ(engine().GetTimeInfo()->samplePos, 882.0);
}

TEST_F(PlayerEngine, ABlockIsRenderedOnlyWhenMoreThanAPeriodHasPassed) {
  Open();
  TickAfter(19);
  EXPECT_EQ(engine().GetTimeInfo()->samplePos, 0.0);
  // Nothing is carried while no block is due: the 19 ms stay counted from the last request. Two
  // more make 21, and the one beyond the period of 20 becomes the carry.
  EXPECT_EQ(engine().GetTimer().GetCarry(), 0u);
  TickAfter(2);  // 21 ms after the last request
  EXPECT_EQ(engine().GetTimeInfo()->samplePos, 882.0);
  EXPECT_EQ(engine().GetTimer().GetCarry(), 1u);
}

TEST_F(PlayerEngine, AfterKBlocksTheSamplePositionIs882K) {
  Open();
  for (int k = 1; k <= 5; ++k) {
    TickAfter(21);
    EXPECT_EQ(engine().GetTimeInfo()->samplePos, 882.0 * k);
  }
  // The musical position is still that of the last block's start, four blocks in, while samplePos
  // has moved past its end. 882 * 4 / 44100 is 0.08 s, at two quarter notes a second 0.16.
  EXPECT_DOUBLE_EQ(engine().GetTimeInfo()->ppqPos, 882.0 * 4 / 44100 * 2);
}

TEST_F(PlayerEngine, ATickWhileABlockRendersIsDropped) {
  Open();
  // The first promise tells the test that the render thread is inside the instrument; the second
  // holds it there until the next tick has been made.
  std::promise<void> entered, release;
  std::shared_future<void> go = release.get_future().share();
  bool first = true;
  host->Instrument(0).during = [&] {
    // A promise can be set once, so a later block must pass straight through.
    if (!std::exchange(first, false)) return;
    entered.set_value();
    go.wait();
  };
  clock->Advance(21);
  engine().GetTimer().Tick();
  entered.get_future().wait();
  clock->Advance(21);
  engine().GetTimer().Tick();  // dropped: the thread is busy
  release.set_value();
  host->WaitIdle();
  // The second 21 ms were not made up for: one block, although 42 ms passed.
  EXPECT_EQ(engine().GetTimeInfo()->samplePos, 882.0);
  EXPECT_EQ(host->Instrument(0).Blocks().size(), 1u);
}

TEST_F(PlayerEngine, TheThousandAndFirstWaitingMessageIsRefused) {
  Open();
  for (int k = 0; k < 1000; ++k) ASSERT_TRUE(engine().Push(kPlayerEngineNoteOn)) << k;
  EXPECT_FALSE(engine().Push(kPlayerEngineNoteOn));
  TickAfter(21);
  EXPECT_EQ(engine().CountQueuedMessages(), 0u);
  EXPECT_EQ(host->Instrument(0).Blocks().at(0).size(), 1000u);
}

TEST_F(PlayerEngine, AMessagePushedWhileABlockRendersSoundsInTheNext) {
  Open();
  bool first = true;
  host->Instrument(0).during = [&] {
    // Runs on the render thread in the middle of a block. That block's messages are already taken,
    // so this one waits; channel 2 tells it apart from the first note.
    if (std::exchange(first, false)) engine().Push(0x3C91);
  };
  ASSERT_TRUE(engine().Push(kPlayerEngineNoteOn));
  TickAfter(21);
  TickAfter(21);
  const auto blocks = host->Instrument(0).Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(blocks[0].size(), 1u);
  EXPECT_EQ(static_cast<unsigned char>(blocks[0][0].midiData[0]), 0x90);
  ASSERT_EQ(blocks[1].size(), 1u);
  EXPECT_EQ(static_cast<unsigned char>(blocks[1][0].midiData[0]), 0x91);
  EXPECT_EQ(static_cast<unsigned char>(blocks[1][0].midiData[1]), 0x3C);
}

TEST_F(PlayerEngine, EventsStartAtTheirFrameOffsetInsideTheBlock) {
  Open();
  // Messages stamped 25 ms and 5 ms before, at, 5 ms after and 150 ms after
  // the block's stamp: those before it sound a block later at their time.
  const uint32_t stamp = clock->Now() + 25;
  // The steps add up to 0, 20, 25, 30 and 175 ms, which against the stamp at 25 gives -25, -5, 0,
  // 5 and 150.
  for (uint32_t step : {0u, 20u, 5u, 5u, 145u}) {
    clock->Advance(step);
    ASSERT_TRUE(engine().Push(kPlayerEngineNoteOn));
  }
  engine().Render(engine().GetInputTable(), 882, 2, stamp);
  const auto blocks = host->Instrument(0).Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  std::vector<int32_t> offsets;
  for (const TVstMidiEvent& event : blocks[0]) {
    offsets.push_back(event.deltaFrames);
    EXPECT_EQ(event.type, kVstMidiType);
    EXPECT_EQ(event.byteSize, 32);
    EXPECT_EQ(event.flags, kVstMidiEventIsRealtime);
  }
  // Early messages are moved on by one block of 20 ms: -5 lands at 15 ms, frame 662, and -25 is
  // still early at -5, so it is held at 0. 5 ms is 220 frames, truncated from 220.5, and 150 ms is
  // held at the last frame, 881. The events keep the order they were pushed in, not that of their
  // offsets.
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 882 - 220, 0, 220, 881}));
}

TEST_F(PlayerEngine, AChainOfTwoIsScaledAndOneIsNot) {
  constexpr float kSteadyLevel = 0.2f;
  for (int instruments : {1, 2}) {
    const std::string path = TestWavPath("chain" + std::to_string(instruments) + ".wav");
    host = std::make_unique<CTestHost>(instruments, std::make_unique<CWavFileWaveOutput>(path), clock);
    ASSERT_TRUE(host->Open());
    // A level the output keeps as it is (-14 dBFS); scaled by the chain of
    // two it falls 3 dB, under the floor, which lifts it back to the floor.
    for (int k = 0; k < instruments; ++k) host->Instrument(k).level = kSteadyLevel;
    ASSERT_TRUE(engine().StartTimer());
    TickAfter(21);
    ASSERT_TRUE(host->Close());
    // The host is gone before the file is read and before the next round makes another.
    host.reset();
    const TWavFile wav = ReadWav(path);
    ASSERT_EQ(wav.samples.size(), 882u * 2);
    // Each of two instruments counts by the square root of one half, and their sum is 0.14 instead
    // of 0.2.
    const float scaled = (instruments == 2 ? std::sqrt(0.5f) : 1.0f) * kSteadyLevel;
    const float lift = instruments == 2 ? static_cast<float>(CLevelKeeper::kFloorLevel / scaled) : 1.0f;
    EXPECT_EQ(wav.samples[0], CVstOutWaveDevice::ToSample(lift * scaled)) << instruments;
    // Index 1763 is the last sample of the block, 882 * 2 - 1, so the gain is the same at both
    // ends.
    EXPECT_EQ(wav.samples[1763], CVstOutWaveDevice::ToSample(lift * scaled)) << instruments;
  }
}

TEST_F(PlayerEngine, AnOverloudChainComesOutAtTheTopLevelWithoutClipping) {
  // Two instruments of level 2 make a steady sound of 1.41 after the chain's
  // scaling, past full scale; it comes out at the top level, which is under
  // the ceiling.
  const std::string path = TestWavPath("loud.wav");
  host = std::make_unique<CTestHost>(2, std::make_unique<CWavFileWaveOutput>(path), clock);
  ASSERT_TRUE(host->Open());
  for (int k = 0; k < 2; ++k) host->Instrument(k).level = 2.0f;
  ASSERT_TRUE(engine().StartTimer());
  TickAfter(21);
  TickAfter(21);
  ASSERT_TRUE(host->Close());
  host.reset();
  const TWavFile wav = ReadWav(path);
  ASSERT_EQ(wav.samples.size(), 882u * 2 * 2);
  const float scaled = std::sqrt(0.5f) * 2.0f;
  // Divides and multiplies as a gain applied to the sound would, so that float rounding does not
  // upset the exact comparison. The two blocks must match from the first sample on, which leaves
  // no room for a gain that fades in.
  const int16_t top = CVstOutWaveDevice::ToSample(static_cast<float>(CLevelKeeper::kTopLevel / scaled) * scaled);
  for (size_t i = 0; i < wav.samples.size(); ++i) ASSERT_EQ(wav.samples[i], top) << i;
}

TEST_F(PlayerEngine, NothingRendersOnceTheTimerIsStoppedAndCloseEndsTheThread) {
  Open();
  ASSERT_TRUE(engine().StopTimer());
  // 50 ms is well over a period, so a running timer would have rendered a block here.
  clock->Advance(50);
  engine().GetTimer().Tick();
  host->WaitIdle();
  EXPECT_EQ(engine().GetTimeInfo()->samplePos, 0.0);
  EXPECT_TRUE(host->Close());
  EXPECT_FALSE(engine().GetThread().IsStarted());
  EXPECT_TRUE(host->GetPlugins().empty());
}
