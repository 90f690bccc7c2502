// The graphical controllers' kind and display mode as the view's commands
// switch them, the palette's tools while they are edited, and the reset and
// normalise commands over the whole score.

#include <gtest/gtest.h>

#include "SampleClicks.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "notation/NoteBaseChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/layout/DisplayItem.h"

namespace {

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
      {"velocity from nothing shows line view", 0, 0, cmd::kControllersVelocity, true, 3},
      {"velocity twice from line view hides", 0, cmd::kControllersVelocity, cmd::kControllersVelocity, true, 0},
      {"velocity twice from background shows line view", cmd::kControllersBackground, cmd::kControllersVelocity, cmd::kControllersVelocity, true, 3},
      {"velocity twice from filled shows line view", cmd::kControllersFilledView, cmd::kControllersVelocity, cmd::kControllersVelocity, true, 3},
      {"tempo after velocity keeps filled view", cmd::kControllersFilledView, cmd::kControllersVelocity, cmd::kControllersTempo, false, 2},
      {"tempo after hidden velocity shows line view", cmd::kControllersInvisible, cmd::kControllersVelocity, cmd::kControllersTempo, false, 3},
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
    EXPECT_TRUE(c.IsControllerCommandChecked(cmd::kControllersInvisible + k.modeAfter)) << k.name;
    EXPECT_EQ(c.ShowsVelocityLine(), k.velocity && k.modeAfter != 0) << k.name;
  }
}

TEST(ControllerGraphs, EditingModesPutThePalettesToolsAside) {
  CommandScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  const int tool = 16403;
  ASSERT_TRUE(s.view.tools.Toggle(tool));
  ASSERT_EQ(s.view.tools.GetCheckedTool(), tool);
  ASSERT_TRUE(c.OnControllerCommand(cmd::kControllersVelocity));
  // Line view edits the controllers: no tool, no exclusive mode.
  EXPECT_EQ(s.view.tools.GetCheckedTool(), 0);
  EXPECT_EQ(s.view.palette.modeFlags & TEditMode::kExclusive, 0u);
  const int refreshes = s.view.paletteRefreshes;
  // The mode already set does nothing, not even to the palette.
  EXPECT_TRUE(c.OnControllerCommand(cmd::kControllersLineView));
  EXPECT_EQ(s.view.paletteRefreshes, refreshes);
  // Background view gives the tools back.
  EXPECT_TRUE(c.OnControllerCommand(cmd::kControllersBackground));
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

// The tempo line's tempo at a line x: the last of its points there, else
// the tempo the line starts with.
int32_t LineTempoAt(CStaffRow& row, int32_t x) {
  if (!row.IsTempoBuilt()) row.BuildTempoLine();
  int32_t tempo = row.GetLine()->GetFirstSystem()->GetStartTempo();
  for (int32_t index : row.GetTempoPoints()) {
    const TTempoPoint* point = row.GetTempoPool()->Get(index);
    if (point->x > x) break;
    tempo = (point->y - 0x7FF900) / 33 + 30;
  }
  return tempo;
}

TEST(ControllerGraphs, ATempoDragSetsTheTempoLineAlongTheColumnsItPasses) {
  SampleClicks s;
  ASSERT_TRUE(s.c->OnControllerCommand(cmd::kControllersTempo));
  CStaffRow* row = s.RowOf(s.Measure(s.r.piano, 0, 0));
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetLine()->GetFirstRow(), row);
  const auto rowX = [&](int column, double fraction) {
    int32_t x = 0;
    for (CMeasure* each : row->GetMeasures()) {
      if (each == s.Measure(s.r.piano, 0, column)) break;
      x += each->GetSystem()->GetLayoutWidth();
    }
    return x + static_cast<int32_t>(s.Measure(s.r.piano, 0, column)->GetSystem()->GetLayoutWidth() * fraction);
  };
  // The tempo the controller reads at the point's height.
  const auto tempoOf = [&](const TViewPoint& point) {
    s.c->GetPainter().SetCurrentObject(row);
    const int32_t step = s.c->GetPainter().YToFinePosition(point.y, false, 0);
    return ((step & 0xD0FFFFFF) - 0x7FF900) / 33 + 30;
  };
  const auto at = [&](int column, double fraction, int32_t tempo) {
    return s.PointAt(row, rowX(column, fraction), 0x87FF900 + 33 * (tempo - 30) + 16);
  };
  // Pressed low at the start (the first bar column is a narrow one), drawn
  // along to the end of the second bar there, then raised and drawn to the
  // end of the third.
  const TViewPoint press = at(0, 0.05, 70);
  const TViewPoint along = at(1, 0.95, 150);
  const TViewPoint end = at(2, 0.95, 150);
  const int32_t low = tempoOf(press);
  const int32_t high = tempoOf(along);
  ASSERT_NE(low, high);
  const ScoreState before = s.State();
  s.c->OnLButtonDown(press.x, press.y, 0);
  ASSERT_EQ(s.c->GetDragState(), EDragState::kTempoDrag);
  s.c->OnMouseMove(along.x, along.y, 0x1);
  s.c->OnMouseMove(end.x, end.y, 0x1);
  s.c->OnLButtonUp(end.x, end.y);
  EXPECT_EQ(s.c->GetDragState(), EDragState::kNone);
  // The release laid the part out again.
  row = s.RowOf(s.Measure(s.r.piano, 0, 0));
  // The line runs at the low tempo at the start of the second bar, its
  // tempo word taken along, and at the raised one in the third bar from
  // its first column on, not only from where the pointer let go.
  EXPECT_EQ(LineTempoAt(*row, rowX(1, 0.2)), low);
  EXPECT_EQ(LineTempoAt(*row, rowX(2, 0.5)), high);
  // Played: the third bar starts at the low tempo, the fourth at the
  // raised one.
  EXPECT_EQ(s.r.piano->GetGrid()->GetSystem(2)->GetStartTempo(), low);
  EXPECT_EQ(s.r.piano->GetGrid()->GetSystem(3)->GetStartTempo(), high);
  ExpectOneStep(s, before, "Edit tempo");
}

}  // namespace

