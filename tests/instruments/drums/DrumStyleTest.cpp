/*
 * Exercises a drum style as a named set of strokes kept in a small binary file. The tests write
 * style files, some with bytes altered on purpose, load them under the same name and look at the
 * strokes, the header values or the load error. User files and built-in files have separate paths,
 * which GetPath tells apart by its first argument. Further tests cover name rules, failed saves,
 * the playing cursor, tick conversion and display text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instruments/drums/DrumStyle.h"
#include "platform/paths/Paths.h"
#include "support/ScratchUserFolders.h"

namespace {

// Creates the parent folders first, since opening a stream does not. The stream is a temporary, so
// the file is closed before the next statement reads it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

CDrumStyle Named(const std::string& name) {
  CDrumStyle style;
  style.SetName(name);
  return style;
}

}  // namespace

TEST(DrumStyle, EventsBeyondTheHeaderWidenItAndTheFileRoundTrips) {
  ScratchUserFolders folders;
  CDrumStyle written = Named("Beat");
  written.SetCategory(16);
  written.AddEvent({0, 0, 0, 36, 500, 100});
  written.AddEvent({1, 3, 250, 38, 0, 80});
  std::vector<uint8_t> bytes = written.ToBytes();
  // A header of 2 measures and 4 beats under strokes on measure 3, beat 5.
  bytes[7] = 4;
  bytes[9] = 2;
  // Strokes start after the 15-byte header and take 9 bytes each, so this is the measure of the
  // second stroke; its beat lies two bytes further on.
  bytes[15 + 9] = 3;
  bytes[15 + 11] = 5;
  WriteBytes(written.GetPath(true, false), bytes);

  CDrumStyle read = Named("Beat");
  ASSERT_TRUE(read.Load(true)) << read.GetLoadError();
  // Strokes count from 0, so measure 3 needs 4 measures and beat 5 needs 6 beats, more than the
  // header states.
  EXPECT_EQ(read.GetMeasures(), 4);
  EXPECT_EQ(read.GetBeats(), 6);
  EXPECT_EQ(read.GetCategory(), 16);
  ASSERT_EQ(read.GetEvents().size(), 2u);
  EXPECT_EQ(read.GetEvents()[1].offset, 250);

  // Saved and read back, the strokes stay as they were.
  ASSERT_TRUE(written.Save());
  CDrumStyle again = Named("Beat");
  ASSERT_TRUE(again.Load(true));
  EXPECT_EQ(again.GetEvents(), written.GetEvents());
  EXPECT_FALSE(std::filesystem::exists(written.GetPath(true, false) + ".tmp"));
}

TEST(DrumStyle, ASilenceOrAMissingFileLoadsNothingAndSucceeds) {
  ScratchUserFolders folders;
  CDrumStyle silence;
  EXPECT_TRUE(silence.Load(true));
  CDrumStyle missing = Named("Nowhere");
  // A missing file counts as a style without strokes, not as an error; callers must ask HasEvents
  // or Exists to tell.
  EXPECT_TRUE(missing.Load(true));
  EXPECT_FALSE(missing.HasEvents());
  EXPECT_FALSE(missing.Exists());
}

TEST(DrumStyle, ADamagedUserFileFailsWithoutFallingBackToTheBuiltInOne) {
  ScratchUserFolders folders;
  CDrumStyle good = Named("Swing");
  good.AddEvent({0, 0, 0, 42, 500, 100});
  WriteBytes(good.GetPath(false, false), good.ToBytes());
  std::vector<uint8_t> bad = good.ToBytes();
  bad[0] = 'X';
  // Both paths now hold a Swing, and only the built-in one is readable, so a successful load could
  // only come from falling back.
  WriteBytes(good.GetPath(true, false), bad);
  CDrumStyle read = Named("Swing");
  EXPECT_FALSE(read.Load(true));
  EXPECT_FALSE(read.HasEvents());
  EXPECT_NE(read.GetLoadError().find("byte 0"), std::string::npos);
}

TEST(DrumStyle, ReadingRefusesCountsPastTheBytesAndShortFiles) {
  CDrumStyle style = Named("Short");
  style.AddEvent({0, 0, 0, 36, 500, 100});
  style.AddEvent({0, 1, 0, 38, 500, 100});
  std::vector<uint8_t> bytes = style.ToBytes();
  std::vector<uint8_t> counted = bytes;
  counted[11] = 0xff;
  counted[14] = 0xff;  // four thousand million strokes in 18 bytes
  CDrumStyle read;
  EXPECT_FALSE(read.ReadFrom(counted.data(), counted.size(), true));
  // The error names the offset where the stroke count begins, so the count itself is refused
  // before any stroke is read.
  EXPECT_NE(read.GetLoadError().find("byte 11"), std::string::npos);
  EXPECT_FALSE(read.HasEvents());
  // All three sizes end inside the 15-byte header.
  for (size_t size : {size_t{0}, size_t{3}, size_t{10}}) {
    EXPECT_FALSE(read.ReadFrom(bytes.data(), size, true)) << size;
  }
  std::vector<uint8_t> newer = bytes;
  newer[4] = 2;
  EXPECT_FALSE(read.ReadFrom(newer.data(), newer.size(), true));
  // The header alone is enough for the style lists.
  EXPECT_TRUE(read.ReadFrom(bytes.data(), 15, false));
}

TEST(DrumStyle, OnlyPlainNamesBecomeFileNames) {
  for (const char* name : {"Rock", "Groove 2", "Bossa-Nova_1"}) EXPECT_TRUE(IsPlainStyleName(name)) << name;
  for (const std::string& name : {std::string(), std::string("../x"), std::string("a/b"), std::string(".hidden"),
                                 std::string("a..b"), std::string("tab\there"), std::string(65, 'x'),
                                 std::string("back\\slash")}) {
    EXPECT_FALSE(IsPlainStyleName(name)) << name;
  }
  ScratchUserFolders folders;
  CDrumStyle bad = Named("../escape");
  EXPECT_FALSE(bad.Save());
  // A name that is not plain fails to load, unlike a plain name whose file is missing.
  EXPECT_FALSE(bad.Load(true));
}

TEST(DrumStyle, ASaveThatCannotWriteKeepsTheOldStyle) {
  ScratchUserFolders folders;
  CDrumStyle old = Named("Keep");
  old.AddEvent({0, 0, 0, 36, 500, 100});
  ASSERT_TRUE(old.Save());
  // A folder where the temporary file would go makes the write fail.
  std::filesystem::create_directories(old.GetPath(true, false) + ".tmp");
  // The replacement has no strokes, so the comparison below would notice if it had taken the old
  // style's place.
  CDrumStyle replacement = Named("Keep");
  EXPECT_FALSE(replacement.Save());
  CDrumStyle read = Named("Keep");
  ASSERT_TRUE(read.Load(true));
  EXPECT_EQ(read.GetEvents(), old.GetEvents());
}

TEST(DrumStyle, TheMeasureCursorAndTickConversions) {
  CDrumStyle style;
  style.SetFirstMeasure(4);
  style.AddEvent({0, 0, 0, 36, 0, 100});
  style.AddEvent({1, 0, 0, 38, 0, 100});
  style.AddEvent({1, 2, 0, 42, 0, 100});
  // The style has two measures and repeats from measure 4, so 3 mod 2 picks its measure 1 with
  // keys 38 and 42.
  style.BeginMeasure(7);  // (7 - 4) mod 2
  std::vector<int> keys;
  while (const TDrumEvent* event = style.NextEvent()) keys.push_back(event->key);
  EXPECT_EQ(keys, (std::vector<int>{38, 42}));

  TDrumEvent event;
  // A 480-tick measure of 4 beats has 120 ticks to a beat: 240 is beat 2 exactly, and 60 ticks are
  // 500 thousandths.
  event.SetFromTicks(240, 60, 480, 4);
  EXPECT_EQ(event.beat, 2);
  EXPECT_EQ(event.offset, 0);
  EXPECT_EQ(event.duration, 500);
  EXPECT_EQ(event.GetStartTick(480, 4), 240);
  event.SetFromTicks(130, 0, 480, 4);
  // Tick 130 is 10 past beat 1, and 10 * 1000 / 120 is rounded down to 83.
  EXPECT_EQ(event.offset, 83);
  // A length of zero still gives one tick, so a stroke never ends where it starts.
  EXPECT_EQ(event.GetDurationTicks(480, 4), 1);
}

TEST(DrumStyle, RangeLinesAndNames) {
  CDrumStyle closed = Named("name");
  closed.SetFirstMeasure(0);
  closed.SetLastMeasure(3);
  // Measures are stored from 0 and shown from 1, padded to three places so the lines align; a
  // style without a last measure shows dots instead.
  EXPECT_EQ(closed.FormatRangeLine(), "  1 - 4  \tname");
  CDrumStyle open = Named("name");
  open.SetFirstMeasure(9);
  EXPECT_EQ(open.FormatRangeLine(), " 10 - ...\tname");
  CDrumStyle fromFile;
  fromFile.SetNameFromFileName("Rock 1.rvd");
  EXPECT_EQ(fromFile.GetName(), "Rock 1");
  EXPECT_STREQ(GetDrumCategoryName(23), "Waltz");
  // A number just past the last named category gives a fallback text, not a null pointer.
  EXPECT_STREQ(GetDrumCategoryName(24), "Unknown");
}
