/*
 * Checks the palette tool functions that work on a bare CPaletteState record. InitPaletteTools
 * puts the record into its starting state, SelectTool moves the check, and the query functions
 * read the result back from the same record. Tool ids are stored from 16400 up, so the check of
 * tool 16425 is element 25 of the checked array.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/document/PaletteState.h"
#include "app/document/PaletteTools.h"

namespace {

TEST(PaletteTools, AToolIsChosenWhenCheckedAndEnabled) {
  CPaletteState palette;
  // A check left over from earlier use, here tool 16403. GetCheckedTool answers 0 below because
  // InitPaletteTools drops it.
  palette.checked[3] = 1;
  InitPaletteTools(palette);
  EXPECT_EQ(palette.modeFlags, 0x10u);
  EXPECT_EQ(GetCustomValue(palette, TPaletteTools::kMultiRestCount), 2);
  EXPECT_EQ(GetCustomValue(palette, TPaletteTools::kTimeNumerator), 4);
  EXPECT_EQ(GetCustomValue(palette, TPaletteTools::kTimeDenominator), 4);
  EXPECT_EQ(GetCustomValue(palette, TPaletteTools::kGroupDivisions), 3);
  EXPECT_EQ(GetCustomValue(palette, TPaletteTools::kGroupValue), 1);
  EXPECT_EQ(GetCheckedTool(palette), 0);

  struct Case {
    int tool;
    bool selectable, chosen;
  };
  // 16411 is a beam entry, checked but never offered; 16399 and 16574 lie
  // outside the tools and leave the check where it was.
  for (const Case& k : std::vector<Case>{{16403, true, true}, {16411, true, false}, {16573, true, true},
                                         {16399, false, false}, {16574, false, false}}) {
    const int before = GetCheckedTool(palette);
    EXPECT_EQ(SelectTool(palette, k.tool), k.selectable) << k.tool;
    EXPECT_EQ(IsToolCheckedAndEnabled(palette, k.tool), k.chosen) << k.tool;
    // After 16411 the answer is 0, since the check has moved to a tool that is not enabled.
    EXPECT_EQ(GetCheckedTool(palette), k.selectable ? (k.chosen ? k.tool : 0) : before) << k.tool;
  }

  UncheckTools(palette);
  palette.checked[16425 - 16400] = 1;  // a rest
  palette.checked[16505 - 16400] = 1;  // a hairpin
  EXPECT_EQ(FindCheckedTool(palette, 16422, 16433), 16425);
  EXPECT_EQ(FindCheckedTool(palette, 16504, 16517), 16505);
  EXPECT_EQ(FindCheckedTool(palette, 16400, 16409), 0);
  // The bounds may reach past the tools. With 16425 and 16505 both checked, the lower id is found.
  EXPECT_EQ(FindCheckedTool(palette, 16000, 99999), 16425);
  ModifyFlags(palette, 0x10, 0x100 | 0x2);
  EXPECT_EQ(palette.modeFlags, 0x102u);
}

}  // namespace
