// The click actions of the edit modes on the laid-out rich sample: picking
// a symbol's tool, visibility, the current voice, tempo marks from the tempo
// controller and placing a program change.

#include <gtest/gtest.h>

#include "SampleClicks.h"
#include "editing/controller/ScoreClipboard.h"
#include "editing/undo/EditLevel.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/model/TagCast.h"

namespace {

// The fine step of the tempo controller's base.
constexpr int32_t kControllerBase = 0x87FF900;

// The tool picked from a signature must carry the signature's own numbers into the tool table, so
// a 5/4 is used and both custom values are read back.
TEST(ClickActions, CtrlClickOnACustomTimeSignatureCopiesItsNumbers) {
  SampleClicks s;
  CSystem* column = s.r.piano->GetGrid()->GetSystem(1);
  CTimeSignatureChunk* time = column->GetTimeSignature();
  ASSERT_NE(time, nullptr);
  time->SetSignature(5, 4, 1);
  (void)s.d->score->RebuildPages(nullptr);  // it answers 1
  // Hovering works on drawn items, so the changed signature has to be laid out and drawn before a
  // point on it can be asked for.
  s.Draw();
  ASSERT_EQ(time->GetToolId(), 16497u);
  // Starts from another tool, so the checks below show a real switch: the new one checked and this
  // one released.
  s.Tools({16403});
  // With Ctrl every item takes the hover: the signature's is held.
  const TViewPoint point = s.Hold(SampleClicks::ItemOf(time));
  s.c->PickToolFromObject(point);
  EXPECT_EQ(s.view.tools.GetCustomValue(CToolTable::kTimeNumerator), 5);
  EXPECT_EQ(s.view.tools.GetCustomValue(CToolTable::kTimeDenominator), 4);
  EXPECT_TRUE(s.view.tools.IsChecked(16497));
  EXPECT_FALSE(s.view.tools.IsChecked(16403));
  // The picking mode lasts for one click; its flag must be gone once the tool has been chosen.
  EXPECT_EQ(s.view.palette.modeFlags & TEditMode::kPickingTool, 0u);
  // Choosing a tool is no edit of the score and leaves nothing to undo.
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
}

TEST(ClickActions, CtrlClickInAMultiMeasureRestsBarChoosesItsToolWithTheCount) {
  SampleClicks s;
  CSystem* column = s.r.violin->GetGrid()->GetSystem(1);
  column->SetMultiRestCount(7);
  (void)s.d->score->RebuildPages(nullptr);  // it answers 1
  s.Draw();
  s.Tools({16403});
  // A point in the middle of the bar that touches no symbol, so the tool has to come from the
  // bar's rest count and not from an item under the pointer.
  const TViewPoint point = s.Empty(column->GetMeasure(0), column->GetLayoutWidth() / 2, SampleClicks::kMiddleLine);
  s.c->PickToolFromObject(point);
  EXPECT_TRUE(s.view.tools.IsChecked(16431));
  EXPECT_EQ(s.view.tools.GetCustomValue(CToolTable::kMultiRestCount), 7);
}

// The tempo grows by one for every 33 steps above the base, starting at 30. For 5632 steps, 5632 /
// 33 is 170 in whole numbers, which gives 200.
TEST(ClickActions, TheTempoControllerInsertsHiddenTemposFromThirtyToTwoHundred) {
  struct Case {
    int32_t above;
    int32_t tempo;  // 0: nothing inserted
  };
  // 5633 / 33 is also 170 in whole numbers, yet nothing is inserted, so the upper limit is held on
  // the height and not on the resulting tempo.
  for (const Case& k : {Case{0, 30}, Case{5632, 200}, Case{5633, 0}}) {
    SampleClicks s;
    CMeasure* empty = s.Measure(s.r.piano, 0, 3);
    const TViewPoint point = s.EmptyAt(empty, 0.5, SampleClicks::kMiddleLine);
    const ScoreState before = s.State();
    {
      // The insertion runs inside an open edit level. The block closes it before the undo steps
      // are counted below.
      CEditLevel level(s.d->doc.GetTransaction(), 63503);
      s.c->InsertTempoFromController(point, kControllerBase + k.above);
    }
    auto* mark = DynCast<CTempoMarkChunk>(empty->FindFirstChunk(tags::kTempoMark));
    if (k.tempo == 0) {
      EXPECT_EQ(mark, nullptr);
      ExpectNothing(s, before, "above the controller");
      continue;
    }
    ASSERT_NE(mark, nullptr) << k.above;
    int32_t unit = 0;
    int32_t dots = 0;
    int32_t bpm = 0;
    mark->GetTempoValues(unit, dots, bpm);
    // The unit is the note value the tempo counts, here a quarter.
    EXPECT_EQ(unit, 4);
    EXPECT_EQ(bpm, k.tempo);
    EXPECT_TRUE(mark->IsHidden());
    EXPECT_FALSE(mark->IsMetronome());
    ExpectOneStep(s, before, "Edit tempo");
  }
}

TEST(ClickActions, ATempoFromTheControllerIsInForceAtTheNextBarColumn) {
  SampleClicks s;
  // Later in the bar than the hidden mark the sample has there.
  const TViewPoint point = s.EmptyAt(s.Measure(s.r.piano, 0, 2), 0.9, SampleClicks::kMiddleLine);
  {
    CEditLevel level(s.d->doc.GetTransaction(), 63503);
    // 70 times 33 steps above the base gives 30 + 70 = 100, the tempo expected at the start of the
    // next bar column.
    s.c->InsertTempoFromController(point, kControllerBase + 33 * 70);
  }
  EXPECT_EQ(s.r.piano->GetGrid()->GetSystem(3)->GetStartTempo(), 100);
}

TEST(ClickActions, PastingOntoATimeColumnClearsTheEmptyColumnsOfThePartInTheSameStep) {
  SampleClicks s;
  CScoreClipboard clipboard;
  clipboard.SetShowDialog(false);
  // The copy takes what is selected, so the bar is selected first.
  s.Measure(s.r.piano, 0, 0)->SelectMeasure();
  s.c->OnEditCopy(clipboard);
  ASSERT_FALSE(clipboard.IsEmpty());
  CMeasure* last = s.Measure(s.r.piano, 0, 3);
  // An empty time column in the last bar, away from the paste target in the bar before it, so its
  // removal shows that the clean-up reaches beyond the bar pasted into.
  CVerticalEventChunk* empty = AddColumn(*last, s.d->doc.NewObjectId(), 0x7000);
  // The id is kept because the paste removes the column, after which the pointer must not be used;
  // the check looks the id up instead.
  const uint32_t emptyId = empty->GetId();
  // Empties the undo history, so the single step expected below is the paste.
  s.History().DeleteAll();
  s.Tools({}, TEditMode::kPasteInsert);
  const ScoreState before = s.State();
  s.c->PasteAtObject(clipboard, SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 2)), false);
  EXPECT_EQ(last->FindChunkById(emptyId), nullptr);
  ExpectOneStep(s, before, "Paste");
}

