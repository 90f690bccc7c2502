// Damaged files: every truncation and every single bit flip of a small file
// that uses each kind of event opens or fails with a text, never reading
// past the bytes it was given.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "import/midi/MidiFileReader.h"
#include "midi/Midi.h"

namespace {

// Each event follows its delta time. Running status leaves out the status byte, as in 0x27 0x05
// after the 0xB0 event, so one damaged status byte can change how later events are read. The last
// delta, 0x81 0x00, is 128 ticks.
const std::vector<uint8_t> kTrack0 = {
    0x00, 0xFF, 0x03, 0x03, 'P', 'n', 'o',           // track name
    0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,  // 3/4
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // tempo
    0x00, 0xFF, 0x59, 0x02, 0xFE, 0x00,              // key
    0x00, 0xC0, 0x05,                                // program
    0x00, 0xB0, 0x07, 0x64, 0x00, 0x27, 0x05,        // controller pair, running status
    0x00, 0x90, 0x3C, 0x40, 0x00, 0x40, 0x40,        // chord
    0x30, 0xE0, 0x00, 0x50,                          // pitch bend
    0x30, 0x80, 0x3C, 0x00, 0x10, 0x90, 0x40, 0x00,  // offs
    0x00, 0xF0, 0x03, 0x41, 0x10, 0xF7,              // system exclusive
    0x00, 0xA0, 0x3C, 0x20, 0x00, 0xD0, 0x30,        // pressures
    0x81, 0x00, 0xFF, 0x2F, 0x00};
// The note is on channel index 9 and lasts 0x60 = 96 ticks, one quarter at the division of 96 that
// the header gives.
const std::vector<uint8_t> kTrack1 = {0x00, 0xFF, 0x20, 0x01, 0x09, 0x00, 0x99, 0x24, 0x50,
                                      0x60, 0x89, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00};

std::vector<uint8_t> SampleFile() {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
  for (const auto* track : {&kTrack0, &kTrack1}) {
    const auto size = static_cast<uint32_t>(track->size());
    // Only the low 16 bits of the size are written, so a track must stay below 65536 bytes.
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)});
    file.insert(file.end(), track->begin(), track->end());
  }
  return file;
}

void ExpectOpensOrExplains(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the reader opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  CVarentolio4Doc document;
  CMidi midi;
  midi.SetDocument(&document);
  CMidiFileReader reader(path);
  if (reader.Open(&midi)) {
    midi.RemoveAllParts();
    return;
  }
  // A refusal must give a text, an offset no further than the end of the file, and no parts left
  // from a half-read track.
  EXPECT_FALSE(reader.FormatFailure().empty());
  EXPECT_LE(reader.GetOffset(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(midi.GetPartCount(), 0);
}

TEST(MidiFileDamageTest, TruncationsAndBitFlipsOpenOrFailWithAText) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("varentolio-damage-" + std::to_string(::getpid()) + ".mid")).string();
  const std::vector<uint8_t> file = SampleFile();
  {
    CVarentolio4Doc document;
    CMidi midi;
    midi.SetDocument(&document);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    CMidiFileReader reader(path);
    // The undamaged file must open first; otherwise the damaged ones could all fail for a reason
    // that has nothing to do with the damage.
    ASSERT_TRUE(reader.Open(&midi)) << reader.FormatFailure();
    midi.RemoveAllParts();
  }
  for (size_t length = 0; length < file.size(); ++length) {
    // The helper sees only bytes, so the trace tells which cut a failed check belongs to.
    SCOPED_TRACE("length " + std::to_string(length));
    ExpectOpensOrExplains(path, std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(length)));
  }
  // The file has 14 + 8 + 75 + 8 + 17 = 122 bytes, which makes 976 flips. Each starts from a fresh
  // copy, so exactly one bit differs.
  for (size_t at = 0; at < file.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
      std::vector<uint8_t> flipped = file;
      flipped[at] = static_cast<uint8_t>(flipped[at] ^ (1 << bit));
      ExpectOpensOrExplains(path, flipped);
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
