// Opening and saving whole score files.

#include <gtest/gtest.h>

#include <set>

#include "ScoreFileTestSupport.h"
#include "platform/strings/StringTable.h"
#include "support/DrumTracks.h"

namespace {

// The u16 version right after the four magic bytes.
void SetVersion(std::vector<uint8_t>& bytes, uint16_t version) {
  bytes[4] = static_cast<uint8_t>(version >> 8);
  bytes[5] = static_cast<uint8_t>(version & 0xFF);
}

// The part-id vector of the score record: after the header (6 bytes) and the
// record's tag, length and id (10 bytes).
constexpr size_t kPartIdsAt = 16;

void SetPartIds(std::vector<uint8_t>& bytes, const std::vector<uint32_t>& ids) {
  const size_t oldCount = (size_t{bytes[kPartIdsAt]} << 8) | bytes[kPartIdsAt + 1];
  CZidWriter w;
  w.WriteIdVector(ids);
  const std::vector<uint8_t> vector = w.GetBytes();
  const auto at = bytes.begin() + static_cast<long>(kPartIdsAt);
  bytes.erase(at, at + static_cast<long>(2 + 4 * oldCount));
  bytes.insert(bytes.begin() + static_cast<long>(kPartIdsAt), vector.begin(), vector.end());
}

// A score record of file version 512 without parts, as a document without
// option sets reads it.
std::vector<uint8_t> EmptyScoreFile(uint16_t version) {
  CZidWriter w;
  w.WriteU32(kZidMagic);
  w.WriteU16(version);
  w.BeginRecord(tags::kScore, 1);
  w.WriteIdVector({});
  WriteTextAs(w, "Old", 512);
  WriteTextAs(w, "", 512);
  w.WriteU16(4);
  w.WriteU8(0);
  w.WriteU16(96);
  w.WriteU16(0);  // instruments, text styles
  w.WriteU16(0);
  w.WriteU32(0);
  w.WriteU32(0);  // the document's two option lists, empty
  w.WriteU32(0);
  w.WriteU16(0);  // drum track
  for (int i = 0; i < 25; ++i) w.WriteU8(0);
  w.EndRecord();
  return w.GetBytes();
}

}  // namespace

TEST(ScoreFile, ASavedScoreLoadsBackWholeAndSavesToTheSameBytes) {
  FileDocument source;
  BuildSample(source);
  FileDocument loaded;
  NumberAsLoaded(*source.score, *loaded.doc.GetIdCounter());
  const std::vector<uint8_t> saved = ScoreBytes(*source.score);
  ASSERT_GE(saved.size(), 6u);
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "ZID ");
  EXPECT_EQ(saved[4], 0x02);  // 585
  EXPECT_EQ(saved[5], 0x49);

  ASSERT_EQ(LoadBytes(loaded, saved), ELoadStatus::kLoaded);
  const std::string description = DescribeScore(*loaded.doc.GetScore());
  EXPECT_EQ(description, DescribeScore(*source.score));
  // The sample is not trivially empty: its rests, chords and signatures came
  // back.
  EXPECT_NE(description.find("sig 3/4 own"), std::string::npos);
  EXPECT_NE(description.find("v1:rest3.0"), std::string::npos);
  EXPECT_NE(description.find("v0:stem4.1"), std::string::npos);
  EXPECT_NE(description.find("head 88000 acc"), std::string::npos);
  EXPECT_NE(description.find("head 88004 acc"), std::string::npos);
  EXPECT_NE(description.find("own key"), std::string::npos);
  EXPECT_EQ(loaded.doc.GetProperties()->GetPropInt(8242), 5);
  EXPECT_TRUE(loaded.doc.GetProperties()->GetSettingBool(8252));
  EXPECT_EQ(loaded.doc.GetPaletteState(), source.doc.GetPaletteState());
  EXPECT_NE(loaded.doc.GetMidi(), nullptr);
  EXPECT_EQ(loaded.doc.GetScore()->GetMidi(), loaded.doc.GetMidi());

  // Saved again, and that loaded and saved once more: the same bytes from
  // the first save on.
  const std::vector<uint8_t> again = ScoreBytes(*loaded.doc.GetScore());
  EXPECT_EQ(again, saved);
  FileDocument third;
  ASSERT_EQ(LoadBytes(third, again), ELoadStatus::kLoaded);
  EXPECT_EQ(ScoreBytes(*third.doc.GetScore()), again);
}

