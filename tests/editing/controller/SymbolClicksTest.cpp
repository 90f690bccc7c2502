// Insert mode's clicks with the measure and bar-column tools on the laid-out
// rich sample: dynamics, barlines, endings, key signatures and the repeat of
// the last measure.

#include <gtest/gtest.h>

#include "SampleClicks.h"
#include "notation/BarlineChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/model/TagCast.h"

namespace {


// The first item of the barline on a row of the staff whose kind carries
// the flag (and none of the others of 0x4, 0x8 and the repeat dots 0x40).
TDisplayItem* BarlineItem(CBarlineChunk* barline, const CStaff* staff, int32_t flag) {
  // The barline hands out indices into the item pool, and its first item is what leads to that
  // pool, so a barline with no draw item gives null here.
  TDisplayItem* first = barline->GetFirstDrawItem();
  if (!first) return nullptr;
  for (int32_t index : barline->GetDrawItemIndices()) {
    TDisplayItem* each = first->pool->Get(index);
    // A flag of 0 matches an item with none of the three bits set. With flag 0x8, a kind of 0x48
    // masks to 0x48 and is passed over, so an item that also has the dots does not match.
    if (each && each->row && each->row->GetStaff() == staff && (each->kind & 0x4c) == flag) return each;
  }
  return nullptr;
}

TEST(SymbolClicks, ADynamicsToolOnAMarkReplacesItAtItsPlaceAndHeight) {
  SampleClicks s;
  CMeasure* first = s.Measure(s.r.piano, 0, 0);
  auto* old = DynCast<CDynaSymbolChunk>(first->FindFirstChunk(tags::kDynamics));
  ASSERT_NE(old, nullptr);
  // Both values are copied before the click, since the mark is looked up afresh afterwards and the
  // old pointer is not read again.
  const int32_t position = old->GetPosition();
  const int32_t height = old->GetPitchPosition();
  s.Tools({16513});  // Forte
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(old));
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, old);
  // The state is taken after the touch, so the comparison covers the insertion alone.
  const ScoreState before = s.State();
  s.c->InsertWithTool(point, true);
  auto* forte = DynCast<CDynaSymbolChunk>(first->FindFirstChunk(tags::kDynamics));
  ASSERT_NE(forte, nullptr);
  EXPECT_EQ(forte->GetKind(), 8);
  EXPECT_EQ(forte->GetPosition(), position);
  EXPECT_EQ(forte->GetPitchPosition(), height);
  // A second dynamics chunk here would mean that the new mark was added beside the old one instead
  // of replacing it.
  EXPECT_EQ(first->FindNextChunk(forte, tags::kDynamics), nullptr);
  ExpectOneStep(s, before, "Insert 'f' dynamics");
}

// Each case starts from a fresh sample whose repeat has kind 4. Tool 16456 must leave it at 4,
// while 16457 turns it into 7 and 16458 into 8.
TEST(SymbolClicks, BarlineToolsOnALineEndLeftRepeatKeepItARepeat) {
  struct Case {
    int tool;
    int32_t kind;
  };
  for (const Case& k : {Case{16456, 4}, Case{16457, 7}, Case{16458, 8}}) {
    SampleClicks s;
    CSystemManager* grid = s.r.piano->GetGrid();
    // The second column's left barline starts the repeat; a break puts it at
    // the end of the first line.
    CBarlineChunk* repeat = grid->GetSystem(1)->GetLeftBarline();
    ASSERT_EQ(repeat->GetKind(), 4);
    // The order matters: the break is set first, the pages are rebuilt with it, and the drawing
    // comes last, so that BarlineItem searches the items of the new layout.
    repeat->SetParam(kBarlineBreak, kBreakPage);
    (void)s.d->score->RebuildPages(nullptr);  // it answers 1
    s.Draw();
    TDisplayItem* item = BarlineItem(repeat, grid->GetStaff(0), 0x8);
    ASSERT_NE(item, nullptr);
    s.Tools({k.tool});
    const TViewPoint point = s.PointAt(item->row, (item->left + item->right) / 2, SampleClicks::kMiddleLine << 8);
    // The touched item is set by hand, so the tool acts on the item picked above and the test does
    // not depend on a hit test at the point.
    s.c->SetTouchedItem(item);
    const ScoreState before = s.State();
    s.c->InsertWithTool(point, true);
    EXPECT_EQ(repeat->GetKind(), k.kind) << k.tool;
    // "Barline" keeps the repeat as it is: nothing to record.
    if (k.kind == 4) {
      EXPECT_EQ(s.State(), before);
    } else {
      ExpectOneStep(s, before, "Change barline");
    }
  }
}

