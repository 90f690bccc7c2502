// Damaged score files: each is refused with a clear result or loads whole,
// is never read past its end, and a refusal leaves the document as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "ScoreFileTestSupport.h"
#include "notation/BeamChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "platform/strings/StringTable.h"
#include "support/SampleEdits.h"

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

bool IsRefusal(ELoadStatus result) {
  return result == ELoadStatus::kCorrupted || result == ELoadStatus::kWrongFormat ||
         result == ELoadStatus::kIncorrectVersion || result == ELoadStatus::kOldVersionRefused;
}

// One damaged file into a document that already holds a score: either a
// clean load of a whole grid that saves again, or a clean refusal that keeps
// the document's score.
void ExpectCleanOutcome(const std::vector<uint8_t>& bytes, const std::string& what) {
  FileDocument d;
  CScore* before = d.doc.GetScore();
  const std::string description = DescribeScore(*before);
  const ELoadStatus result = LoadBytes(d, bytes);
  if (result == ELoadStatus::kLoaded) {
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

  // Where the reader found the damage: the record whose header cannot be,
  // the score record that ends early, the version cut off; noise has no one
  // place to predict.
  constexpr int64_t kAnywhere = -2;
  const int64_t lastAt = static_cast<int64_t>(last);
  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
    int64_t offset;
  } cases[] = {{"truncated", truncated, lastAt},  {"overlong", overlong, lastAt},   {"zero length", zeroLength, lastAt},
               {"noise", noise, kAnywhere},       {"header only", headerOnly, 6}, {"magic only", magicOnly, 4}};
  for (const auto& c : cases) {
    FileDocument d;
    CScore* before = d.doc.GetScore();
    EXPECT_EQ(LoadBytes(d, c.bytes), ELoadStatus::kCorrupted) << c.name;
    EXPECT_EQ(LoadString(d.doc.GetOpenMessageId()), "File corrupted") << c.name;
    EXPECT_EQ(d.doc.GetOpenResult().stringId, ZidLoadMessageId(ELoadStatus::kCorrupted)) << c.name;
    if (c.offset != kAnywhere) {
      EXPECT_EQ(d.doc.GetOpenResult().offset, c.offset) << c.name;
    }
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
    ELoadStatus result;
  } cases[] = {
      // A column's left barline is its right one: the next column takes it
      // back, and the barline the column lost still joins it to the one
      // before.
      {"both sides", piano1 + kLeftBarline, piano1 + kRightBarline, ELoadStatus::kLoaded},
      // The same in the last column: two barlines between two columns.
      {"both sides at the end", piano2 + kLeftBarline, piano2 + kRightBarline, ELoadStatus::kCorrupted},
      // The first column starts at the violin's last barline.
      {"two grids", piano0 + kLeftBarline, violin + kRightBarline, ELoadStatus::kCorrupted},
      // A column lists the first measure of the next one: that column gets
      // a new measure.
      {"measure twice", piano1 + kFirstMeasure, piano2 + kFirstMeasure, ELoadStatus::kLoaded},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = sound;
    std::copy(bytes.begin() + static_cast<long>(c.from), bytes.begin() + static_cast<long>(c.from + 4),
              bytes.begin() + static_cast<long>(c.to));
    FileDocument d;
    ASSERT_EQ(LoadBytes(d, bytes), c.result) << c.name;
    if (c.result != ELoadStatus::kLoaded) continue;
    const CSystemManager& grid = *d.doc.GetScore()->GetPartAt(0)->GetGrid();
    EXPECT_EQ(CheckGrid(grid), "") << c.name;
    EXPECT_EQ(grid.GetSystemCount(), 3) << c.name;
  }
}

TEST(ScoreFileDamage, AFileThatCannotBeReadFailsTheOpen) {
  FileDocument d;
  CScore* before = d.doc.GetScore();
  const std::string absent = (d.folders.Root() / "absent.zid").string();
  EXPECT_FALSE(d.doc.OnOpenDocument(absent));
  EXPECT_EQ(d.doc.GetOpenResult().status, ELoadStatus::kCannotOpen);
  EXPECT_EQ(FormatLoadResult(absent, d.doc.GetOpenResult()),
            absent + ": The file cannot be opened: No such file or directory");
  EXPECT_FALSE(d.doc.OnOpenDocument(d.folders.Root().string()));
  EXPECT_EQ(d.doc.GetOpenResult().status, ELoadStatus::kCannotRead);
  EXPECT_EQ(LoadResultMessage(d.doc.GetOpenResult()), "The file cannot be read: Is a directory");
  // A file that gives fewer bytes than its size (as the kernel's own files
  // do): the short read fails the open, rather than reading what came.
  const std::filesystem::path shortFile = "/sys/devices/system/cpu/online";
  if (std::filesystem::exists(shortFile)) {
    EXPECT_FALSE(d.doc.OnOpenDocument(shortFile.string()));
    EXPECT_EQ(d.doc.GetOpenResult().status, ELoadStatus::kCannotRead);
  }
  EXPECT_EQ(d.doc.GetScore(), before);
}

