/*
 * Follows sound through the wave output device, from float samples to queued 16-bit buffers. Most
 * device tests put it on an output that logs each write and never reports a buffer played, so used
 * buffers stay queued and can be counted. The last test uses the WAV file output, which does give
 * buffers back, and checks the file read afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "playback/vst/VstOutWaveDevice.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "playback/vst/WaveCaptureSink.h"
#include "VstTestSupport.h"

namespace {

// Two channels of 16 bits make 4 bytes a frame, so blockAlign is 4 and a second takes 176400
// bytes; these figures have to change together.
TWaveFormat PlayerFormat() {
  TWaveFormat format;
  format.formatTag = kWaveFormatPcm;
  format.channels = 2;
  format.samplesPerSec = 44100;
  format.avgBytesPerSec = 44100 * 4;
  format.blockAlign = 4;
  format.bitsPerSample = 16;
  return format;
}

class VstOutWaveDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(device.Open(PlayerFormat(), kWaveMapper, nullptr, 0, kWaveCallbackFunction));
  }

  std::shared_ptr<CHoldingWaveOutput::TLog> log = std::make_shared<CHoldingWaveOutput::TLog>();
  CVstOutWaveDevice device{std::make_unique<CHoldingWaveOutput>(log)};
};

// The index counts samples, not frames: frame n has its left at 2n and its right at 2n + 1. The
// low byte comes first, and the unsigned casts keep its sign from spreading over the high one; FF
// 7F gives 32767.
int16_t SampleAt(const std::vector<char>& buffer, size_t index) {
  return static_cast<int16_t>(static_cast<unsigned char>(buffer[2 * index]) |
                              static_cast<unsigned char>(buffer[2 * index + 1]) << 8);
}

}  // namespace

TEST(WaveSample, FloatsBecomeSixteenBitClampedToTheRange) {
  // The halves show the two scales and the cut towards zero: 0.5 * 32767 = 16383.5 becomes 16383,
  // while -0.5 * 32768 is exactly -16384.
  const struct {
    float in;
    int16_t out;
  } cases[] = {{1.0f, 32767}, {-1.0f, -32768}, {0.5f, 16383}, {-0.5f, -16384},
               {0.0f, 0},     {1.5f, 32767},   {-2.0f, -32768}};
  for (const auto& c : cases) EXPECT_EQ(CVstOutWaveDevice::ToSample(c.in), c.out) << c.in;
}

TEST(WaveSample, PlayerFormatHasTwentyMillisecondBuffers) {
  EXPECT_EQ(CVstOutWaveDevice::BufferBytes(PlayerFormat()), 3528u);
  EXPECT_EQ(CVstOutWaveDevice::ChunkFrames(PlayerFormat()), 882u);
}

TEST_F(VstOutWaveDevice, BlocksFillWholeBuffersInChunksOfEightHundredEightyTwoFrames) {
  const struct {
    uint32_t frames;
    std::vector<size_t> bytes;
  } cases[] = {{882, {3528}}, {4410, {3528, 3528, 3528, 3528, 3528}}, {883, {3528, 4}}};
  for (const auto& c : cases) {
    log->written.clear();
    // A new device for each case, because buffers never come back from this output and the queue
    // count would add up.
    CVstOutWaveDevice fresh{std::make_unique<CHoldingWaveOutput>(log)};
    ASSERT_TRUE(fresh.Open(PlayerFormat(), kWaveMapper, nullptr, 0, kWaveCallbackFunction));
    std::vector<float> left(c.frames, 0.25f), right(c.frames, -0.25f);
    left.back() = 1.0f;
    EXPECT_TRUE(fresh.WriteBlock(left.data(), right.data(), c.frames));
    std::vector<size_t> sizes;
    for (const auto& buffer : log->written) sizes.push_back(buffer.size());
    // 883 frames give one full chunk of 882 and a short buffer of one frame, 4 bytes, with no
    // padding.
    EXPECT_EQ(sizes, c.bytes) << c.frames;
    EXPECT_EQ(fresh.CountQueued(), static_cast<int>(c.bytes.size()));
    const std::vector<char>& lastBuffer = log->written.back();
    const size_t frames = lastBuffer.size() / 4;
    EXPECT_EQ(SampleAt(lastBuffer, 2 * frames - 2), 32767);    // the block's last left sample
    EXPECT_EQ(SampleAt(lastBuffer, 2 * frames - 1), -8192);    // and its right one
    EXPECT_EQ(SampleAt(log->written.front(), 0), 8191);
  }
}

TEST_F(VstOutWaveDevice, WithEveryBufferInUseABlockIsRefusedAndNothingWritten) {
  std::vector<float> left(8820, 0.1f), right(8820, 0.1f);
  EXPECT_TRUE(device.WriteBlock(left.data(), right.data(), 8820));
  EXPECT_EQ(device.CountQueued(), 10);
  log->written.clear();
  EXPECT_FALSE(device.WriteBlock(left.data(), right.data(), 882));
  EXPECT_TRUE(log->written.empty());
}

TEST_F(VstOutWaveDevice, BlockStartingWithSilenceIsNotCaptured) {
  auto* sink = new CWaveCaptureSink;
  device.AttachCaptureSink(sink);
  EXPECT_EQ(sink->CountFree(), 100u);
  std::vector<float> left(882, 0.5f), right(882, 0.5f);
  // One zero at the head of the left channel is enough to keep the block out, although the right
  // one starts at 0.5.
  left[0] = 0.0f;
  ASSERT_TRUE(device.WriteBlock(left.data(), right.data(), 882));
  EXPECT_TRUE(sink->TakeFilled().empty());
  left[0] = 0.5f;
  ASSERT_TRUE(device.WriteBlock(left.data(), right.data(), 882));
  const auto filled = sink->TakeFilled();
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled.front().length, 3528u);
  // Detaching stops the sink but does not delete it, so the test still owns it and frees it after
  // the device has let go.
  device.AttachCaptureSink(nullptr);
  EXPECT_TRUE(sink->IsStopped());
  delete sink;
}

TEST(OutWaveDevice, OnlyCallbackFunctionNotificationOpens) {
  auto log = std::make_shared<CHoldingWaveOutput::TLog>();
  CVstOutWaveDevice device{std::make_unique<CHoldingWaveOutput>(log)};
  for (uint32_t flags : {0x00000u, 0x10000u, 0x50000u}) {
    EXPECT_FALSE(device.Open(PlayerFormat(), kWaveMapper, nullptr, 0, flags)) << flags;
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.GetFormat(), nullptr);
    EXPECT_EQ(device.GetBufferCount(), 0);
  }
}

TEST(WavFileWaveOutput, BuffersAreWrittenInOrderAndComeBackPlayed) {
  const std::string path = TestWavPath("out.wav");
  {
    CVstOutWaveDevice device{std::make_unique<CWavFileWaveOutput>(path)};
    ASSERT_TRUE(device.Open(PlayerFormat(), kWaveMapper, nullptr, 0, kWaveCallbackFunction));
    // Twenty buffers' worth through ten buffers as fast as they come: the
    // writer waits for each to come back played and loses none.
    for (int block = 0; block < 20; ++block) {
      // Each block has its own level, so a lost or swapped block would show; the highest, 19/32,
      // stays clear of the clamp.
      std::vector<float> left(882, block / 32.0f), right(882, -block / 32.0f);
      ASSERT_TRUE(device.WriteBlock(left.data(), right.data(), 882)) << block;
    }
    EXPECT_TRUE(device.Close());
    EXPECT_EQ(device.CountQueued(), 0);
  }
  const TWavFile wav = ReadWav(path);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.rate, 44100u);
  // A fatal check, because the loop below indexes the samples without looking at the size.
  ASSERT_EQ(wav.samples.size(), 20u * 882 * 2);
  for (int block = 0; block < 20; ++block) {
    EXPECT_EQ(wav.samples[size_t(block) * 882 * 2], CVstOutWaveDevice::ToSample(block / 32.0f));
    EXPECT_EQ(wav.samples[size_t(block) * 882 * 2 + 1], CVstOutWaveDevice::ToSample(-block / 32.0f));
  }
}