TEST(ClickActions, VoiceColourThreeMovesAChordToVoiceTwo) {
  SampleClicks s;
  auto* column = DynCast<CVerticalEventChunk>(s.Measure(s.r.piano, 0, 1)->FindFirstChunk(tags::kVertical));
  CDurationChunk* chord = column->GetVoiceChunk(0);
  ASSERT_NE(chord, nullptr);
  s.Tools({}, TEditMode::kVoiceColor);
  // The current voice counts from 1 and a chunk's voice from 0, so choosing 3 stores 2.
  s.c->SetCurrentVoice(3);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(chord));
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  // The action works on the touched item. Without this check, a miss by the pointer would look
  // like a failure of the voice change.
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, chord);
  const ScoreState before = s.State();
  s.c->ApplyCurrentVoice(point);
  EXPECT_EQ(chord->GetVoice(), 2);
  ExpectOneStep(s, before, "Change voice");
}

TEST(ClickActions, HiddenSymbolsModeTogglesAMarksVisibility) {
  SampleClicks s;
  auto* dynamic = DynCast<CDynaSymbolChunk>(s.Measure(s.r.piano, 0, 0)->FindFirstChunk(tags::kDynamics));
  s.Tools({}, TEditMode::kInsert | TEditMode::kHiddenSymbols);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(dynamic));
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, dynamic);
  // Taken after the touch, so whatever hovering changes is not counted as part of the edit.
  const ScoreState before = s.State();
  s.c->ToggleHiddenAt(point);
  EXPECT_TRUE(dynamic->IsHidden());
  ExpectOneStep(s, before, "Change chunk visibility");
}

TEST(ClickActions, AProgramChangeThatYieldsNoEventAbortsItsGroup) {
  SampleClicks s;
  CMeasure* second = s.Measure(s.r.piano, 0, 1);
  const TViewPoint point = s.EmptyAt(second, 0.5, SampleClicks::kMiddleLine);
  s.host.openGroupFor = &s.d->doc.GetTransaction();
  const ScoreState before = s.State();
  s.c->PlaceProgramChange(point);
  // The host was asked for a program change exactly once but no event came of it, so the score and
  // the undo history must be as they were before.
  ASSERT_EQ(s.host.programChangeTicks.size(), 1u);
  EXPECT_TRUE(s.host.editedEvents.empty());
  ExpectNothing(s, before, "no event");
}