// Truncations and bit flips of a sound file: nothing crashes or reads past
// the buffer (the sanitizers watch), and every result is a whole load or a
// clean refusal. The long run is cut into tests of a quarter of the lengths and
// of one number of flipped bits each, so that it spreads over the test shards.
class ScoreFileTruncations : public ::testing::TestWithParam<size_t> {};

TEST_P(ScoreFileTruncations, LoadWholeOrAreRefused) {
  const std::vector<uint8_t> sound = SampleBytes();
  RunInlineScope inlineJobs;
  // Every seventh length, this test taking every fourth of them.
  for (size_t length = 7 * GetParam(); length < sound.size(); length += 4 * 7) {
    ExpectCleanOutcome({sound.begin(), sound.begin() + static_cast<long>(length)},
                       "cut at " + std::to_string(length));
  }
}

INSTANTIATE_TEST_SUITE_P(ScoreFileDamage, ScoreFileTruncations, ::testing::Values(0, 1, 2, 3));

class ScoreFileBitFlips : public ::testing::TestWithParam<int> {};

TEST_P(ScoreFileBitFlips, LoadWholeOrAreRefused) {
  const std::vector<uint8_t> sound = SampleBytes();
  RunInlineScope inlineJobs;
  const int flips = GetParam();
  std::mt19937 random(2024 + static_cast<unsigned>(flips));
  std::uniform_int_distribution<size_t> offset(0, sound.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int round = 0; round < 150; ++round) {
    std::vector<uint8_t> flipped = sound;
    std::string what = "flips";
    for (int i = 0; i < flips; ++i) {
      const size_t at = offset(random);
      flipped[at] = static_cast<uint8_t>(flipped[at] ^ (1u << bit(random)));
      what += " " + std::to_string(at);
    }
    ExpectCleanOutcome(flipped, what);
  }
}

INSTANTIATE_TEST_SUITE_P(ScoreFileDamage, ScoreFileBitFlips, ::testing::Values(1, 2, 3, 4));

namespace {

std::vector<uint8_t> Fixture(const std::string& name) { return ReadFile(std::string(TEST_DATA_DIR) + "/score/" + name); }

// The score a document opened from the bytes saves, or nothing when the open
// failed.
std::vector<uint8_t> SavedAfterOpen(const std::vector<uint8_t>& bytes) {
  FileDocument d;
  if (LoadBytes(d, bytes) != ELoadStatus::kLoaded) return {};
  return ScoreBytes(*d.doc.GetScore());
}

// A file's big-endian field.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// An arpeggio's record: its header, then the id of its column.
constexpr size_t kRecordHeader = 10;
constexpr size_t kRecordId = 6;

// The last column record but the one the first arpeggio record names (in the
// sample, the bass staff's column), or 0.
uint32_t ColumnNotNamedByTheArpeggio(const std::vector<uint8_t>& bytes) {
  const size_t arpeggio = RecordAt(bytes, "arpg", 0);
  if (arpeggio >= bytes.size()) return 0;
  uint32_t other = 0;
  for (int n = 0; RecordAt(bytes, "vert", n) < bytes.size(); ++n) {
    const uint32_t id = U32At(bytes, RecordAt(bytes, "vert", n) + kRecordId);
    if (id != U32At(bytes, arpeggio + kRecordHeader)) other = id;
  }
  return other;
}

// The bytes load; every arpeggio kept has exactly one column that holds it
// (a second owner would delete it twice, which the sanitizers see), its saved
// record names that column, and the save opens again to the same bytes.
void ExpectOneOwnerForEachArpeggio(const std::vector<uint8_t>& bytes, size_t arpeggios, const std::string& what) {
  FileDocument d;
  ASSERT_EQ(LoadBytes(d, bytes), ELoadStatus::kLoaded) << what;
  std::map<uint32_t, std::vector<uint32_t>> holders;
  for (CScoreObject* object : AllObjects(*d.doc.GetScore())) {
    const auto* column = dynamic_cast<const CVerticalEventChunk*>(object);
    if (!column || !column->GetArpeggio()) continue;
    holders[column->GetArpeggio()->GetId()].push_back(column->GetId());
    EXPECT_EQ(column->GetArpeggio()->GetColumn(), column) << what;
  }
  ASSERT_EQ(holders.size(), arpeggios) << what;
  const std::vector<uint8_t> saved = ScoreBytes(*d.doc.GetScore());
  for (size_t n = 0; n < arpeggios; ++n) {
    const size_t at = RecordAt(saved, "arpg", static_cast<int>(n));
    ASSERT_LT(at, saved.size()) << what;
    const std::vector<uint32_t>& columns = holders[U32At(saved, at + kRecordId)];
    ASSERT_EQ(columns.size(), 1u) << what;
    EXPECT_EQ(U32At(saved, at + kRecordHeader), columns[0]) << what;
  }
  EXPECT_EQ(RecordAt(saved, "arpg", static_cast<int>(arpeggios)), saved.size()) << what;
  EXPECT_EQ(SavedAfterOpen(saved), saved) << what;
}

}  // namespace