// Tool 16468 is chosen once. The first click sets the ending numbers and moves the check to 16469;
// the second click, made with that tool, closes the ending and moves the check back to 16468.
TEST(SymbolClicks, TheEndingToolsAlternate) {
  SampleClicks s;
  CSystemManager* grid = s.r.piano->GetGrid();
  CBarlineChunk* barline = grid->GetSystem(0)->GetRightBarline();
  TDisplayItem* item = BarlineItem(barline, grid->GetStaff(0), 0);
  ASSERT_NE(item, nullptr);
  s.Tools({16468});
  // The test host runs this function while the dialog is being answered, so 0x4 is the value the
  // barline must hold afterwards.
  s.host.answerEnding = [](CAltEndRepDlg& dialog) { dialog.endings = 0x4; };
  const TViewPoint point = s.PointAt(item->row, (item->left + item->right) / 2, SampleClicks::kMiddleLine << 8);
  s.c->SetTouchedItem(item);
  s.c->InsertWithTool(point, true);
  EXPECT_EQ(barline->GetEndingNumbers(), 0x4u);
  EXPECT_TRUE(s.view.tools.IsChecked(16469));
  EXPECT_FALSE(s.view.tools.IsChecked(16468));
  // The score is drawn again and the item looked up anew, so the second click does not rest on an
  // item from before the insertion.
  s.Draw();
  item = BarlineItem(barline, grid->GetStaff(0), 0);
  const TViewPoint again = s.PointAt(item->row, (item->left + item->right) / 2, SampleClicks::kMiddleLine << 8);
  s.c->SetTouchedItem(item);
  s.c->InsertWithTool(again, true);
  EXPECT_TRUE(barline->GetEndingClose());
  EXPECT_TRUE(s.view.tools.IsChecked(16468));
  // Two clicks leave two undo entries, which share one label although the second click closes the
  // ending.
  EXPECT_EQ(s.Labels(), (std::vector<std::string>{"Insert alt repeat", "Insert alt repeat"}));
}

TEST(SymbolClicks, CMajorGivesNoAccidentalsAndKeysOnPercussionOrTablatureAreRefused) {
  SampleClicks s;
  CMeasure* second = s.Measure(s.r.piano, 0, 1);
  // The measure must have a key signature of its own, or the count and kind read below would not
  // belong to this column.
  ASSERT_TRUE(second->OwnsKeySignature());
  s.Tools({16482});
  const ScoreState before = s.State();
  s.c->InsertWithTool(s.EmptyAt(second, 0.5, SampleClicks::kMiddleLine), true);
  EXPECT_EQ(second->GetKeySignature()->GetCount(), 0);
  EXPECT_EQ(second->GetKeySignature()->GetKind(), 0);
  ExpectOneStep(s, before, "Change key signature");

  // The piano's tablature staff and the drums' percussion staff.
  for (int which : {0, 1}) {
    // A new sample for each staff keeps the key change made above out of the state compared here.
    SampleClicks t;
    CMeasure* measure = which == 0 ? t.Measure(t.r.piano, 2, 1) : t.Measure(t.r.drums, 0, 0);
    t.Tools({16484});
    const ScoreState unchanged = t.State();
    t.c->InsertWithTool(t.EmptyAt(measure, 0.5, SampleClicks::kMiddleLine), true);
    ExpectNothing(t, unchanged, "key on a percussion or tablature staff");
  }
}

