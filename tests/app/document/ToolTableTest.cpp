// The palettes' tool table on its own: which tools a choice checks and
// enables, the saved selection, the custom dialogs, the cursor chosen from
// the tool and the flags, and the copy a document keeps.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/document/ToolTable.h"
#include "editing/undo/CommandIds.h"

namespace {

// Walks the ids upward, so the lists compared below are in id order and not in the order of
// choice. Choosing the right beam and then a sixteenth is therefore expected as sixteenth, right
// beam.
std::vector<int> Checked(const CToolTable& table) {
  std::vector<int> ids;
  for (int id = cmd::kTools.first; id <= cmd::kTools.last; ++id) {
    if (table.IsChecked(id)) ids.push_back(id);
  }
  return ids;
}

TEST(ToolTable, EntriesStartAsTheTableSays) {
  const CToolTable table;
  struct Case {
    int id, palette;
    bool exclusive, enabled;
  };
  // The last two rows lie one past each end of the table, 16399 and 16574. They must give palette
  // -1 and false instead of reading outside the entries.
  for (const Case& k : std::vector<Case>{{16400, 0, true, true},   {cmd::kToolRightBeam, 0, false, false},
                                         {cmd::kToolGraceNote, 0, false, false}, {16421, 0, false, true},
                                         {16433, 0, true, true},   {16446, 3, true, true},
                                         {16455, 2, true, true},   {16473, 1, true, true},
                                         {16497, 2, true, true},   {16503, 0, true, true},
                                         {16517, 4, true, true},   {16528, 5, true, true},
                                         {16545, 6, true, true},   {16553, 2, true, true},
                                         {16561, 0, true, true},   {16567, 3, true, true},
                                         {16573, 0, false, true},  {16574, -1, false, false},
                                         {16399, -1, false, false}}) {
    EXPECT_EQ(CToolTable::GetPaletteIndex(k.id), k.palette) << k.id;
    EXPECT_EQ(CToolTable::IsExclusiveTool(k.id), k.exclusive) << k.id;
    EXPECT_EQ(table.IsEnabled(k.id), k.enabled) << k.id;
  }
  EXPECT_TRUE(Checked(table).empty());
  EXPECT_EQ(table.GetFlags(), 0x10u);
  // A duration is remembered from the start, although nothing is checked yet.
  EXPECT_EQ(table.GetLastDurationTool(), cmd::kToolNote1_4);
  EXPECT_EQ(table.GetCustomValue(CToolTable::kMultiRestCount), 2);
  EXPECT_EQ(table.GetCustomValue(CToolTable::kGroupValue), 1);
}

// Each row: the ids chosen one after another on a fresh table, then the
// checked ids and the enabled state of the three beams and the grace note.
TEST(ToolTable, ChoicesCheckAndEnableAsOneTable) {
  struct Case {
    std::vector<int> chosen;
    std::vector<int> checked;
    bool beamsEnabled, graceEnabled;
  };
  // The first three rows show what an exclusive tool does. Choosing the quarter again unchecks it
  // and leaves the dot, while moving on to the eighth clears both the quarter and its dot. A beam
  // is not exclusive, so one chosen before the sixteenth stays checked. The grace note depends on
  // the note and the beam together: a sixty-fourth alone leaves it disabled, and adding the left
  // beam enables it.
  const std::vector<Case> cases = {
      {{cmd::kToolNote1_4, cmd::kToolDot}, {cmd::kToolNote1_4, cmd::kToolDot}, false, false},
      {{cmd::kToolNote1_4, cmd::kToolDot, cmd::kToolNote1_4}, {cmd::kToolDot}, false, false},
      {{cmd::kToolNote1_4, cmd::kToolDot, cmd::kToolNote1_8}, {cmd::kToolNote1_8}, true, true},
      {{cmd::kToolRightBeam}, {cmd::kToolRightBeam}, false, false},
      {{cmd::kToolRightBeam, cmd::kToolNote1_16}, {cmd::kToolNote1_16, cmd::kToolRightBeam}, true, true},
      {{cmd::kToolNote1_64}, {cmd::kToolNote1_64}, true, false},
      {{cmd::kToolNote1_64, cmd::kToolLeftBeam}, {cmd::kToolNote1_64, cmd::kToolLeftBeam}, true, true},
      // The beams are one group; a second choice of a beam unchecks it.
      {{cmd::kToolNote1_8, cmd::kToolRightBeam, cmd::kToolMiddleBeam}, {cmd::kToolNote1_8, cmd::kToolMiddleBeam}, true, true},
      {{cmd::kToolNote1_8, cmd::kToolMiddleBeam, cmd::kToolMiddleBeam}, {cmd::kToolNote1_8}, true, true},
      // A rest keeps its dot when chosen again, a clef drops both.
      {{16425, cmd::kToolDot, 16425}, {cmd::kToolDot}, false, false},
      {{16425, cmd::kToolDot, 16447}, {16447}, false, false},
      // The parenthesis is no exclusive tool: it only toggles.
      {{cmd::kToolNote1_4, 16421}, {cmd::kToolNote1_4, 16421}, false, false},
  };
  for (const Case& k : cases) {
    CToolTable table;
    // Toggle answers whether the id is a tool of the table, not whether the tool is enabled. The
    // row that starts with the right beam passes here although the beam is disabled on a fresh
    // table.
    for (int id : k.chosen) ASSERT_TRUE(table.Toggle(id)) << id;
    const std::string row = ::testing::PrintToString(k.chosen);
    EXPECT_EQ(Checked(table), k.checked) << row;
    for (int beam : {cmd::kToolRightBeam, cmd::kToolMiddleBeam, cmd::kToolLeftBeam}) EXPECT_EQ(table.IsEnabled(beam), k.beamsEnabled) << row;
    EXPECT_EQ(table.IsEnabled(cmd::kToolGraceNote), k.graceEnabled) << row;
  }
  CToolTable table;
  EXPECT_FALSE(table.Toggle(16574));
  EXPECT_FALSE(table.Toggle(16399));
  EXPECT_TRUE(Checked(table).empty());
  ASSERT_TRUE(table.Toggle(16425));
  ASSERT_TRUE(table.Toggle(16447));
  // The clef has taken the check away from the rest, but the rest is still the last duration tool,
  // because a clef has no duration to replace it with.
  EXPECT_EQ(table.GetLastDurationTool(), 16425);
  EXPECT_EQ(table.GetCheckedTool(), 16447);
  // The checked clef 16447 lies above the upper bound 16440, so the search finds nothing.
  EXPECT_EQ(table.FindCheckedTool(16400, 16440), 0);
}

// GetCustomDialog answers 0 for a tool that is not checked, so the second choice that unchecks a
// tool asks for no dialog. The restoring flag also forces 0, which keeps a saved selection from
// opening its dialog again when it comes back.
TEST(ToolTable, CustomDialogsOpenOnlyForACheckedToolAndNotWhileRestoring) {
  CToolTable table;
  EXPECT_EQ(table.GetCustomDialog(16431), 0);
  ASSERT_TRUE(table.Toggle(16431));
  EXPECT_EQ(table.GetCustomDialog(16431), CToolTable::kDialogMultiRest);
  // ModifyFlags takes the bits to clear first and the bits to set second. This call sets the
  // restoring flag, and the one two lines below clears it again while the tool stays checked.
  table.ModifyFlags(0, CToolTable::kFlagRestoring);
  EXPECT_EQ(table.GetCustomDialog(16431), 0);
  table.ModifyFlags(CToolTable::kFlagRestoring, 0);
  ASSERT_TRUE(table.Toggle(16497));
  EXPECT_EQ(table.GetCustomDialog(16497), CToolTable::kDialogTimeSignature);
  ASSERT_TRUE(table.Toggle(16503));
  EXPECT_EQ(table.GetCustomDialog(16503), CToolTable::kDialogRhythmicGroup);
  EXPECT_EQ(table.GetCustomDialog(16425), 0);
}

TEST(ToolTable, ASavedSelectionComesBackWithItsFlagsBeamAndDot) {
  CToolTable table;
  for (int id : {cmd::kToolNote1_8, cmd::kToolRightBeam, cmd::kToolDot}) ASSERT_TRUE(table.Toggle(id));
  // Clearing all bits first makes the flags exactly 0x102, without the 0x10 of a fresh table, so
  // the final comparison can name every bit.
  table.ModifyFlags(0xffffffffu, 0x100 | 0x2);
  table.SaveSelection();
  // The clef plays the temporary tool. Being exclusive, it drops the note and the dot, so what is
  // checked at the end must come from the saved selection.
  ASSERT_TRUE(table.Toggle(16447));
  table.ModifyFlags(0xffffffffu, 0x800 | 0x8 | 0x1);
  std::vector<int> selected;
  uint32_t flagsWhileSelecting = 0;
  // The table reports which tool to choose and the callback does the toggling. The flags of the
  // calls are joined with OR, so the later check proves that the restoring flag was up during at
  // least one of them.
  const auto select = [&](int id) {
    selected.push_back(id);
    flagsWhileSelecting |= table.GetFlags();
    (void)table.Toggle(id);
  };
  // Shift still down: the temporary tool stays.
  EXPECT_TRUE(table.CheckTemporaryTool(true, false, select));
  EXPECT_TRUE(selected.empty());
  EXPECT_FALSE(table.CheckTemporaryTool(false, false, select));
  // The order matters: choosing a note clears a dot that is already checked, so the note has to
  // come before the dot.
  EXPECT_EQ(selected, (std::vector<int>{cmd::kToolNote1_8, cmd::kToolRightBeam, cmd::kToolDot}));
  EXPECT_NE(flagsWhileSelecting & CToolTable::kFlagRestoring, 0u);
  EXPECT_EQ(Checked(table), (std::vector<int>{cmd::kToolNote1_8, cmd::kToolRightBeam, cmd::kToolDot}));
  // The tool-mode bits come back; the others (0x1) stay; 0x8 is cleared.
  EXPECT_EQ(table.GetFlags(), 0x100u | 0x1u);
  EXPECT_TRUE(table.CheckTemporaryTool(false, true, select));
}

TEST(ToolTable, CursorsFollowTheToolAndTheFlags) {
  // The ids for which a cursor exists in this test. ChooseCursor asks through the callback, so
  // leaving an id out here is how a row tests the fallback to the arrow.
  const std::set<int> present = {221,   165,   212,   342,   343,   19353, 20602, 20603, 20607, 16403,
                                 16404, 17172, 18451, 16916, 20011, 20020, 20001, 16536, 16545};
  const auto has = [&](int id) { return present.count(id) != 0; };
  struct Case {
    int tool;
    uint32_t flags;
    bool variant, rehearsal;
    int cursor;
    bool arrowFlag;
  };
  // Several cursors are the tool id plus an offset. With 0x40 the offset is 512: 16404 gives
  // 16916, which is present, but 16403 would need 16915, which is not, so that row ends at the
  // arrow. With 0x12 it is 2048, so 16403 gives 18451. The rehearsal style adds 3475, so 16536
  // gives 20011 and 16545 gives 20020. A cursor of 0 does not by itself mean the arrow: the row
  // with 0x100000 expects 0 with the arrow flag cleared.
  const std::vector<Case> cases = {
      {16403, 0x10, false, false, 16403, false},
      {16403, 0x800, false, false, 20603, true},
      {16403, 0x200000, false, false, 342, false},
      {16403, 0x200000, true, false, 343, false},
      {16403, 0x1000, false, false, 165, false},
      {16403, 0x100, false, false, 19353, false},
      {16403, 0x100000, false, false, 0, false},
      {16403, 0x8000, false, false, 212, false},
      {0, 0x40, false, false, 20602, false},
      {0, 0x10010, false, false, 20607, false},
      {16403, 0x40, false, false, 0, true},
      {16404, 0x40, false, false, 16916, false},
      {16403, 0x12, false, false, 18451, false},
      {16536, 0x10, false, true, 20011, false},
      {16545, 0x10, false, true, 20020, false},
      {16545, 0x10, false, false, 16545, false},
      // No cursor file for the tool: the arrow.
      {16500, 0x10, false, false, 0, true},
  };
  for (const Case& k : cases) {
    CToolTable table;
    // The arrow flag is set beforehand, so a row that expects false shows that ChooseCursor
    // cleared it and did not merely leave it alone.
    table.ModifyFlags(0xffffffffu, k.flags | CToolTable::kFlagArrowCursor);
    table.SetRehearsalStyle(k.rehearsal);
    const int cursor = table.ChooseCursor(k.tool, false, false, k.variant, has);
    const std::string row = std::to_string(k.tool) + " flags " + std::to_string(k.flags);
    EXPECT_EQ(cursor, k.cursor) << row;
    EXPECT_EQ((table.GetFlags() & CToolTable::kFlagArrowCursor) != 0, k.arrowFlag) << row;
  }
  // An eighth with the right beam checked takes the beamed cursor (+768).
  CToolTable beamed;
  for (int id : {cmd::kToolNote1_8, cmd::kToolRightBeam}) ASSERT_TRUE(beamed.Toggle(id));
  // The eighth is 16404, and 16404 + 768 = 17172.
  EXPECT_EQ(beamed.ChooseCursor(cmd::kToolNote1_8, false, false, false, has), 17172);
  // With the second argument true the beamed cursor is no longer used: the third argument then
  // decides between cursor 221 and 0.
  EXPECT_EQ(beamed.ChooseCursor(cmd::kToolNote1_8, true, true, false, has), 221);
  EXPECT_EQ(beamed.ChooseCursor(cmd::kToolNote1_8, true, false, false, has), 0);
}

TEST(ToolTable, ADocumentsCopyTakesTheChecksValuesAndFlags) {
  CToolTable table;
  for (int id : {cmd::kToolNote1_8, cmd::kToolLeftBeam}) ASSERT_TRUE(table.Toggle(id));
  table.SetCustomValue(CToolTable::kTimeNumerator, 7);
  // Leaves 0x200000 as the one flag. The second table starts with 0x10, so the exact comparison
  // below shows that ApplyFrom replaces the flags and does not merge them.
  table.ModifyFlags(0xffffffffu, 0x200000);
  CPaletteState record;
  table.CaptureInto(record);
  EXPECT_TRUE(record.IsValid());

  CToolTable other;
  other.ApplyFrom(record);
  EXPECT_EQ(Checked(other), (std::vector<int>{cmd::kToolNote1_8, cmd::kToolLeftBeam}));
  EXPECT_EQ(other.GetCustomValue(CToolTable::kTimeNumerator), 7);
  EXPECT_EQ(other.GetFlags(), 0x200000u);
  // Beams are disabled on a fresh table, so the enabled state must follow from applying the record
  // too.
  EXPECT_TRUE(other.IsEnabled(cmd::kToolLeftBeam));
  EXPECT_TRUE(other.IsToolCheckedAndEnabled(cmd::kToolLeftBeam));
}

}  // namespace