TEST(ScoreFile, EveryLoadedObjectTakesAFreshId) {
  FileDocument source;
  BuildSample(source);
  const std::vector<uint8_t> saved = ScoreBytes(*source.score);
  FileDocument loaded;
  // Ids far above anything the file holds.
  *loaded.doc.GetIdCounter() = 100000;
  ASSERT_EQ(LoadBytes(loaded, saved), ELoadStatus::kLoaded);
  std::set<uint32_t> ids;
  for (const CScoreObject* object : AllObjects(*loaded.doc.GetScore())) {
    EXPECT_GT(object->GetId(), 100000u) << TagToString(object->GetTag());
    EXPECT_TRUE(ids.insert(object->GetId()).second) << "id used twice";
  }
  EXPECT_EQ(ids.size(), AllObjects(*source.score).size());
  EXPECT_LE(*ids.rbegin(), *loaded.doc.GetIdCounter());
}

TEST(ScoreFile, MagicAndVersionDecideHowTheFileIsRead) {
  FileDocument source;
  BuildSample(source);
  const std::vector<uint8_t> saved = ScoreBytes(*source.score);

  // "ZIDF" reads exactly as "ZID ".
  std::vector<uint8_t> zidf = saved;
  zidf[3] = 'F';
  FileDocument plain, withF;
  ASSERT_EQ(LoadBytes(plain, saved), ELoadStatus::kLoaded);
  ASSERT_EQ(LoadBytes(withF, zidf), ELoadStatus::kLoaded);
  EXPECT_EQ(DescribeScore(*withF.doc.GetScore()), DescribeScore(*plain.doc.GetScore()));

  std::vector<uint8_t> newer = saved;
  SetVersion(newer, 586);
  FileDocument refused;
  EXPECT_EQ(LoadBytes(refused, newer), ELoadStatus::kIncorrectVersion);
  EXPECT_EQ(LoadString(refused.doc.GetOpenMessageId()), "Incorrect file version");

  std::vector<uint8_t> other = saved;
  other[0] = 'X';
  FileDocument notZid;
  EXPECT_EQ(LoadBytes(notZid, other), ELoadStatus::kWrongFormat);
  EXPECT_EQ(notZid.doc.GetOpenMessageId(), 0);

  // Version 512 goes to the record reader; 511 to the converter of old
  // files, which takes no file yet.
  ScoreDocument current;
  CZidReader reader512;
  reader512.InitFromBytes(EmptyScoreFile(512));
  CScore score512;
  EXPECT_EQ(score512.LoadZidFile(&current.doc, reader512).status, ELoadStatus::kLoaded);
  EXPECT_EQ(score512.GetTitle(), "Old");
  EXPECT_EQ(score512.GetDefaultTempoRate(), 96);

  CZidReader reader511;
  reader511.InitFromBytes(EmptyScoreFile(511));
  CScore score511;
  EXPECT_EQ(score511.LoadZidFile(&current.doc, reader511).status, ELoadStatus::kOldVersionRefused);
  EXPECT_EQ(score511.GetTitle(), "");
  EXPECT_EQ(LoadString(ZidLoadMessageId(ELoadStatus::kOldVersionRefused)), "File corrupted");
}

TEST(ScoreFile, TheStoredPartIdsFixThePartOrder) {
  FileDocument source;
  source.score->RemovePartAt(0);
  *source.doc.GetIdCounter() = 1000;
  for (auto [id, name] : {std::pair<uint32_t, const char*>{3, "three"}, {7, "seven"}}) {
    auto part = std::make_unique<CPart>(id);
    part->CreateDefaultGrid(source.score);
    part->SetNameDirect(name);
    source.score->AddPart(std::move(part));
  }
  // Part 3's record comes first in the file.
  std::vector<uint8_t> bytes = ScoreBytes(*source.score);

  SetPartIds(bytes, {7, 3});
  FileDocument loaded;
  ASSERT_EQ(LoadBytes(loaded, bytes), ELoadStatus::kLoaded);
  const CScore& score = *loaded.doc.GetScore();
  ASSERT_EQ(score.GetPartCount(), 2);
  EXPECT_EQ(score.GetPartAt(0)->GetName(), "seven");
  EXPECT_EQ(score.GetPartAt(1)->GetName(), "three");
  EXPECT_EQ(score.GetPartAt(1)->GetIndex(), 1);

  // An id without a record leaves no slot; a part listed twice takes one.
  SetPartIds(bytes, {7, 99, 3, 7});
  FileDocument gaps;
  ASSERT_EQ(LoadBytes(gaps, bytes), ELoadStatus::kLoaded);
  ASSERT_EQ(gaps.doc.GetScore()->GetPartCount(), 2);
  EXPECT_EQ(gaps.doc.GetScore()->GetPartAt(0)->GetName(), "seven");
}

