// Damaged score files: each is refused with a clear result or loads whole,
// is never read past its end, and a refusal leaves the document as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ScoreFileTestSupport.h"
#include "platform/strings/StringTable.h"

namespace {

std::vector<uint8_t> SampleBytes() {
  FileDocument source;
  BuildSample(source);
  return ScoreBytes(*source.score);
}

// The offset of the last record: every record's length leads to the next.
size_t LastRecordAt(const std::vector<uint8_t>& bytes) {
  // The score record's own length is not trusted by the reader; the part
  // record that follows it is found by its tag.
  const std::string tag = "part";
  auto at = std::search(bytes.begin() + 6, bytes.end(), tag.begin(), tag.end());
  size_t position = static_cast<size_t>(at - bytes.begin());
  size_t last = position;
  while (position + 10 <= bytes.size()) {
    last = position;
    position += (size_t{bytes[position + 4]} << 8) | bytes[position + 5];
  }
  return last;
}

// Fields of a bar column's record: after the header and the part id, the
// left and right barline ids; the measure ids after the signature, the
// multi-measure rest and the count.
constexpr size_t kLeftBarline = 14;
constexpr size_t kRightBarline = 18;
constexpr size_t kFirstMeasure = 32;

// The offset of the n-th record of the tag after the score record.
size_t RecordAt(const std::vector<uint8_t>& bytes, const std::string& tag, int n) {
  const std::string first = "part";
  size_t position = static_cast<size_t>(std::search(bytes.begin() + 6, bytes.end(), first.begin(), first.end()) -
                                        bytes.begin());
  while (position + 10 <= bytes.size()) {
    if (std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<long>(position)) && n-- == 0) return position;
    position += (size_t{bytes[position + 4]} << 8) | bytes[position + 5];
  }
  return bytes.size();
}

bool IsRefusal(EZidLoadResult result) {
  return result == EZidLoadResult::kCorrupted || result == EZidLoadResult::kNotZid ||
         result == EZidLoadResult::kIncorrectVersion || result == EZidLoadResult::kOldVersionRefused;
}

// One damaged file into a document that already holds a score: either a
// clean load of a whole grid that saves again, or a clean refusal that keeps
// the document's score.
void ExpectCleanOutcome(const std::vector<uint8_t>& bytes, const std::string& what) {
  FileDocument d;
  CScore* before = d.doc.GetScore();
  const std::string description = DescribeScore(*before);
  const EZidLoadResult result = LoadBytes(d, bytes);
  if (result == EZidLoadResult::kLoaded) {
    const CScore& score = *d.doc.GetScore();
    for (int i = 0; i < score.GetPartCount(); ++i) {
      EXPECT_EQ(CheckGrid(*score.GetPartAt(i)->GetGrid()), "") << what;
    }
    EXPECT_FALSE(ScoreBytes(score).empty()) << what;
    return;
  }
  EXPECT_TRUE(IsRefusal(result)) << what;
  EXPECT_EQ(d.doc.GetScore(), before) << what;
  EXPECT_EQ(DescribeScore(*before), description) << what;
}

}  // namespace

TEST(ScoreFileDamage, DamagedFilesAreRefusedAsCorrupted) {
  const std::vector<uint8_t> sound = SampleBytes();
  const size_t last = LastRecordAt(sound);
  ASSERT_GT(last, 6u);
  ASSERT_LT(last + 10, sound.size());

  // Cut inside the last record.
  std::vector<uint8_t> truncated(sound.begin(), sound.begin() + static_cast<long>(last + 12));
  // The last record's length runs past the end.
  std::vector<uint8_t> overlong = sound;
  overlong[last + 4] = 0xFF;
  overlong[last + 5] = 0xF0;
  // A record of length 0.
  std::vector<uint8_t> zeroLength = sound;
  zeroLength[last + 4] = 0;
  zeroLength[last + 5] = 0;
  // Random bytes after a sound header.
  std::vector<uint8_t> noise(sound.begin(), sound.begin() + 6);
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) noise.push_back(static_cast<uint8_t>(random()));
  // The header alone, and the magic alone.
  const std::vector<uint8_t> headerOnly(sound.begin(), sound.begin() + 6);
  const std::vector<uint8_t> magicOnly(sound.begin(), sound.begin() + 5);

  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
  } cases[] = {{"truncated", truncated}, {"overlong", overlong}, {"zero length", zeroLength},
               {"noise", noise},         {"header only", headerOnly}, {"magic only", magicOnly}};
  for (const auto& c : cases) {
    FileDocument d;
    CScore* before = d.doc.GetScore();
    EXPECT_EQ(LoadBytes(d, c.bytes), EZidLoadResult::kCorrupted) << c.name;
    EXPECT_EQ(LoadString(d.doc.GetOpenMessageId()), "File corrupted") << c.name;
    EXPECT_EQ(d.doc.GetScore(), before) << c.name;
    EXPECT_EQ(d.doc.GetScore()->GetPartCount(), 1) << c.name;
  }
}