// Two columns name the same arpeggio: the first to claim it keeps it, the
// other stays without.
TEST(ScoreFileDamage, AnArpeggioNamedByTwoColumnsHasOneOwner) {
  RunInlineScope inlineJobs;
  ExpectOneOwnerForEachArpeggio(Fixture("arpeggio-in-two-columns.zid"), 1, "two columns");
}

// The arpeggio's record names its column too, but only the column's list
// makes it the owner: a record that names a column which lists another
// arpeggio, or none, leaves that record without an owner, and it goes.
TEST(ScoreFileDamage, AnArpeggioIsHeldOnlyByTheColumnThatListsIt) {
  RunInlineScope inlineJobs;
  const std::vector<uint8_t> sound = SampleBytes();
  const size_t arpeggio = RecordAt(sound, "arpg", 0);
  ASSERT_LT(arpeggio, sound.size());
  const uint32_t other = ColumnNotNamedByTheArpeggio(sound);
  ASSERT_NE(other, 0u);

  // A second arpeggio record, with an id of its own, that names the same
  // column.
  std::vector<uint8_t> twoForOne = sound;
  const auto record = sound.begin() + static_cast<long>(arpeggio);
  twoForOne.insert(twoForOne.end(), record, record + static_cast<long>(sound[arpeggio + 4] << 8 | sound[arpeggio + 5]));
  PutU32(twoForOne, sound.size() + kRecordId, 0x7000);
  // The arpeggio names the column that does not list it.
  std::vector<uint8_t> namesAnother = sound;
  PutU32(namesAnother, arpeggio + kRecordHeader, other);
  // Two columns list the arpeggio, which names the second of them.
  std::vector<uint8_t> namesTheSecond = Fixture("arpeggio-in-two-columns.zid");
  const size_t at = RecordAt(namesTheSecond, "arpg", 0);
  ASSERT_LT(at, namesTheSecond.size());
  PutU32(namesTheSecond, at + kRecordHeader, ColumnNotNamedByTheArpeggio(namesTheSecond));

  ExpectOneOwnerForEachArpeggio(twoForOne, 1, "two records name one column");
  ExpectOneOwnerForEachArpeggio(namesAnother, 1, "names a column that does not list it");
  ExpectOneOwnerForEachArpeggio(namesTheSecond, 1, "two columns, the record names the second");
}

// Files whose load repairs the grid (a barline made anew) or drops objects
// (a column left without voices): what the load made or dropped does not
// shift the ids, so saving the reopened save gives the same bytes.
TEST(ScoreFileDamage, IdsAreStableAfterARepairingLoad) {
  RunInlineScope inlineJobs;
  for (const char* name : {"ids-after-repair.zid", "ids-after-dropped-column.zid", "arpeggio-in-two-columns.zid"}) {
    const std::vector<uint8_t> first = SavedAfterOpen(Fixture(name));
    ASSERT_FALSE(first.empty()) << name;
    EXPECT_EQ(SavedAfterOpen(first), first) << name;
  }
  // The sound sample too.
  const std::vector<uint8_t> sound = SavedAfterOpen(SampleBytes());
  EXPECT_EQ(SavedAfterOpen(sound), sound);
}