TEST(ScoreFile, TheDrumPartIsFoundByItsStoredId) {
  FileDocument source;
  BuildSample(source);
  const CAutoDrumTrack drums = DrumTrackOf("Swing");
  source.score->SetDrumTrack(&drums, source.score->GetPartAt(1));
  FileDocument loaded;
  ASSERT_EQ(LoadBytes(loaded, ScoreBytes(*source.score)), ELoadStatus::kLoaded);
  EXPECT_EQ(loaded.doc.GetScore()->GetDrumPart(), loaded.doc.GetScore()->GetPartAt(1));
  EXPECT_EQ(loaded.doc.GetScore()->GetAutoDrumTrack(), drums);
}

TEST(ScoreFile, TheLoadRunsAsAProgressTaskThatCanBeCancelled) {
  FileDocument source;
  BuildSample(source);
  const std::vector<uint8_t> saved = ScoreBytes(*source.score);

  // The window runs while the job works on its own thread.
  std::string status;
  double fraction = 0.0;
  {
    ModalRunnerScope window([&](CProgressDlg& dialog) {
      dialog.WaitUntilDone();
      status = dialog.GetStatusText();
      fraction = dialog.GetFraction();
    });
    FileDocument loaded;
    EXPECT_EQ(LoadBytes(loaded, saved, "Sonatine.zid"), ELoadStatus::kLoaded);
  }
  EXPECT_EQ(status, "Loading file\nSonatine.zid\nplease wait...");
  EXPECT_DOUBLE_EQ(fraction, 1.0);

  // Cancelled from the window: the document keeps its score, its twin and
  // the option values and palette that the file would have replaced.
  FileDocument target;
  CScore* before = target.doc.GetScore();
  const std::string described = DescribeScore(*before);
  {
    ModalRunnerScope window([](CProgressDlg& dialog) { dialog.Cancel(); });
    EXPECT_EQ(LoadBytes(target, saved), ELoadStatus::kCancelled);
  }
  EXPECT_EQ(target.doc.GetScore(), before);
  EXPECT_EQ(DescribeScore(*before), described);
  EXPECT_EQ(target.doc.GetProperties()->GetPropInt(8242), 1);
  EXPECT_FALSE(target.doc.GetProperties()->GetSettingBool(8252));
  EXPECT_FALSE(target.doc.GetPaletteState().IsValid());
  EXPECT_EQ(target.doc.GetOpenMessageId(), 0);
}

TEST(ScoreFile, ACancelledJobLeavesNothingOfWhatItRead) {
  FileDocument source;
  BuildSample(source);
  FileDocument target;
  CZidReader reader;
  reader.InitFromBytes(ScoreBytes(*source.score));
  reader.ReadHeader();
  CScore score;
  score.SetDocument(&target.doc);
  CProgressTask task(nullptr, nullptr, 0);
  task.Cancel();
  // The objects read are deleted (the sanitizers see any left behind).
  EXPECT_FALSE(score.ReadZid(task, reader));
  EXPECT_EQ(score.GetPartCount(), 0);
  EXPECT_EQ(task.GetStageDepth(), 0u);
}

TEST(ScoreFile, TheDocumentSavesWholeOrKeepsTheFileThatWasThere) {
  FileDocument d;
  BuildSample(d);
  const std::filesystem::path path = d.folders.Root() / "kept.zid";
  ASSERT_TRUE(d.doc.OnSaveDocument(path.string()));
  const std::vector<uint8_t> first = ReadFile(path);
  EXPECT_EQ(first, ScoreBytes(*d.score));

  // A read-only file is not replaced.
  d.part->SetNameDirect("Changed");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_FALSE(d.doc.OnSaveDocument(path.string()));
  EXPECT_EQ(ReadFile(path), first);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // No folder to write into.
  EXPECT_FALSE(d.doc.OnSaveDocument((d.folders.Root() / "missing" / "a.zid").string()));

  FileDocument reopened;
  EXPECT_TRUE(reopened.doc.OnOpenDocument(path.string()));
  EXPECT_EQ(reopened.doc.GetScore()->GetPartAt(0)->GetName(), "Piano");
}
