// Short sounds: WAV files read with every length checked, and played as one
// buffer through the wave output, which a test output records; without a
// device nothing plays and nothing is written.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "playback/sound/WaveFile.h"
#include "playback/sound/WaveSoundPlayer.h"
#include "support/ScratchUserFolders.h"

namespace {

// The lowest byte goes first, as WAV files require: 22050 is 0x5622 and is written 22 56 00 00.
// The shift binds tighter than the mask, so each step picks one byte.
void Put32(std::vector<char>& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift & 0xff));
}
void Put16(std::vector<char>& bytes, uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xff));
  bytes.push_back(static_cast<char>(value >> 8));
}

// A WAV image: a format chunk, an odd-length chunk to skip, and the samples.
std::vector<char> WaveImage(uint16_t tag, uint16_t channels, uint16_t bits, const std::vector<char>& samples) {
  // The four zeros after RIFF hold the place of the size, which is known only once everything is
  // appended.
  std::vector<char> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Put32(bytes, 16);
  Put16(bytes, tag);
  Put16(bytes, channels);
  Put32(bytes, 22050);
  // Bytes per second: two 16-bit channels give 22050 * 2 * 16 / 8 = 88200.
  Put32(bytes, 22050u * channels * bits / 8);
  Put16(bytes, static_cast<uint16_t>(channels * bits / 8));
  Put16(bytes, bits);
  for (char c : std::string("LIST")) bytes.push_back(c);
  Put32(bytes, 3);
  // The stated length is 3, but chunks start on even offsets, so a pad byte follows. A reader that
  // skipped only three bytes would take the zero for the start of the next chunk's name.
  bytes.insert(bytes.end(), {'a', 'b', 'c', 0});
  for (char c : std::string("data")) bytes.push_back(c);
  Put32(bytes, static_cast<uint32_t>(samples.size()));
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  // The RIFF size leaves out the eight bytes of the tag and the size field itself.
  const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
  std::memcpy(bytes.data() + 4, &riff, 4);
  return bytes;
}

TEST(WaveFile, ReadsSixteenBitPcmAndRefusesWhatItCannotPlayOrWhatRunsPastTheEnd) {
  const std::vector<char> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // two stereo frames and a stray byte
  const std::optional<TWaveSound> sound = ParseWaveFile(WaveImage(1, 2, 16, samples));
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->format.channels, 2);
  EXPECT_EQ(sound->format.samplesPerSec, 22050u);
  // A stereo 16-bit frame takes four bytes, so nine bytes hold two whole frames and the ninth is
  // dropped.
  EXPECT_EQ(sound->samples, std::vector<char>(samples.begin(), samples.begin() + 8));

  std::vector<char> truncated = WaveImage(1, 2, 16, samples);
  // The data chunk still claims nine bytes with only eight left. The file is refused, although
  // those eight would make whole frames.
  truncated.resize(truncated.size() - 1);
  std::vector<char> noData = WaveImage(1, 2, 16, samples);
  // Cutting the samples and the eight bytes of chunk name and length removes the data chunk
  // entirely, as it is the last one.
  noData.resize(noData.size() - samples.size() - 8);
  // Each of the first three images departs from the accepted one in a single format field, so the
  // refusal can be laid to that field.
  const struct {
    const char* what;
    std::vector<char> bytes;
  } refused[] = {
      {"compressed", WaveImage(2, 2, 16, samples)},
      {"8-bit", WaveImage(1, 2, 8, samples)},
      {"no channels", WaveImage(1, 0, 16, samples)},
      {"a data chunk longer than the file", truncated},
      {"no data chunk", noData},
      {"not RIFF", std::vector<char>(64, 'x')},
      {"empty", {}},
  };
  for (const auto& c : refused) EXPECT_FALSE(ParseWaveFile(c.bytes)) << c.what;
}