// Ids that name an object in a second place of the grids: repaired when the
// grid can still be made whole, else refused; never a grid with broken links.
TEST(ScoreFileDamage, ObjectsNamedInTwoPlacesAreRepairedOrRefused) {
  const std::vector<uint8_t> sound = SampleBytes();
  // Piano columns 0 to 2, then the violin's column.
  const size_t piano0 = RecordAt(sound, "syst", 0);
  const size_t piano1 = RecordAt(sound, "syst", 1);
  const size_t piano2 = RecordAt(sound, "syst", 2);
  const size_t violin = RecordAt(sound, "syst", 3);
  const struct {
    const char* name;
    size_t to;
    size_t from;
    EZidLoadResult result;
  } cases[] = {
      // A column's left barline is its right one: the next column takes it
      // back, and the barline the column lost still joins it to the one
      // before.
      {"both sides", piano1 + kLeftBarline, piano1 + kRightBarline, EZidLoadResult::kLoaded},
      // The same in the last column: two barlines between two columns.
      {"both sides at the end", piano2 + kLeftBarline, piano2 + kRightBarline, EZidLoadResult::kCorrupted},
      // The first column starts at the violin's last barline.
      {"two grids", piano0 + kLeftBarline, violin + kRightBarline, EZidLoadResult::kCorrupted},
      // A column lists the first measure of the next one: that column gets
      // a new measure.
      {"measure twice", piano1 + kFirstMeasure, piano2 + kFirstMeasure, EZidLoadResult::kLoaded},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = sound;
    std::copy(bytes.begin() + static_cast<long>(c.from), bytes.begin() + static_cast<long>(c.from + 4),
              bytes.begin() + static_cast<long>(c.to));
    FileDocument d;
    ASSERT_EQ(LoadBytes(d, bytes), c.result) << c.name;
    if (c.result != EZidLoadResult::kLoaded) continue;
    const CSystemManager& grid = *d.doc.GetScore()->GetPartAt(0)->GetGrid();
    EXPECT_EQ(CheckGrid(grid), "") << c.name;
    EXPECT_EQ(grid.GetSystemCount(), 3) << c.name;
  }
}

TEST(ScoreFileDamage, AFileThatCannotBeReadFailsTheOpen) {
  FileDocument d;
  CScore* before = d.doc.GetScore();
  EXPECT_FALSE(d.doc.OnOpenDocument((d.folders.Root() / "absent.zid").string()));
  EXPECT_EQ(d.doc.GetOpenResult(), EZidLoadResult::kCannotRead);
  EXPECT_FALSE(d.doc.OnOpenDocument(d.folders.Root().string()));
  EXPECT_EQ(d.doc.GetOpenResult(), EZidLoadResult::kCannotRead);
  // A file that gives fewer bytes than its size (as the kernel's own files
  // do): the short read fails the open, rather than reading what came.
  const std::filesystem::path shortFile = "/sys/devices/system/cpu/online";
  if (std::filesystem::exists(shortFile)) {
    EXPECT_FALSE(d.doc.OnOpenDocument(shortFile.string()));
    EXPECT_EQ(d.doc.GetOpenResult(), EZidLoadResult::kCannotRead);
  }
  EXPECT_EQ(d.doc.GetScore(), before);
}

// Many truncations and bit flips of a sound file: nothing crashes or reads
// past the buffer (the sanitizers watch), and every result is a whole load
// or a clean refusal.
TEST(ScoreFileDamage, TruncationsAndBitFlipsLoadWholeOrAreRefused) {
  const std::vector<uint8_t> sound = SampleBytes();
  RunInlineScope inlineJobs;
  for (size_t length = 0; length < sound.size(); length += 7) {
    ExpectCleanOutcome({sound.begin(), sound.begin() + static_cast<long>(length)},
                       "cut at " + std::to_string(length));
  }
  std::mt19937 random(2024);
  std::uniform_int_distribution<size_t> offset(0, sound.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> flipped = sound;
    const int flips = 1 + round % 4;
    std::string what = "flips";
    for (int i = 0; i < flips; ++i) {
      const size_t at = offset(random);
      flipped[at] = static_cast<uint8_t>(flipped[at] ^ (1u << bit(random)));
      what += " " + std::to_string(at);
    }
    ExpectCleanOutcome(flipped, what);
  }
}