// Fields at the limits of their integers load without overflowing anything:
// multi-measure rests of 0x7FFFFFFF bars are held at the longest the model
// counts, and note positions keep their staff bits with the line in range.
TEST(ScoreFileDamage, FieldsAtTheIntegerLimitsAreClamped) {
  RunInlineScope inlineJobs;
  {
    FileDocument d;
    ASSERT_EQ(LoadBytes(d, Fixture("multi-rest-at-the-limit.zid")), ELoadStatus::kLoaded);
    const CSystemManager& grid = *d.doc.GetScore()->GetPartAt(0)->GetGrid();
    EXPECT_EQ(grid.GetSystem(0)->GetMultiRestCount(), CSystem::kMaxMultiRestCount);
    EXPECT_EQ(grid.GetSystem(1)->GetMultiRestCount(), CSystem::kMaxMultiRestCount);
    EXPECT_EQ(grid.GetSystem(2)->GetStartBarNumber() - grid.GetSystem(0)->GetStartBarNumber(),
              2 * CSystem::kMaxMultiRestCount);
    EXPECT_EQ(grid.FindSystemByBarNumber(std::numeric_limits<int32_t>::max()), nullptr);
    EXPECT_FALSE(ScoreBytes(*d.doc.GetScore()).empty());
  }
  FileDocument d;
  ASSERT_EQ(LoadBytes(d, Fixture("note-positions-at-the-limits.zid")), ELoadStatus::kLoaded);
  std::vector<int32_t> positions;
  for (CScoreObject* object : AllObjects(*d.doc.GetScore())) {
    if (const auto* head = dynamic_cast<const CNoteChunk*>(object)) positions.push_back(head->GetPosition());
  }
  std::sort(positions.begin(), positions.end());
  // 0x7FFFFFFF keeps the staff bits it has and the largest line; 0x80000000
  // has none of them and the smallest line.
  EXPECT_EQ(positions, (std::vector<int32_t>{0, CNoteChunk::kStaffBits | CNoteChunk::kMaxLine}));
}

// A rest stored at a line far beyond any staff: its line is held like a
// note's, so laying out its column scales it without overflowing.
TEST(ScoreFileDamage, ARestPositionFarBeyondTheStaffIsClamped) {
  RunInlineScope inlineJobs;
  FileDocument d;
  ASSERT_EQ(LoadBytes(d, Fixture("rest-position-at-the-limit.zid")), ELoadStatus::kLoaded);
  int rests = 0;
  for (CScoreObject* object : AllObjects(*d.doc.GetScore())) {
    if (const auto* rest = dynamic_cast<const CRestChunk*>(object)) {
      ++rests;
      EXPECT_LE(rest->GetPosition() & ~CNoteChunk::kStaffBits, CNoteChunk::kMaxLine);
    }
  }
  EXPECT_GT(rests, 0);
  const std::vector<uint8_t> saved = ScoreBytes(*d.doc.GetScore());
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(SavedAfterOpen(saved), saved);
}

// A staff name stored in the Western code page that grows past what its
// record can hold when converted: the save cuts it at a character boundary
// and succeeds, and what it saved opens again.
TEST(ScoreFileDamage, AStaffNameThatGrowsWhenConvertedIsCutOnSave) {
  RunInlineScope inlineJobs;
  FileDocument d;
  ASSERT_EQ(LoadBytes(d, Fixture("staff-name-grows-when-converted.zid")), ELoadStatus::kLoaded);
  const CStaff* staff = d.doc.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(1);
  EXPECT_EQ(staff->GetOwnName(), std::string(22000, '\x80'));
  const std::filesystem::path path = d.folders.Root() / "saved.zid";
  ASSERT_TRUE(d.doc.OnSaveDocument(path.string()));
  FileDocument reopened;
  ASSERT_EQ(LoadBytes(reopened, ReadFile(path)), ELoadStatus::kLoaded);
  // Each euro sign is three bytes of UTF-8: whole ones only.
  const std::string name = reopened.doc.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(1)->GetOwnName();
  EXPECT_EQ(name, std::string(kZidNameLimit / 3, '\x80'));
}

// A damaged file whose tablature chord stands in a measure the load drops:
// the chord goes with its notes, each deleted once, and the open ends with a
// score that saves and opens again to the same bytes, or with an error.
TEST(ScoreFileDamage, ATablatureChordLeftOutOfTheScoreGoesWithItsNotes) {
  RunInlineScope inlineJobs;
  const std::vector<uint8_t> saved = SavedAfterOpen(Fixture("tab-chord-in-dropped-measure.zid"));
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(SavedAfterOpen(saved), saved);
}

