/*
 * Drives the drum track editor through inserts, selections and bound changes, and compares its
 * display lines and entry controls as exact text and numbers. Measures are shown from 1 and the
 * entries follow each other without gaps, so moving one bound moves the neighbour's too. The last
 * entry is open and shows "..." for its end. The scratch folders are set up before a style is
 * saved or an editor is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instruments/drums/DrumTrackEditor.h"
#include "platform/paths/Paths.h"
#include "support/ScratchUserFolders.h"

namespace {

// Writes a style with one event, through Save for the user's copy or as raw bytes to the built-in
// path. A failed ASSERT leaves this helper, not the calling test.
void SaveTestStyle(const std::string& name, uint16_t beats, bool builtIn = false) {
  CDrumStyle style;
  style.SetName(name);
  style.SetBeats(beats);
  style.AddEvent({0, 0, 0, 36, 500, 100});
  if (!builtIn) {
    ASSERT_TRUE(style.Save());
    return;
  }
  std::filesystem::create_directories(GetProgramFilePath("Style"));
  const std::vector<uint8_t> bytes = style.ToBytes();
  std::ofstream(style.GetPath(false, false), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Names(const std::vector<TDrumPatternInfo>& rows) {
  std::vector<std::string> names;
  for (const TDrumPatternInfo& row : rows) names.push_back(row.name + "/" + std::to_string(row.beats));
  return names;
}

CAutoDrumTrack SilentTrack() {
  CAutoDrumTrack track;
  track.Reset();
  return track;
}

}  // namespace

TEST(DrumTrackEditor, ListsEachStyleOnceWithTheUsersHeader) {
  ScratchUserFolders folders;
  SaveTestStyle("Groove", 4);
  SaveTestStyle("Groove 2", 4);
  SaveTestStyle("Waltz", 3);
  SaveTestStyle("groove", 6, true);  // the same name, case aside, built in
  SaveTestStyle("Shuffle", 12, true);
  SaveTestStyle("Waltz", 5, true);
  // Waltz is stored twice and is listed with the user's 3 beats, not the built-in 5. The two
  // spellings of groove share one row, here the built-in one with 6 beats.
  EXPECT_EQ(Names(ListDrumStyles()),
            (std::vector<std::string>{"Shuffle/12", "groove/6", "Groove 2/4", "Waltz/3"}));
}

TEST(DrumTrackEditor, InsertingAStyleSplitsTheSilenceAndHidesEndForTheOpenEntry) {
  ScratchUserFolders folders;
  CDrumTrackEditor editor(CAutoDrumTrack{});
  ASSERT_EQ(editor.GetLines(), (std::vector<std::string>{"  1 - ...\t"}));
  EXPECT_FALSE(editor.GetControls().beginShown);

  ASSERT_TRUE(editor.Insert("Rock", 5));
  EXPECT_EQ(editor.GetLines(), (std::vector<std::string>{"  1 - 4  \t", "  5 - ...\tRock"}));
  editor.SelectLine(1);
  TDrumEntryControls controls = editor.GetControls();
  EXPECT_TRUE(controls.beginShown);
  EXPECT_EQ(controls.begin, 5);
  EXPECT_FALSE(controls.endShown);
  EXPECT_TRUE(controls.previousEnabled);
  EXPECT_FALSE(controls.nextEnabled);

  // A typed name that cannot be a file's is refused; an insert at 0 counts as 1.
  EXPECT_FALSE(editor.Insert("../Rock", 2));
  EXPECT_EQ(editor.GetLines().size(), 2u);
  ASSERT_TRUE(editor.Insert("Jazz", 0));
  EXPECT_EQ(editor.GetLines(), (std::vector<std::string>{"  1 - 4  \tJazz", "  5 - ...\tRock"}));
}

TEST(DrumTrackEditor, BeginEndSwapAndClear) {
  ScratchUserFolders folders;
  CAutoDrumTrack track = SilentTrack();
  // InsertRange counts from 0 and includes both ends, so 4 to 9 appears as measures 5 to 10.
  track.InsertRange("A", 4, 9);
  track.InsertRange("B", 10, 20);
  CDrumTrackEditor editor(track);
  editor.SelectLine(1);
  TDrumEntryControls controls = editor.GetControls();
  EXPECT_EQ(controls.end, 10);
  // B ends at 21 and must keep one measure, so A can reach 20 at most.
  EXPECT_EQ(controls.endMax, 20);

  editor.SetEnd(12);  // A grows into B
  EXPECT_EQ(editor.GetLines()[1], "  5 - 12 \tA");
  EXPECT_EQ(editor.GetLines()[2], " 13 - 21 \tB");
  editor.SetBegin(3);  // and reaches back into the silence
  EXPECT_EQ(editor.GetLines()[0], "  1 - 2  \t");
  EXPECT_EQ(editor.GetSelectedLine(), 1);

  // Only the styles change places; the ranges stay, and the selection follows A to row 2.
  ASSERT_TRUE(editor.SwapWithNext());
  EXPECT_EQ(editor.GetSelectedLine(), 2);
  EXPECT_EQ(editor.GetLines()[1], "  3 - 12 \tB");
  EXPECT_EQ(editor.GetLines()[2], " 13 - 21 \tA");

  // The emptied range 13 to 21 joins the silence after it into one open entry.
  editor.ClearSelected();
  EXPECT_EQ(editor.GetLines(), (std::vector<std::string>{"  1 - 2  \t", "  3 - 12 \tB", " 13 - ...\t"}));
  editor.DeleteAll();
  EXPECT_EQ(editor.GetLines(), (std::vector<std::string>{"  1 - ...\t"}));
}
