/*
 * Checks a measure's own values first, on loose measures that need no document, and then what it
 * gets from its surroundings. For the latter MeasureDocument supplies a grid, whose columns hold
 * the time signature and multi-rest count, and an undo history. Calls given a DirectTransaction
 * change the measure at once, while those given the document's transaction are also checked
 * through Undo. The last tests follow a measure into the grid, among its neighbours and out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "notation/KeySignatureChunk.h"
#include "score/MeasureTestSupport.h"

// Lines lie two positions apart, so the middle is the bottom line plus the line count less one. It
// comes to 32772 in every case: 32772 + 0 for one line, 32768 + 4 for five, 32767 + 5 for six.
TEST(Measure, LineCountKeepsTheMiddleOfTheStaff) {
  struct Case {
    int32_t count, lines, bottom;
    uint32_t hidden;
    int32_t visible;
  };
  // A count of 2 is the odd one: it gives three lines with bit 1 hidden, which leaves the two
  // outer lines at the places they have in a three-line staff.
  for (const Case& c : {Case{1, 1, 32772, 0, 1}, Case{2, 3, 32770, 2, 2}, Case{3, 3, 32770, 0, 3},
                        Case{5, 5, 32768, 0, 5}, Case{6, 6, 32767, 0, 6}}) {
    CMeasure measure(1);
    measure.SetLineCount(c.count);
    EXPECT_EQ(measure.GetLineCount(), c.lines) << c.count;
    EXPECT_EQ(measure.GetBottomLinePosition(), c.bottom) << c.count;
    EXPECT_EQ(measure.GetHiddenLines(), c.hidden) << c.count;
    EXPECT_EQ(measure.GetVisibleLineCount(), c.visible) << c.count;
  }
}

TEST(Measure, VisibleLinesCountOnlyHiddenBitsOfExistingLines) {
  CMeasure measure(1);
  measure.SetParam(CMeasure::kParamHiddenLines, 0x0F00 | 0x5);  // lines 0 and 2, and bits past the fifth line
  EXPECT_EQ(measure.GetVisibleLineCount(), 3);
  // The hidden bits are still set, yet with no lines the count is 0 and does not turn negative.
  measure.SetParam(CMeasure::kParamLineCount, 0);
  EXPECT_EQ(measure.GetVisibleLineCount(), 0);
}

TEST(Measure, TablatureStringPitches) {
  CMeasure six(1);
  six.SetLineCount(6);
  CMeasure four(2);
  four.SetLineCount(4);
  EXPECT_EQ(six.GetTabStringPitch(0, 0), 52);
  EXPECT_EQ(six.GetTabStringPitch(5, 0), 76);
  EXPECT_EQ(four.GetTabStringPitch(0, 0), 40);
  // A string index past either end of the tuning adds no pitch of its own, so just the second
  // argument remains: 0 + 10.
  EXPECT_EQ(four.GetTabStringPitch(6, 10), 10);
  EXPECT_EQ(four.GetTabStringPitch(-1, 10), 10);

  // A tablature clef in force answers from its own strings, then the tuning.
  CClefChunk* clef = AddClef(six, 3, 0, CClefChunk::kTablature);
  clef->SetStringPitches({38, 45});
  six.SetStartClefLink(clef);
  // The clef's string 0 gives 38, plus 2 makes 40. The clef has no string 2, so the next line
  // falls back to the six-line tuning and gets 62.
  EXPECT_EQ(six.GetTabStringPitch(0, 2), 40);
  EXPECT_EQ(six.GetTabStringPitch(2, 0), 62);
  // The clef keeps its list of strings, but it no longer counts once the kind is not tablature:
  // the answer is 52 again, not 38.
  clef->SetKind(CClefChunk::kTreble);
  EXPECT_EQ(six.GetTabStringPitch(0, 0), 52);
}

TEST(Measure, ParametersByIndex) {
  CMeasure measure(1);
  // The order is that of the indexes: three spacing values, position code, line count, bottom
  // line, hidden lines. A new parameter needs an entry here, or the loop would read past the
  // table.
  const int32_t defaults[] = {2286, 2286, 609, 0x87ff900, 5, 0x8000, 0};
  for (int i = 0; i < CMeasure::kParamCount; ++i) EXPECT_EQ(measure.GetParam(i), defaults[i]) << i;
  // All values are written before the first is read back, so two indexes sharing one field would
  // show up.
  for (int i = 0; i < CMeasure::kParamCount; ++i) measure.SetParam(i, 100 + i);
  for (int i = 0; i < CMeasure::kParamCount; ++i) EXPECT_EQ(measure.GetParam(i), 100 + i) << i;
  // Indexes outside the range are ignored on writing and give 0 on reading.
  measure.SetParam(7, 5);
  measure.SetParam(-1, 5);
  EXPECT_EQ(measure.GetParam(7), 0);
  EXPECT_EQ(measure.GetParam(-1), 0);
}

TEST(Measure, ScaleSpacingTruncates) {
  CMeasure measure(1);
  // 2286 * 33 / 100 is 754.38 and 609 * 33 / 100 is 200.97. The second shows that the fraction is
  // dropped, as rounding would give 201.
  measure.ScaleSpacing(DirectTransaction(), 33);
  EXPECT_EQ(measure.GetParam(0), 754);
  EXPECT_EQ(measure.GetParam(1), 754);
  EXPECT_EQ(measure.GetParam(2), 200);
}

// Despite the method's name, the measure it is called on is the source and the pointer argument is
// the target.
TEST(Measure, CopyFormatBetweenRegularMeasures) {
  CMeasure source(1);
  source.SetSpacing(DirectTransaction(), 1000, 2000, 500);
  source.SetParam(CMeasure::kParamPositionCode, 0x87fe000);
  source.SetLineCount(1);
  source.SetVisibleDirect(false);
  // This is the flag that IsRepeatLast reports on the full copy below.
  source.SetMidiFlag(true);

  CMeasure spacingOnly(2);
  // With the last argument true, just the spacing and the position code are carried over. The line
  // count and visibility of the target stay at their defaults.
  source.CopyFormatFrom(&spacingOnly, DirectTransaction(), true, true);
  EXPECT_EQ(spacingOnly.GetParam(0), 1000);
  EXPECT_EQ(spacingOnly.GetParam(2), 500);
  EXPECT_EQ(spacingOnly.GetParam(CMeasure::kParamPositionCode), 0x87fe000);
  EXPECT_EQ(spacingOnly.GetLineCount(), 5);
  EXPECT_TRUE(spacingOnly.IsVisible());

  CMeasure whole(3);
  source.CopyFormatFrom(&whole, DirectTransaction(), true, false);
  EXPECT_EQ(whole.GetLineCount(), 1);
  EXPECT_EQ(whole.GetBottomLinePosition(), 32772);
  EXPECT_FALSE(whole.IsVisible());
  EXPECT_TRUE(whole.IsRepeatLast());
}

TEST(Measure, CopyFormatScalesBetweenRegularAndOssiaStaves) {
  MeasureDocument d;
  // The new staff goes in at index 0 and pushes the regular one down to index 1, so the measures
  // must be fetched after this call.
  d.grid->InsertStaff(d.Transaction(), kOssiaAbove, 0);
  CMeasure* ossia = d.Measure(0, 0);
  CMeasure* regular = d.Measure(1, 0);
  ASSERT_TRUE(ossia->IsOnOssiaStaff());
  ASSERT_FALSE(regular->IsOnOssiaStaff());
  EXPECT_EQ(regular->CountOssiaAbove(), 1);

  // Towards an ossia the first two values are quartered and the line distance becomes three
  // quarters, all cut: 2286 / 4 gives 571 and 609 * 3 / 4 gives 456.
  regular->CopyFormatFrom(ossia, DirectTransaction(), false, false);
  EXPECT_EQ(ossia->GetParam(0), 571);
  EXPECT_EQ(ossia->GetParam(1), 571);
  EXPECT_EQ(ossia->GetParam(2), 456);

  // The way back multiplies the cut values, 571 * 4 = 2284 and 456 * 4 / 3 = 608, so a round trip
  // does not restore 2286 and 609.
  ossia->CopyFormatFrom(regular, DirectTransaction(), false, false);
  EXPECT_EQ(regular->GetParam(0), 2284);
  EXPECT_EQ(regular->GetParam(1), 2284);
  EXPECT_EQ(regular->GetParam(2), 608);

  // Between two ossia measures the values stay as they are.
  d.grid->InsertStaff(d.Transaction(), kOssiaBelow, 2);
  CMeasure* below = d.Measure(2, 0);
  ASSERT_TRUE(below->IsOnOssiaStaff());
  ossia->CopyFormatFrom(below, DirectTransaction(), false, false);
  EXPECT_EQ(below->GetParam(2), 456);
}

TEST(Measure, TheBarColumnsSignatureAndMultiRest) {
  MeasureDocument d;
  CMeasure* measure = d.Measure(0, 0);
  EXPECT_EQ(measure->GetBarLength(), CMeasure::kDefaultBarLength);
  // The signature is set on the bar column and read through the measure, which keeps no bar length
  // of its own to update. For 3/4 the length is 3 * 172032 / 4 = 129024.
  d.grid->GetSystem(0)->SetTimeSignature(DirectTransaction(), 3, 4);
  ASSERT_NE(measure->GetTimeSignature(), nullptr);
  EXPECT_EQ(measure->GetBarLength(), 3 * 0x2a000 / 4);

  d.grid->GetSystem(0)->SetMultiRestCount(3);
  measure->ClearMultiRest(DirectTransaction());
  EXPECT_EQ(d.grid->GetSystem(0)->GetMultiRestCount(), 0);
}

TEST(Measure, ShowingAndHidingIsOneUndoStep) {
  MeasureDocument d;
  CMeasure* measure = d.Measure(0, 0);
  // No Begin and End stand around this call, yet it makes one complete, named undo step.
  measure->SetVisible(d.Transaction(), false);
  EXPECT_FALSE(measure->IsVisible());
  std::vector<std::string> lines;
  d.doc.GetUndoHistory().FillList(lines, cmd::kUndo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Show / hide measure");
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_TRUE(measure->IsVisible());
  ASSERT_TRUE(d.doc.GetUndoHistory().Redo());
  EXPECT_FALSE(measure->IsVisible());
}

TEST(Measure, RecordedParameterRepeatAndRectangleChangesUndo) {
  MeasureDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CEditTransaction& t = d.Transaction();
  // Begin and End join the three changes, so the single Undo below takes back all of them.
  t.Begin(0);
  measure->SetSpacing(t, 100, 200, 300);
  measure->MakeRepeatLast(t, true);
  TPageImageRect rect;
  rect.Set(2, 10, 20, 30, 40);
  measure->SetPageImageRect(t, rect);
  t.End();
  EXPECT_EQ(measure->GetParam(2), 300);
  EXPECT_TRUE(measure->IsRepeatLast());
  EXPECT_EQ(measure->GetPageImageRect().pageIndex, 2);
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(measure->GetParam(0), 2286);
  EXPECT_EQ(measure->GetParam(2), 609);
  EXPECT_FALSE(measure->IsRepeatLast());
  // A page index of -1 is the state before a rectangle was set.
  EXPECT_EQ(measure->GetPageImageRect().pageIndex, -1);
}

TEST(Measure, AttachingTakesTheKeySignatureAndClefOfThePreviousMeasure) {
  MeasureDocument d(2, 2);
  CMeasure* first = d.Measure(1, 0);
  CClefChunk* clef = AddClef(*first, d.doc.NewObjectId(), 0, CClefChunk::kBass);
  first->SetStartClefLink(clef);
  auto* key = new CKeySignatureChunk(d.doc.NewObjectId());
  key->AddMeasure(first);

  // A new measure in the second column of that staff.
  CSystem* column = d.part->GetGrid()->GetSystem(1);
  auto ownedMeasure = std::make_unique<CMeasure>(d.doc.NewObjectId());
  // Made visible beforehand, so that the false expected below can only come from attaching.
  ownedMeasure->SetVisibleDirect(true);
  auto* measure = column->AttachMeasure(std::move(ownedMeasure), d.part->GetGrid()->GetStaff(1));
  EXPECT_EQ(column->GetMeasure(1), measure);
  EXPECT_FALSE(measure->IsVisible());
  EXPECT_EQ(measure->GetKeySignature(), key);
  // The new measure borrows the key signature; ownership stays with the first one, which matters
  // because the owner is the one that saves it.
  EXPECT_TRUE(first->OwnsKeySignature());
  EXPECT_FALSE(measure->OwnsKeySignature());
  EXPECT_EQ(measure->GetStartClef(), clef);
  EXPECT_EQ(measure->GetEndClef(), clef);
  // The link runs both ways: the clef lists the new measure among those it starts, after the
  // first.
  EXPECT_EQ(clef->GetMeasures(CClefChunk::kRoleStart), (std::vector<CMeasure*>{first, measure}));

  // Attaching the same measure to its own slot again keeps it alive.
  measure->Attach(column, d.part->GetGrid()->GetStaff(1));
  EXPECT_EQ(column->GetMeasure(1), measure);
}

TEST(Measure, NeighboursInTheGrid) {
  MeasureDocument d(3, 3);
  CMeasure* middle = d.Measure(1, 1);
  EXPECT_EQ(middle->GetMeasureAbove(false), d.Measure(0, 1));
  EXPECT_EQ(middle->GetMeasureBelow(false), d.Measure(2, 1));
  EXPECT_EQ(middle->GetNextMeasureInStaff(), d.Measure(1, 2));
  EXPECT_EQ(middle->GetPrevMeasureInStaff(), d.Measure(1, 0));
  EXPECT_EQ(middle->GetColumnIndex(), 1);
  // With true, a neighbour not shown on its line does not count, though the same call with false
  // found it above.
  d.Measure(0, 1)->SetShownOnLine(false);
  EXPECT_EQ(middle->GetMeasureAbove(true), nullptr);
  EXPECT_EQ(d.Measure(0, 0)->GetMeasureAbove(false), nullptr);
  EXPECT_EQ(d.Measure(2, 2)->GetNextMeasureInStaff(), nullptr);
  // A measure outside a grid answers with null or -1, so these calls need no check for a column
  // first.
  CMeasure loose(99);
  EXPECT_EQ(loose.GetMeasureAbove(false), nullptr);
  EXPECT_EQ(loose.GetNextMeasureInStaff(), nullptr);
  EXPECT_EQ(loose.GetColumnIndex(), -1);
}

TEST(Measure, DeleteLeavesTheGridAndTheLastKeySignatureUser) {
  MeasureDocument d(1, 2);
  CMeasure* second = d.Measure(0, 1);
  auto* key = new CKeySignatureChunk(d.doc.NewObjectId());
  key->AddMeasure(second);
  // The identities are taken before Delete, because neither object may be touched afterwards.
  const CRemovedList expected{key->GetIdentity(), second->GetIdentity()};
  CRemovedList removed;
  second->Delete(&removed);
  EXPECT_EQ(d.Measure(0, 1), nullptr);
  // The key signature went with its only measure, then the measure.
  EXPECT_EQ(removed, expected);
}