// A stem length far beyond the lines (a damaged field) is held at the
// longest the lines allow, so that the stem's end and extents reckoned from
// it and the heads' positions stay within their integers.
TEST(ScoreFileDamage, AStemLengthBeyondTheLinesIsClamped) {
  RunInlineScope inlineJobs;
  FileDocument d;
  ASSERT_EQ(LoadBytes(d, Fixture("stem-length-beyond-the-lines.zid")), ELoadStatus::kLoaded);
  const CStemChunk* chord = nullptr;
  for (CScoreObject* object : AllObjects(*d.doc.GetScore())) {
    if (!chord) chord = dynamic_cast<const CStemChunk*>(object);
  }
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetStemLength(), CStemChunk::kMaxStemLength);
  EXPECT_EQ(chord->GetStemEnd(), CStemChunk::kMaxStemLength + 0x88004 * CStemChunk::kStepUnits);
}

// A damaged file whose beam joins chords of a kept measure and of one no
// system holds: the dropped measure's chords leave the beam, which rebuilds
// its segments before the load tells the kept objects it is done. The score
// opens with the beam over held chords only, and its save opens again to the
// same bytes.
TEST(ScoreFileDamage, ABeamIntoADroppedMeasureKeepsOnlyHeldChords) {
  RunInlineScope inlineJobs;
  FileDocument d;
  ASSERT_EQ(LoadBytes(d, Fixture("beam-into-dropped-measure.zid")), ELoadStatus::kLoaded);
  const CScoreObjectList all = AllObjects(*d.doc.GetScore());
  const std::set<const CScoreObject*> held(all.begin(), all.end());
  int beams = 0;
  for (const CScoreObject* object : all) {
    const auto* beam = dynamic_cast<const CBeamChunkData*>(object);
    if (!beam) continue;
    ++beams;
    for (const CStemChunk* chord : beam->GetChords()) EXPECT_TRUE(held.count(chord)) << beam->GetId();
  }
  EXPECT_GT(beams, 0);
  const std::vector<uint8_t> saved = ScoreBytes(*d.doc.GetScore());
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(SavedAfterOpen(saved), saved);
}

// A measure of another staff, or of another part, names the piano's key
// signature as its own: it leaves the key, which governs its first measure's
// staff only, so that the open and the open of its save hold the same keys.
TEST(ScoreFileDamage, AKeyNamedByAMeasureOfAnotherStaffStaysWithItsOwnStaff) {
  RunInlineScope inlineJobs;
  const std::vector<uint8_t> sound = SampleBytes();
  // A measure record: the header, the ids of its column, its staff and the
  // key signature it owns.
  constexpr size_t kStaffId = 14;
  constexpr size_t kKeyId = 18;
  std::vector<size_t> measures;
  for (int n = 0; RecordAt(sound, "meas", n) < sound.size(); ++n) measures.push_back(RecordAt(sound, "meas", n));
  const auto owner = std::find_if(measures.begin(), measures.end(), [&](size_t at) { return U32At(sound, at + kKeyId); });
  ASSERT_NE(owner, measures.end());
  const uint32_t staff = U32At(sound, *owner + kStaffId);
  const auto otherStaff =
      std::find_if(measures.begin(), measures.end(), [&](size_t at) { return U32At(sound, at + kStaffId) != staff; });
  ASSERT_NE(otherStaff, measures.end());
  // The violin part's records come last.
  for (const size_t at : {*otherStaff, measures.back()}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> damaged = sound;
    PutU32(damaged, at + kKeyId, U32At(sound, *owner + kKeyId));
    FileDocument d;
    ASSERT_EQ(LoadBytes(d, damaged), ELoadStatus::kLoaded);
    for (CScoreObject* object : AllObjects(*d.doc.GetScore())) {
      const auto* measure = dynamic_cast<const CMeasure*>(object);
      const CKeySignatureChunk* key = measure ? measure->GetKeySignature() : nullptr;
      if (key) {
        EXPECT_EQ(key->GetMeasures().front()->GetStaff(), measure->GetStaff());
      }
    }
    const std::vector<uint8_t> saved = ScoreBytes(*d.doc.GetScore());
    FileDocument reopened;
    ASSERT_EQ(LoadBytes(reopened, saved), ELoadStatus::kLoaded);
    EXPECT_EQ(DescriptionDifference(DescribeScore(*d.doc.GetScore()), DescribeScore(*reopened.doc.GetScore())), "");
    EXPECT_EQ(ScoreBytes(*reopened.doc.GetScore()), saved);
  }
}
