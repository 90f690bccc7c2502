// Delete mode's clicks on the laid-out rich sample: the touched object, or
// the part the tool names, goes in one undo step; a line-end barline asks
// first; empty staff space clears the measure's repeat sign.

#include <gtest/gtest.h>

#include "SampleClicks.h"
#include "notation/BarlineChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

constexpr uint32_t kDelete = TEditMode::kDelete;


// This chord is the only voice in its column, so taking it leaves nothing there, and the emptied
// column must go within the same undo step.
TEST(DeleteClicks, AChordGoesWithItsEmptiedColumnAsOneStep) {
  SampleClicks s;
  CMeasure* second = s.Measure(s.r.piano, 0, 1);
  // The last column of the bar holds one chord.
  auto* column = DynCast<CVerticalEventChunk>(second->FindLastChunk(tags::kVertical));
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->CountVoices(false), 1);
  CDurationChunk* chord = column->GetVoiceChunk(0);
  const int32_t columns = second->CountColumns();
  s.Tools({}, kDelete);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(chord));
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  // Checking the touched chunk first makes a point that hits something else fail here, not as a
  // wrong deletion further down.
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, chord);
  const ScoreState before = s.State();
  s.c->DeleteWithTool(point);
  EXPECT_EQ(second->CountColumns(), columns - 1);
  ExpectOneStep(s, before, "Delete note");
}

// Three clicks take the rest from two dots to one, from one to none, and then nowhere: the third
// must leave the dots, the undo count and the whole state alone.
TEST(DeleteClicks, TheDotToolTakesOneDotAndStopsAtNone) {
  SampleClicks s;
  auto* rest = DynCast<CRestChunk>(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 2))->GetVoiceChunk(0));
  ASSERT_NE(rest, nullptr);
  ASSERT_EQ(rest->GetDots(), 2);
  s.Tools({16432}, kDelete);
  TViewPoint point = s.Touch(SampleClicks::ItemOf(rest));
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, rest);
  const ScoreState before = s.State();
  s.c->DeleteWithTool(point);
  EXPECT_EQ(rest->GetDots(), 1);
  ExpectOneStep(s, before, "Change number of dots");
  // Down to none; an undotted rest no longer takes the tool.
  s.Draw();
  // The item and its point are looked up again after each redraw instead of being kept from before
  // the edit.
  point = s.Touch(SampleClicks::ItemOf(rest));
  s.c->DeleteWithTool(point);
  EXPECT_EQ(rest->GetDots(), 0);
  s.Draw();
  // State and undo count are taken after the redraw, so only the third click can account for a
  // difference.
  const ScoreState undotted = s.State();
  const size_t steps = s.History().GetUndoCount();
  point = s.Touch(SampleClicks::ItemOf(rest));
  s.c->DeleteWithTool(point);
  EXPECT_EQ(rest->GetDots(), 0);
  EXPECT_EQ(s.History().GetUndoCount(), steps);
  EXPECT_EQ(s.State(), undotted);
}

