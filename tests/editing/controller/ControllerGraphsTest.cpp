// The graphical controllers' kind and display mode as the view's commands
// switch them, the palette's tools while they are edited, and the reset and
// normalise commands over the whole score.

#include <gtest/gtest.h>

#include "SampleClicks.h"
#include "editing/undo/EditTransaction.h"
#include "notation/NoteBaseChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"

namespace {

constexpr int kInvisible = 32980;
constexpr int kBackground = 32981;
constexpr int kFilled = 32982;
constexpr int kLineView = 32983;
constexpr int kVelocity = 32988;
constexpr int kTempo = 32989;

TEST(ControllerGraphs, KindCommandsToggleAndSwitchKeepingTheMode) {
  struct Case {
    const char* name;
    int mode;        // command of the mode before, 0 for none
    int firstKind;   // command of the kind before, 0 for none
    int command;
    bool velocity;   // kind after
    int modeAfter;
  };
  const Case cases[] = {
      {"velocity from nothing shows line view", 0, 0, kVelocity, true, 3},
      {"velocity twice from line view hides", 0, kVelocity, kVelocity, true, 0},
      {"velocity twice from background shows line view", kBackground, kVelocity, kVelocity, true, 3},
      {"velocity twice from filled shows line view", kFilled, kVelocity, kVelocity, true, 3},
      {"tempo after velocity keeps filled view", kFilled, kVelocity, kTempo, false, 2},
      {"tempo after hidden velocity shows line view", kInvisible, kVelocity, kTempo, false, 3},
  };
  for (const Case& k : cases) {
    CommandScore s(2, 1, 30000);
    CEditController& c = s.Controller();
    if (k.firstKind) {
      ASSERT_TRUE(c.OnControllerCommand(k.firstKind)) << k.name;
    }
    if (k.mode) {
      ASSERT_TRUE(c.OnControllerCommand(k.mode)) << k.name;
    }
    EXPECT_TRUE(c.OnControllerCommand(k.command)) << k.name;
    EXPECT_EQ(c.IsVelocityKind(), k.velocity) << k.name;
    EXPECT_EQ(c.IsTempoKind(), !k.velocity) << k.name;
    EXPECT_EQ(c.GetControllerMode(), k.modeAfter) << k.name;
    EXPECT_EQ(c.AreControllersShown(), k.modeAfter != 0) << k.name;
    EXPECT_EQ(c.IsControllerCommandChecked(k.command), k.modeAfter != 0) << k.name;
    EXPECT_TRUE(c.IsControllerCommandChecked(kInvisible + k.modeAfter)) << k.name;
    EXPECT_EQ(c.ShowsVelocityLine(), k.velocity && k.modeAfter != 0) << k.name;
  }
}

TEST(ControllerGraphs, EditingModesPutThePalettesToolsAside) {
  CommandScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  const int tool = 16403;
  ASSERT_TRUE(s.view.tools.Toggle(tool));
  ASSERT_EQ(s.view.tools.GetCheckedTool(), tool);
  ASSERT_TRUE(c.OnControllerCommand(kVelocity));
  // Line view edits the controllers: no tool, no exclusive mode.
  EXPECT_EQ(s.view.tools.GetCheckedTool(), 0);
  EXPECT_EQ(s.view.palette.modeFlags & TEditMode::kExclusive, 0u);
  const int refreshes = s.view.paletteRefreshes;
  // The mode already set does nothing, not even to the palette.
  EXPECT_TRUE(c.OnControllerCommand(kLineView));
  EXPECT_EQ(s.view.paletteRefreshes, refreshes);
  // Background view gives the tools back.
  EXPECT_TRUE(c.OnControllerCommand(kBackground));
  EXPECT_EQ(s.view.tools.GetCheckedTool(), tool);
  EXPECT_EQ(c.GetControllerMode(), 1);
  EXPECT_FALSE(c.OnControllerCommand(32990));
}

TEST(ControllerGraphs, NormaliseByAPercentPassesItsFactor) {
  EXPECT_DOUBLE_EQ(CEditController::NormaliseFactor(33140), 0.2);
  EXPECT_DOUBLE_EQ(CEditController::NormaliseFactor(33142), 0.6);
  EXPECT_DOUBLE_EQ(CEditController::NormaliseFactor(33143), 0.8);
  EXPECT_DOUBLE_EQ(CEditController::NormaliseFactor(33144), 0.2);
  EXPECT_DOUBLE_EQ(CEditController::NormaliseFactor(33147), 0.8);
  // The command does to the sample what the score's own normalise by 0.6
  // does, as one step "Change velocity".
  SampleClicks command;
  SampleClicks direct;
  // Notes of the first bar played softly and loudly, so that there is a
  // range to narrow.
  for (SampleClicks* sample : {&command, &direct}) {
    int32_t velocity = 20;
    for (CMeasureChunk* chunk : sample->Measure(sample->r.piano, 0, 0)->GetChunks()) {
      auto* column = DynCast<CVerticalEventChunk>(chunk);
      auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
      if (!chord) continue;
      for (CNoteBaseChunk* head : chord->GetHeads()) head->SetVelocity(velocity);
      velocity += 40;
    }
    ASSERT_GT(velocity, 60);
  }
  const std::string before = DescribeScore(*command.d->score);
  ASSERT_TRUE(command.c->OnControllerCommand(33142));
  ASSERT_TRUE(direct.d->score->CompressVelocities(direct.d->doc.GetTransaction(), 0.6));
  EXPECT_NE(DescribeScore(*command.d->score), before);
  EXPECT_EQ(DescribeScore(*command.d->score), DescribeScore(*direct.d->score));
  EXPECT_EQ(command.Labels(), std::vector<std::string>{"Change velocity"});
  // Reset is one step of its own, undone whole.
  const std::string normalised = DescribeScore(*command.d->score);
  ASSERT_TRUE(command.c->OnControllerCommand(32991));
  EXPECT_NE(DescribeScore(*command.d->score), normalised);
  ASSERT_TRUE(command.History().Undo());
  EXPECT_EQ(DescribeScore(*command.d->score), normalised);
}

}  // namespace