TEST(ClickActions, NudgingMovesTheSelectedChordsInOneStep) {
  SampleClicks s;
  auto* column = DynCast<CVerticalEventChunk>(s.Measure(s.r.piano, 0, 1)->FindFirstChunk(tags::kVertical));
  auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0));
  // Read before the move, as the nudge changes the head in place.
  const int32_t position = chord->GetFirstHead()->GetPosition();
  chord->Select();
  s.c->SetCursor(s.r.piano->GetFirstPage()->GetScoreIndex(), 0, 0);
  const ScoreState before = s.State();
  s.c->ShiftSelectedVertically(1);
  EXPECT_EQ(chord->GetFirstHead()->GetPosition(), position + 1);
  ExpectOneStep(s, before, "Edit object's shape and position");
}

// Ctrl+Up moves what is selected wherever it stands: a chord of another
// part than the cursor's, a head picked alone in a chord of several; with
// nothing selected nothing moves.
TEST(ClickActions, NudgingMovesSelectedChordsAndHeadsOfEveryPart) {
  enum EPick { kNothing, kViolinChord, kOneHead };
  for (EPick pick : {kNothing, kViolinChord, kOneHead}) {
    SCOPED_TRACE(pick);
    SampleClicks s;
    CStemChunk* chord = nullptr;
    for (CPart* part : {pick == kViolinChord ? s.r.violin : s.r.piano}) {
      // The search ends with the first bar that holds a fitting chord, and the inner loop keeps
      // the first one found in that bar.
      for (int32_t c = 0; c < part->GetGrid()->GetSystemCount() && !chord; ++c) {
        for (CMeasureChunk* chunk : s.Measure(part, 0, c)->GetChunks()) {
          const auto* column = DynCast<CVerticalEventChunk>(chunk);
          auto* found = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
          // The single-head case needs a chord of two or more heads, so that at least one unpicked
          // head can be seen to stay where it was.
          const bool fits = found && found->GetTag() == tags::kStem &&
                            (pick == kOneHead ? found->GetHeadCount() >= 2 : found->GetHeadCount() >= 1);
          if (fits && !chord) chord = found;
        }
      }
    }
    ASSERT_NE(chord, nullptr);
    std::vector<int32_t> positions;
    for (const CNoteChunk* head : chord->GetHeads()) positions.push_back(head->GetPosition());
    CNoteChunk* picked = chord->GetLastHead();
    if (pick == kViolinChord) chord->Select();
    if (pick == kOneHead) picked->Select();
    // The cursor stands in the piano.
    s.c->SetCursor(s.r.piano->GetFirstPage()->GetScoreIndex(), 0, 0);
    const ScoreState before = s.State();
    s.c->ShiftSelectedVertically(1);
    if (pick == kNothing) {
      // With nothing selected the whole state must be equal, so not even an empty undo step may
      // appear.
      EXPECT_EQ(s.State(), before);
      continue;
    }
    for (size_t i = 0; i < positions.size(); ++i) {
      const CNoteChunk* head = chord->HeadAt(static_cast<int32_t>(i));
      // A selected chord moves all its heads, a head picked alone moves by itself. For a two-head
      // chord with the last head picked, the first keeps its position and the last gains 1.
      const bool moves = pick == kViolinChord || head == picked;
      EXPECT_EQ(head->GetPosition(), positions[i] + (moves ? 1 : 0)) << i;
    }
    ExpectOneStep(s, before, "Edit object's shape and position");
  }
}

TEST(ClickActions, TheStemHintFollowsTheHoveredStep) {
  SampleClicks s;
  CMeasure* empty = s.Measure(s.r.piano, 0, 3);
  s.Tools({16403});
  // Just the height of the point is passed: the hint is set at the lower step and cleared at the
  // higher one, five steps up.
  s.c->UpdateStemDirectionHint(s.EmptyAt(empty, 0.5, 0x88002).y);
  EXPECT_NE(s.view.palette.modeFlags & TEditMode::kStemHint, 0u);
  s.c->UpdateStemDirectionHint(s.EmptyAt(empty, 0.5, 0x88007).y);
  EXPECT_EQ(s.view.palette.modeFlags & TEditMode::kStemHint, 0u);
  // One refresh for the hint coming on and one for it going off.
  EXPECT_EQ(s.view.paletteRefreshes, 2);
}

}  // namespace