TEST(DeleteClicks, ALineEndBarlineAsksFirstAndAnInnerOneDoesNot) {
  struct Case {
    bool lineEnd;
    bool ok;
  };
  // Each case builds its own score, so no deletion or page break carries over. The inner barline
  // needs no cancelled case, since no question is expected there.
  for (const Case& k : {Case{true, false}, Case{true, true}, Case{false, true}}) {
    SampleClicks s;
    CSystemManager* grid = s.r.piano->GetGrid();
    // The barline between the first two columns: an inner one, or the end
    // of a line when the line breaks there.
    CBarlineChunk* barline = grid->GetSystem(0)->GetRightBarline();
    if (k.lineEnd) {
      barline->SetParam(kBarlineBreak, kBreakPage);
      (void)s.d->score->RebuildPages(nullptr);  // it answers 1
      s.Draw();
    }
    TDisplayItem* item = nullptr;
    // One barline has several draw items. This keeps one in the top staff's row whose 0x8 bit
    // agrees with the case and which has neither 0x4 nor 0x40 set; if several qualify, the last
    // one wins.
    for (int32_t index : barline->GetDrawItemIndices()) {
      TDisplayItem* each = barline->GetFirstDrawItem()->pool->Get(index);
      const bool end = (each->kind & 0x8) != 0;
      if (each->row && each->row->GetStaff() == grid->GetStaff(0) && end == k.lineEnd &&
          !(each->kind & 0x4) && !(each->kind & 0x40)) {
        item = each;
      }
    }
    ASSERT_NE(item, nullptr) << k.lineEnd;
    s.Tools({}, kDelete);
    s.host.ok = k.ok;
    const TViewPoint point = s.PointAt(item->row, (item->left + item->right) / 2, SampleClicks::kMiddleLine << 8);
    // The item chosen above is made the touched one directly, so the deletion acts on exactly that
    // item.
    s.c->SetTouchedItem(item);
    const int32_t columns = grid->GetSystemCount();
    const ScoreState before = s.State();
    s.c->DeleteWithTool(point);
    // Checked before the cancelled branch, so the cancelled case also proves that the question was
    // put, and put once.
    EXPECT_EQ(s.host.questions, k.lineEnd ? std::vector<int32_t>{54055} : std::vector<int32_t>{});
    if (!k.ok) {
      ExpectNothing(s, before, "cancelled");
      EXPECT_EQ(grid->GetSystemCount(), columns);
      continue;
    }
    // Without its barline the bar has no column of its own left, so the grid counts one fewer.
    EXPECT_EQ(grid->GetSystemCount(), columns - 1);
    ExpectOneStep(s, before, "Delete barline");
  }
}

// Nothing is touched before this click: the point lies halfway across the bar on the middle line,
// and the measure under it decides what is cleared.
TEST(DeleteClicks, EmptySpaceInARepeatOfTheLastMeasureClearsTheMark) {
  SampleClicks s;
  CMeasure* repeat = s.Measure(s.r.piano, 1, 3);
  ASSERT_TRUE(repeat->IsRepeatLast());
  s.Tools({}, kDelete);
  const ScoreState before = s.State();
  s.c->DeleteWithTool(s.Empty(repeat, repeat->GetSystem()->GetLayoutWidth() / 2, SampleClicks::kMiddleLine));
  EXPECT_FALSE(repeat->IsRepeatLast());
  ExpectOneStep(s, before, "Delete 'Repeat last measure' symbol");
}

// With no tool the same kind of click takes the whole chord. A named tool narrows the deletion to
// its own part and must not fall back to the chord when that part is absent.
TEST(DeleteClicks, AToolThatNamesNothingOnTheObjectChangesNothing) {
  SampleClicks s;
  CStemChunk* chord = DynCast<CStemChunk>(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0))->GetVoiceChunk(0));
  // The chord has no tremolo to take off.
  s.Tools({16564}, kDelete);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(chord));
  const ScoreState before = s.State();
  s.c->DeleteWithTool(point);
  ExpectNothing(s, before, "tremolo tool on a chord without one");
}

TEST(DeleteClicks, TheSharpToolTakesANotesAccidental) {
  SampleClicks s;
  CStemChunk* chord = DynCast<CStemChunk>(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0))->GetVoiceChunk(0));
  CNoteChunk* sharp = chord->FindNoteAtPosition(0x88005);
  ASSERT_NE(sharp, nullptr);
  ASSERT_EQ(sharp->GetAccidental(), 128);
  s.Tools({16416}, kDelete);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(sharp));
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, sharp);
  const ScoreState before = s.State();
  s.c->DeleteWithTool(point);
  EXPECT_EQ(sharp->GetAccidental(), 0);
  // Removing an accidental sets it from 128 to 0, and the step keeps the label used for setting
  // one.
  ExpectOneStep(s, before, "Insert accidental");
}

}  // namespace