// The resets and normalisations as the controller's own operations: each
// answers whether the score changed, records exactly one step when it did
// and none when it did not, does what its menu command does, and undo and
// redo take the step back and give it again whole.
TEST(ControllerGraphs, ValueOperationsAnswerTheirChangeAsOneStep) {
  struct Case {
    const char* name;
    bool (*run)(CEditController&);
    int command;
    // Whether the sample's notes first get a spread of velocities.
    bool spread;
  };
  const Case cases[] = {
      {"reset velocities of a spread", [](CEditController& c) { return c.ResetVelocities(); }, 32991, true},
      {"reset velocities at their defaults", [](CEditController& c) { return c.ResetVelocities(); }, 32991, false},
      {"reset tempi", [](CEditController& c) { return c.ResetTempi(); }, 32992, false},
      {"normalize velocities by 40%", [](CEditController& c) { return c.NormalizeVelocities(0.4); }, 33141, true},
      {"normalize velocities by 80%", [](CEditController& c) { return c.NormalizeVelocities(0.8); }, 33143, true},
      {"normalize tempi by 60%", [](CEditController& c) { return c.NormalizeTempi(0.6); }, 33146, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SampleClicks direct;
    SampleClicks command;
    for (SampleClicks* sample : {&direct, &command}) {
      if (!k.spread) continue;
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
    const std::string before = DescribeScore(*direct.d->score);
    const bool changed = k.run(*direct.c);
    const std::string after = DescribeScore(*direct.d->score);
    EXPECT_EQ(changed, after != before);
    EXPECT_EQ(direct.Labels().size(), changed ? 1u : 0u);
    if (k.spread) {
      EXPECT_TRUE(changed);
    }
    ASSERT_TRUE(command.c->OnControllerCommand(k.command));
    EXPECT_EQ(DescribeScore(*command.d->score), after);
    if (!changed) continue;
    ASSERT_TRUE(direct.History().Undo());
    EXPECT_EQ(DescribeScore(*direct.d->score), before);
    ASSERT_TRUE(direct.History().Redo());
    EXPECT_EQ(DescribeScore(*direct.d->score), after);
  }
}
