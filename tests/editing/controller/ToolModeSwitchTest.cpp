#include "editing/controller/ToolModeSwitch.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ToolModeSwitchTest, AChosenToolButtonStaysChosenWhereTheKeyTogglesBack) {
  using ESource = CToolModeSwitch::ESource;
  constexpr uint32_t kInsertMode = TEditMode::kInsert;
  constexpr uint32_t kDeleteMode = TEditMode::kDelete;
  constexpr uint32_t kSelectMode = TEditMode::kSelect;
  constexpr uint32_t kNudgeMode = TEditMode::kShapeEdit;
  constexpr uint32_t kZoomMode = TEditMode::kZoom;
  // A flag outside the exclusive modes, which no mode command touches.
  constexpr uint32_t kOther = TEditMode::kAutoSpacing;
  constexpr ESource kKey = ESource::kKeyOrMenu;
  constexpr ESource kButton = ESource::kChosenButton;
  struct TModeStep {
    uint32_t mode;
    bool toggles;
    ESource source;
  };
  struct TCase {
    const char* name;
    uint32_t start;
    std::vector<TModeStep> steps;
    std::vector<uint32_t> expected;
  };
  const TCase cases[] = {
      // Delete chosen, then Select clicked twice: Select stays, the next
      // click on the score selects instead of deleting.
      {"select button twice after delete", kDeleteMode | kOther,
       {{kSelectMode, true, kKey}, {kSelectMode, true, kButton}},
       {kSelectMode | kOther, kSelectMode | kOther}},
      // The key O toggles Select off again, back to the remembered delete.
      {"select key twice after delete", kDeleteMode,
       {{kSelectMode, true, kKey}, {kSelectMode, true, kKey}},
       {kSelectMode, kDeleteMode}},
      // A button click on a mode that is not on turns it on, remembering.
      {"nudge button from insert", kInsertMode,
       {{kNudgeMode, true, kButton}, {kNudgeMode, true, kKey}},
       {kNudgeMode, kInsertMode}},
      // One remembered value serves every toggle: Nudge, Zoom, Zoom off
      // returns to Nudge, and Nudge off ends in insert mode rather than in
      // Nudge again.
      {"toggles share the remembered mode", kInsertMode,
       {{kNudgeMode, true, kKey}, {kZoomMode, true, kKey}, {kZoomMode, true, kKey}, {kNudgeMode, true, kKey}},
       {kNudgeMode, kZoomMode, kNudgeMode, kInsertMode}},
      // Setting modes ignores where the command came from.
      {"set modes", kSelectMode | kOther,
       {{kDeleteMode, false, kButton}, {kDeleteMode, false, kKey}, {kInsertMode, false, kButton}},
       {kDeleteMode | kOther, kDeleteMode | kOther, kInsertMode | kOther}},
  };
  for (const TCase& c : cases) {
    CToolModeSwitch modes;
    uint32_t flags = c.start;
    std::vector<uint32_t> got;
    for (const TModeStep& step : c.steps) got.push_back(flags = modes.Apply(flags, step.mode, step.toggles, step.source));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}