// The same click is made in two columns: column 0 must turn the default tempo into note value 3 at
// 60, and column 1 must leave it at 4 and 88.
TEST(SymbolClicks, CutTimeInThePiecesFirstBarMakesTheDefaultTempoAHalfNoteInTheSameStep) {
  struct Case {
    int32_t column;
    int32_t noteValue;
    int32_t beatsPerMinute;
  };
  // The sample's default tempo is a dotted quarter at 88.
  for (const Case& k : {Case{0, 3, 60}, Case{1, 4, 88}}) {
    SampleClicks s;
    s.Tools({16475});  // 2 over the symbol form: cut time
    const ScoreState before = s.State();
    s.c->InsertWithTool(s.EmptyAt(s.Measure(s.r.piano, 0, k.column), 0.5, SampleClicks::kMiddleLine), true);
    int32_t noteValue = 0;
    int32_t dots = 0;
    int32_t beatsPerMinute = 0;
    s.d->score->GetDefaultTempo(noteValue, dots, beatsPerMinute);
    EXPECT_EQ(noteValue, k.noteValue) << k.column;
    EXPECT_EQ(beatsPerMinute, k.beatsPerMinute) << k.column;
    // A tempo change recorded apart from the time signature would show up as a second step and
    // fail here.
    ExpectOneStep(s, before, "Change time signature");
    // One undo has to bring back 88. For column 0 this shows that the tempo went into the same
    // step as the signature.
    ASSERT_TRUE(s.History().Undo());
    s.d->score->GetDefaultTempo(noteValue, dots, beatsPerMinute);
    EXPECT_EQ(beatsPerMinute, 88);
  }
}

TEST(SymbolClicks, RepeatLastMeasureInTheFirstColumnDoesNothing) {
  SampleClicks s;
  s.Tools({16473});
  // This state serves both clicks: the first must change nothing, so it is still the right
  // starting point when the click in the third column is checked as one step.
  const ScoreState before = s.State();
  s.c->InsertWithTool(s.EmptyAt(s.Measure(s.r.piano, 0, 0), 0.5, SampleClicks::kMiddleLine), true);
  ExpectNothing(s, before, "first column");
  CMeasure* third = s.Measure(s.r.piano, 0, 2);
  s.c->InsertWithTool(s.EmptyAt(third, 0.5, SampleClicks::kMiddleLine), true);
  EXPECT_TRUE(third->IsRepeatLast());
  ExpectOneStep(s, before, "Insert 'Repeat last measure' symbol");
}

TEST(SymbolClicks, AMetronomeMarkTakesTheDialogsValuesAndCancelInsertsNothing) {
  for (bool ok : {false, true}) {
    SampleClicks s;
    CMeasure* empty = s.Measure(s.r.piano, 0, 3);
    s.Tools({16528});
    // The answer function runs on Cancel too, so 8 and 144 are in the dialog either way. The
    // cancelled pass therefore shows that the controller drops values it was handed.
    s.host.ok = ok;
    s.host.answerTempo = [](CTempoDlg& dialog) {
      dialog.beatUnit = 8;
      dialog.beatsPerMinute = 144;
    };
    const ScoreState before = s.State();
    s.c->InsertWithTool(s.EmptyAt(empty, 0.5, SampleClicks::kMiddleLine), true);
    if (!ok) {
      ExpectNothing(s, before, "cancelled tempo");
      continue;
    }
    EXPECT_NE(empty->FindFirstChunk(tags::kTempoMark), nullptr);
    ExpectOneStep(s, before, "Insert tempo mark");
  }
}

}  // namespace