TEST(WaveFile, TheAboutBoxChimeIsReadable) {
  const std::optional<TWaveSound> chime = ReadWaveFile(std::string(TEST_DATA_DIR) + "/../../resources/sounds/200.wav");
  ASSERT_TRUE(chime);
  EXPECT_GT(chime->samples.size(), 10000u);
  // A file that cannot be opened gives an empty result, the same answer as an unreadable image.
  EXPECT_FALSE(ReadWaveFile(std::string(TEST_DATA_DIR) + "/no-such.wav"));
}

// Remembers what was written and answers Open as told.
class CRecordingOutput : public IWaveOutput {
 public:
  // The player owns the output, so the log is held apart through a shared pointer and can still be
  // read after the player is destroyed.
  struct TLog {
    bool opens = true;
    int openCount = 0;
    int resets = 0;
    int closes = 0;
    std::vector<std::vector<char>> written;
  };
  explicit CRecordingOutput(std::shared_ptr<TLog> log) : m_log(std::move(log)) {}
  // One flag governs both the device count and Open, so a player sees no device whichever it asks.
  uint32_t GetNumDevs() override { return m_log->opens ? 1 : 0; }
  bool GetCaps(TWaveOutCaps&) override { return true; }
  bool Open(const TWaveFormat&, int32_t, TNotify notify) override {
    if (!m_log->opens) return false;
    ++m_log->openCount;
    // The notification is kept but never called, so no buffer is ever reported as finished; the
    // player has to end a sound through Reset and Close without waiting for one.
    m_notify = std::move(notify);
    return true;
  }
  bool Close() override {
    ++m_log->closes;
    return true;
  }
  bool Reset() override {
    ++m_log->resets;
    return true;
  }
  bool Write(TWaveHeader* header) override {
    // The bytes are copied, because the header and its data belong to the caller and may be gone
    // when the test looks.
    m_log->written.emplace_back(header->data, header->data + header->bufferLength);
    return true;
  }
  uint64_t GetPosition() override { return 0; }

 private:
  std::shared_ptr<TLog> m_log;
  TNotify m_notify;
};

TEST(WaveSoundPlayer, PlaysTheFileAsOneBufferAndStopsAndClosesTheDevice) {
  ScratchUserFolders scratch;
  const std::string path = (scratch.Root() / "chime.wav").string();
  const std::vector<char> image = WaveImage(1, 1, 16, {10, 20, 30, 40});
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the player reads it.
  std::ofstream(path, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));

  auto log = std::make_shared<CRecordingOutput::TLog>();
  {
    // The inner block destroys the player before the last count of closes, which shows that its
    // destructor does not close a stopped device again.
    CWaveSoundPlayer player(std::make_unique<CRecordingOutput>(log));
    ASSERT_TRUE(player.PlayAsync(path));
    ASSERT_EQ(log->written.size(), 1u);
    EXPECT_EQ(log->written[0], (std::vector<char>{10, 20, 30, 40}));
    // A second sound ends the first one's device first.
    ASSERT_TRUE(player.PlayAsync(path));
    EXPECT_EQ(log->closes, 1);
    EXPECT_EQ(log->openCount, 2);
    player.Stop();
    EXPECT_EQ(log->closes, 2);
    // Each of the two ended sounds needs at least one reset; further resets are allowed.
    EXPECT_GE(log->resets, 2);
    player.Stop();
    EXPECT_EQ(log->closes, 2) << "nothing more to stop";
    EXPECT_FALSE(player.PlayAsync((scratch.Root() / "missing.wav").string()));
    // The missing file is noticed before the device is opened, so the count stays at 2.
    EXPECT_EQ(log->openCount, 2);
  }
  EXPECT_EQ(log->closes, 2);

  // Without a device: false at once, nothing written, and nothing said.
  auto silent = std::make_shared<CRecordingOutput::TLog>();
  // The flag is set before the player exists, so it holds even for a player that asks for devices
  // when constructed.
  silent->opens = false;
  CWaveSoundPlayer player(std::make_unique<CRecordingOutput>(silent));
  EXPECT_FALSE(player.PlayAsync(path));
  EXPECT_TRUE(silent->written.empty());
}

}  // namespace
