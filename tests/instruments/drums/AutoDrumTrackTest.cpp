/*
 * Checks that a drum track stays an unbroken run of entries from measure 0 to the end, whatever is
 * inserted, cleared, swapped or read from a record. Describe turns a track into one line of text,
 * and the edit cases compare that line after running a small edit on a track. The remaining tests
 * cover the limits of the selected entry, the stored record forms, and loading styles for
 * playback. Gaps are filled by silences, and neighbours with the same name become one entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "instruments/drums/AutoDrumTrack.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidWriter.h"
#include "support/ReaderOver.h"
#include "support/ScratchUserFolders.h"

namespace {

constexpr int32_t kEnd = CAutoDrumTrack::kToTheEnd;

// Writes a silence as "-" and leaves out the last measure of an entry that runs to the end, so "-
// 0-3, A 4-" is a silence on measures 0 to 3 and then A for the rest.
std::string Describe(const CAutoDrumTrack& track) {
  std::string text;
  for (const CDrumStyle& entry : track.GetEntries()) {
    if (!text.empty()) text += ", ";
    text += (entry.IsSilence() ? std::string("-") : entry.GetName()) + " " + std::to_string(entry.GetFirstMeasure()) +
            "-" + (entry.GetLastMeasure() == kEnd ? std::string() : std::to_string(entry.GetLastMeasure()));
  }
  return text;
}

// Gives the starting point of most cases: one silence from measure 0 to the end.
CAutoDrumTrack Fresh() {
  CAutoDrumTrack track;
  track.Reset();
  return track;
}

// One row of the table: the edit receives a default track, which it resets or replaces itself, and
// name becomes the test's suffix, so it must be unique and hold only characters valid in a test
// name.
struct TrackCase {
  const char* name;
  std::function<void(CAutoDrumTrack&)> edit;
  const char* expected;
};

}  // namespace

class AutoDrumTrackEdits : public testing::TestWithParam<TrackCase> {
 protected:
  // Lives as long as the fixture, so the folders are in place before the edit runs and until the
  // comparison is done.
  ScratchUserFolders m_folders;
};

TEST_P(AutoDrumTrackEdits, KeepTheTrackACoverOfThePiece) {
  CAutoDrumTrack track;
  GetParam().edit(track);
  EXPECT_EQ(Describe(track), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoDrumTrackEdits,
    testing::Values(
        TrackCase{"Reset", [](CAutoDrumTrack& t) { t.Reset(); }, "- 0-"},
        TrackCase{"InsertIntoFresh", [](CAutoDrumTrack& t) { t = Fresh(); t.InsertFrom("A", 4); }, "- 0-3, A 4-"},
        TrackCase{"InsertAfter",
                  [](CAutoDrumTrack& t) {
                    t = Fresh();
                    t.InsertFrom("A", 4);
                    // Inserting at 10 cuts A back to 4-9, and B takes over the open end.
                    t.InsertFrom("B", 10);
                  },
                  "- 0-3, A 4-9, B 10-"},
        TrackCase{"SameStyleMerges",
                  [](CAutoDrumTrack& t) {
                    t = Fresh();
                    t.InsertFrom("A", 4);
                    t.InsertFrom("B", 10);
                    // A replaces B from 10 on and then touches A 4-9, so the two join into a
                    // single entry.
                    t.InsertFrom("A", 10);
                  },
                  "- 0-3, A 4-"},
        TrackCase{"SilenceCutsAStyle",
                  [](CAutoDrumTrack& t) {
                    t = Fresh();
                    t.InsertFrom("A", 4);
                    t.InsertFrom("", 6);
                  },
                  "- 0-3, A 4-5, - 6-"},
        TrackCase{"ClearingTheTrailingSilenceExtendsTheStyle",
                  [](CAutoDrumTrack& t) {
                    t = Fresh();
                    t.InsertRange("A", 4, 9);
                    // The range insert left a silence from 10 on as entry 2; clearing it hands its
                    // measures to the entry before it.
                    t.Select(2);
                    t.ClearSelected();
                  },
                  "- 0-3, A 4-"},
        TrackCase{"SwapWithNext",
                  [](CAutoDrumTrack& t) {
                    t = Fresh();
                    t.InsertRange("A", 4, 9);
                    t.InsertRange("B", 10, 20);
                    t.Select(1);
                    // The names trade places while the ranges stay: A had 6 measures and B 11, and
                    // afterwards B has the 6 and A the 11.
                    EXPECT_TRUE(t.SwapWithNext());
                  },
                  "- 0-3, B 4-9, A 10-20, - 21-"},
        TrackCase{"SwapWithoutNeighbour",
                  [](CAutoDrumTrack& t) {
                    t = Fresh();
                    t.Select(0);
                    // A single entry has no neighbour on either side, so both swaps report false
                    // and leave the track alone.
                    EXPECT_FALSE(t.SwapWithNext());
                    EXPECT_FALSE(t.SwapWithPrevious());
                    t.Select(-1);
                    EXPECT_FALSE(t.SwapWithNext());
                  },
                  "- 0-"},
        TrackCase{"ABadNameIsASilence", [](CAutoDrumTrack& t) { t = Fresh(); t.InsertFrom("../etc", 3); }, "- 0-"}),
    [](const testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

TEST(AutoDrumTrack, LimitsOfTheSelectedEntry) {
  ScratchUserFolders folders;
  CAutoDrumTrack track = Fresh();
  track.InsertRange("A", 4, 9);
  track.InsertRange("B", 10, 20);
  ASSERT_EQ(Describe(track), "- 0-3, A 4-9, B 10-20, - 21-");
  track.Select(1);
  // Entry 1 may grow into B but must leave it one measure: B ends at 20, so the limit is 19.
  EXPECT_EQ(track.GetLastLimit(), 19);
  EXPECT_EQ(track.GetFirstLimit(), 0);
  track.Select(2);
  // The same rule backwards: A starts at 4 and keeps that measure, so B can start at 5 at the
  // earliest.
  EXPECT_EQ(track.GetFirstLimit(), 5);
  EXPECT_EQ(track.GetLastLimit(), 998);
  track.Select(3);
  EXPECT_EQ(track.GetLastLimit(), 998);
  EXPECT_TRUE(track.IsSelectedLast());
  // An index past the end selects the last entry instead of being refused.
  track.Select(50);
  EXPECT_EQ(track.GetSelectedIndex(), 3);
}

TEST(AutoDrumTrack, ReadsOldAndNewScoreRecords) {
  ScratchUserFolders folders;
  CZidWriter old;
  old.WriteU16(1);  // the text form of old files: a length and the bytes
  old.WriteBytes("S", 1);
  // The version handed to the reader decides which record form is expected; 295 selects the text
  // form.
  ReaderOver oldReader(old.GetBytes(), 295);
  CAutoDrumTrack track;
  track.ReadZid(oldReader);
  // The old form stores a name without measures, so the style is placed from measure 1 on, behind
  // a silence on measure 0.
  EXPECT_EQ(Describe(track), "- 0-0, S 1-");

  CZidWriter written;
  CAutoDrumTrack source = Fresh();
  source.InsertRange("A", 4, 9);
  source.WriteZid(written);
  written.WriteU16(0x1234);  // what follows in the record
  ReaderOver reader(written.GetBytes(), kZidCurrentVersion);
  CAutoDrumTrack read;
  read.ReadZid(reader);
  EXPECT_EQ(Describe(read), "- 0-3, A 4-9, - 10-");
  EXPECT_TRUE(read == source);
  // Getting the marker back shows that reading took exactly the bytes that writing produced, so
  // later fields stay aligned.
  EXPECT_EQ(reader.ReadU16(), 0x1234);

  // A name that is no plain file name reads as a silence.
  CZidWriter bad;
  // One entry follows: first measure, last measure, then the name.
  bad.WriteU16(1);
  bad.WriteU32(0);
  bad.WriteU32(static_cast<uint32_t>(kEnd));
  bad.WriteStdString("../../x", kEncodingUtf8);
  ReaderOver badReader(bad.GetBytes(), kZidCurrentVersion);
  read.ReadZid(badReader);
  EXPECT_EQ(Describe(read), "- 0-");

  // A track that plays nothing writes no entries, as a new score's does.
  CZidWriter silent;
  read.WriteZid(silent);
  // The two zero bytes are the 16-bit entry count, with nothing after it.
  EXPECT_EQ(silent.GetBytes(), (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(read == CAutoDrumTrack());
}

TEST(AutoDrumTrack, LoadStylesFindsTheFirstStyleWithStrokes) {
  ScratchUserFolders folders;
  CAutoDrumTrack silent = Fresh();
  silent.InsertFrom("", 5);
  EXPECT_FALSE(silent.LoadStyles());

  CDrumStyle style;
  style.SetName("Beat");
  style.AddEvent({0, 0, 0, 36, 500, 100});
  // The style has to be on disk first, because the track knows its entries by name and loads the
  // strokes from files.
  ASSERT_TRUE(style.Save());
  CAutoDrumTrack track = Fresh();
  track.InsertFrom("Missing", 2);
  track.InsertFrom("Beat", 6);
  // One entry with strokes is enough: Missing has no file, yet the load still succeeds through
  // Beat.
  EXPECT_TRUE(track.LoadStyles());
  // Measure 7 lies inside Beat, which starts at 6, so Beat comes first; the next call finds no
  // further entry and sets the pointer to null.
  track.SeekPlay(7);
  CDrumStyle* entry = nullptr;
  ASSERT_TRUE(track.NextPlayEntry(entry));
  EXPECT_EQ(entry->GetName(), "Beat");
  EXPECT_TRUE(entry->HasEvents());
  EXPECT_FALSE(track.NextPlayEntry(entry));
  EXPECT_EQ(entry, nullptr);
}
