/*
 * Checks the record of one stem: its sixteen head slots, the ordered list of pointers into those
 * slots, the boxes around its parts, its head candidates and its beam ends. The ordered pointers
 * tie the calls together: RemoveNote moves heads between slots under them, so OrderNotes has to
 * run before the list is read again, and a copied stem needs pointers into its own slots. Helpers
 * build heads and stems by hand, without a page or an image.
 */
#include "recognition/symbols/LocStem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "recognition/stems/StepRowTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/StaveParams.h"

namespace {

CLocNote StemHead(int step, bool left, RECT rect = RECT{0, 0, 10, 8}, bool filled = true) {
  CLocNote head;
  head.valid = 1;
  head.step = step;
  head.leftOfStem = left ? 1 : 0;
  head.rect = rect;
  head.filled = filled ? 1 : 0;
  return head;
}

// A stem of the given heads, in slot order, ordered.
CLocStem StemOf(const std::vector<CLocNote>& heads) {
  CLocStem stem;
  stem.stemRect = RECT{100, 40, 102, 140};
  for (const CLocNote& h : heads) stem.AppendNote(h, false);
  stem.OrderNotes();
  return stem;
}

// Gives heads left of the stem a negative step, so one list shows both order and side. Empty
// pointers are skipped.
std::vector<int> OrderedSteps(const CLocStem& stem) {
  std::vector<int> steps;
  for (const CLocNote* head : stem.orderedNotes) {
    if (head) steps.push_back(head->step * (head->leftOfStem ? -1 : 1));
  }
  return steps;
}

TEST(LocNoteRecord, AHeadCarriesItsAccidentalAndDotsUntilCleared) {
  const CLocNote grace(nullptr, 10, 20, 30, 32, 133, 0x1FF, 0);
  EXPECT_EQ(grace.rect, (RECT{10, 20, 30, 32}));
  EXPECT_EQ(grace.step, 133);
  EXPECT_EQ(grace.accidentalKind, 255);
  EXPECT_EQ(grace.valid, 0);

  CLocNote head;
  head.SetAccidental(32, TRleRect{1, 2, 3, 4}, 7);
  head.SetDots(2, RECT{40, 20, 50, 26});
  CLocNote copy;
  copy.accidentalParam = 5;
  copy.CopyAccidental(head);
  EXPECT_EQ(copy.accidentalKind, 32);
  EXPECT_EQ(copy.accidentalRect, (RECT{1, 2, 3, 4}));
  EXPECT_EQ(copy.accidentalParam, 5);  // the parameter stays its own
  copy.CopyAccidental(CLocNote());     // none to copy
  EXPECT_EQ(copy.accidentalKind, 32);

  head.score = 0.8;
  // InitFound makes a used record fit for a new head: besides setting step and box it drops the
  // accidental, dots and score left in it.
  head.InitFound(128, RECT{0, 0, 9, 7});
  EXPECT_EQ(head.valid, 1);
  EXPECT_EQ(head.accidentalKind, -1);
  EXPECT_EQ(head.accidentalRect, RECT{});
  EXPECT_EQ(head.dotCount, 0);
  EXPECT_DOUBLE_EQ(head.score, 0.0);
  head.SetAccidental(8, TRleRect{1, 2, 3, 4}, 7);
  head.ClearAccidental();
  EXPECT_EQ(head.accidentalKind, -1);
  EXPECT_EQ(head.accidentalParam, 0);
}

TEST(LocStemSlots, HeadSlotsAreReachableUpToFifteenAndNoFurther) {
  CLocStem stem = StemOf({StemHead(130, true), StemHead(132, true), StemHead(134, true)});
  EXPECT_EQ(stem.GetNote(15), &stem.notes[15]);
  try {
    stem.GetNote(16);
    FAIL() << "slot 16 was handed out";
  } catch (const CLocExc_BadNumNote& e) {
    EXPECT_EQ(e.number, 16);
  }
  EXPECT_THROW(stem.GetNote(-1), CLocExc_BadNumNote);
}

TEST(LocStemSlots, AppendingAndTheSearchSlotsStopAtFifteenHeads) {
  CLocStem stem;
  // AppendNote and TakeEmptyNote both refuse from 15 heads on, one short of the sixteen slots;
  // AddNote is the call that can fill the last.
  for (int i = 0; i < 14; ++i) stem.AppendNote(StemHead(120 + i, true), false);
  stem.AppendNote(StemHead(140, true), false);  // the fifteenth, from 14 held
  EXPECT_EQ(stem.noteCount, 15);
  EXPECT_THROW(stem.AppendNote(StemHead(141, true), false), CLocExc_NoEmptyNote);
  EXPECT_THROW(stem.TakeEmptyNote(), CLocExc_NoEmptyNote);
  EXPECT_EQ(stem.noteCount, 15);

  // Taking and giving back a slot leaves the record as the test wrote it.
  CLocStem searched;
  CLocNote& tried = searched.TakeEmptyNote();
  tried.accidentalKind = 8;
  // Giving back lowers the count and clears nothing, so values written while the slot was taken
  // stay in it.
  searched.GiveBackNote();
  EXPECT_EQ(searched.noteCount, 0);
  EXPECT_EQ(searched.notes[0].accidentalKind, 8);
  EXPECT_THROW(searched.GiveBackNote(), CLocExc_NoTakenNote);
}

TEST(LocStemSlots, HeadsWithoutAStemFillAllSixteenSlotsAndRefuseTheSeventeenth) {
  CLocStem group;
  // AddNote grows the bounds with each head and, there being no stem, uses them as stem box and
  // head box too: columns 10 to 30 and 12 to 34 join to 10 to 34.
  group.AddNote(130, RECT{10, 50, 30, 62});
  group.AddNote(134, RECT{12, 30, 34, 42});
  EXPECT_EQ(group.bounds, (RECT{10, 30, 34, 62}));
  EXPECT_EQ(group.stemRect, group.bounds);
  EXPECT_EQ(group.headsRect, group.bounds);
  EXPECT_EQ(group.stemless, 1);
  EXPECT_EQ(group.done, 1);
  EXPECT_EQ(group.notes[1].valid, 1);
  EXPECT_EQ(group.notes[1].accidentalKind, -1);

  for (int i = 2; i < 16; ++i) group.AddNote(130 + i, RECT{10, 50, 30, 62});
  EXPECT_EQ(group.noteCount, 16);
  EXPECT_THROW(group.AddNote(150, RECT{10, 50, 30, 62}), CLocExc_NoEmptyNote);
  EXPECT_EQ(group.noteCount, 16);
  EXPECT_EQ(group.notes[15].step, 145);
}

TEST(LocStemOrder, HeadsAreMergedFromTheHighestStepRightOfTheStemFirst) {
  CLocStem stem = StemOf({StemHead(133, true), StemHead(131, true), StemHead(133, false)});
  EXPECT_EQ(stem.leftCount, 2);
  EXPECT_EQ(stem.rightCount, 1);
  EXPECT_EQ(OrderedSteps(stem), (std::vector<int>{133, -133, -131}));
  EXPECT_EQ(stem.orderedNotes[3], nullptr);

  // Removing a head with its pointer closes the ordered list up.
  stem.RemoveNote(0, true);
  // The slots close up too: 131 moves to slot 0 and the right-hand 133 to slot 1. The pointers do
  // not follow, so the first one still names slot 2, now past the count.
  EXPECT_EQ(stem.noteCount, 2);
  EXPECT_EQ(stem.leftCount, 1);
  EXPECT_EQ(stem.orderedNotes[0], &stem.notes[2]);  // stale until ordered again
  EXPECT_EQ(stem.orderedNotes[2], nullptr);
  stem.OrderNotes();
  EXPECT_EQ(OrderedSteps(stem), (std::vector<int>{133, -131}));
  EXPECT_THROW(stem.RemoveNote(2, false), CLocExc_BadNumNote);

  stem.RemoveNote(1, false);
  stem.RemoveNote(0, false);
  EXPECT_EQ(stem.noteCount, 0);
  for (const CLocNote& slot : stem.notes) {
    EXPECT_EQ(slot.valid, 0);
    EXPECT_EQ(slot.step, 0);
  }
}

TEST(LocStemOrder, ACopyOrdersItsOwnHeads) {
  CLocStem original = StemOf({StemHead(136, true), StemHead(130, true), StemHead(133, false)});
  CLocStem assigned;
  assigned = original;
  const CLocStem constructed(original);
  for (const CLocStem* copy : std::initializer_list<const CLocStem*>{&assigned, &constructed}) {
    for (int k = 0; k < 3; ++k) {
      // The distance from the first slot is the slot number. A plain copy of the pointers would
      // leave the copy naming the original's heads, which go wrong once the original changes or is
      // destroyed.
      const auto slot = original.orderedNotes[k] - original.notes.data();
      EXPECT_EQ(copy->orderedNotes[k], &copy->notes[slot]);
    }
    EXPECT_EQ(copy->orderedNotes[3], nullptr);
  }
}

TEST(LocStemOrder, DroppingASideKeepsTheOtherInSlotOrder) {
  CLocStem stem = StemOf({StemHead(136, true, RECT{80, 40, 98, 50}), StemHead(130, true, RECT{80, 70, 98, 80}),
                          StemHead(133, false, RECT{104, 55, 122, 65})});
  // Side 0 is the left one. The remaining head moves from slot 2 to slot 0, and the call itself
  // redoes counts, pointers and boxes, so no OrderNotes follows. The bounds are the stem's box
  // widened to column 122.
  stem.DropSideGroup(0);
  EXPECT_EQ(stem.noteCount, 1);
  EXPECT_EQ(stem.leftCount, 0);
  EXPECT_EQ(stem.notes[0].step, 133);
  EXPECT_EQ(stem.notes[1].valid, 0);
  EXPECT_EQ(stem.orderedNotes[0], &stem.notes[0]);
  EXPECT_EQ(stem.orderedNotes[1], nullptr);
  EXPECT_EQ(stem.headsRect, (RECT{104, 55, 122, 65}));
  EXPECT_EQ(stem.bounds, (RECT{100, 40, 122, 140}));
}

TEST(LocStemOrder, HeadsOfOneFillAreRemovedTogether) {
  CLocStem stem = StemOf({StemHead(136, true, RECT{80, 40, 98, 50}, false), StemHead(134, true, RECT{80, 50, 98, 60}),
                          StemHead(130, true, RECT{80, 70, 98, 80}, false)});
  // The argument names the fill that stays: true keeps the filled head at 134 and removes the two
  // hollow ones.
  stem.RemoveNotesByFill(true);
  EXPECT_EQ(stem.noteCount, 1);
  EXPECT_EQ(stem.leftCount, 1);
  EXPECT_EQ(stem.notes[0].step, 134);
  EXPECT_EQ(stem.notes[1].valid, 0);
  EXPECT_EQ(stem.headsRect, (RECT{80, 50, 98, 60}));
  EXPECT_TRUE(stem.HasNoteAtStep(134));
  EXPECT_FALSE(stem.HasNoteAtStep(136));
}

TEST(LocStemBoxes, TheBoundsGatherStemHeadsAccidentalsDotsMarksAndFlags) {
  CLocStem bare;
  bare.stemRect = RECT{100, 40, 102, 140};
  bare.UpdateHeadRects();
  // Without heads the box is turned inside out, left 102 over right 100 and top 140 over bottom
  // 40, so a width or height taken from it is negative.
  EXPECT_EQ(bare.headsRect, (RECT{102, 140, 100, 40}));

  CLocStem stem;
  stem.stemRect = RECT{100, 40, 102, 140};
  CLocNote sharp = StemHead(130, true, RECT{80, 120, 98, 132});
  sharp.SetAccidental(32, TRleRect{60, 110, 72, 140}, 0);
  stem.AppendNote(sharp, true);
  EXPECT_EQ(stem.headsRect, (RECT{80, 120, 98, 132}));
  EXPECT_EQ(stem.headsAndAccidentalsRect, (RECT{60, 110, 98, 140}));
  stem.chordDots = 1;
  stem.dotsRight = 130;
  stem.SetArticulationRect(0, TRleRect{90, 150, 100, 160});
  stem.flagCount = 1;
  stem.flagsRect = RECT{102, 40, 114, 70};
  stem.UpdateBounds(true);
  EXPECT_EQ(stem.bounds, (RECT{60, 40, 130, 160}));
  EXPECT_THROW(stem.SetArticulationRect(16, TRleRect{}), CLocExc_BadNum);
}

TEST(LocStemCandidates, CandidatesCoveringMostOfAHeadArePruned) {
  CLocStem stem = StemOf({StemHead(130, true, RECT{0, 100, 100, 110})});
  // Each candidate is twice the head's area; the overlap is the head's
  // rows over 61 and 59 columns.
  CLocNote wide = StemHead(130, true, RECT{39, 95, 139, 115});
  CLocNote narrower = StemHead(130, false, RECT{41, 95, 141, 115});
  stem.ImportFilledCandidates(std::vector<CLocNote>{wide, narrower});
  ASSERT_EQ(stem.filledCandidates.size(), 2u);
  EXPECT_EQ(stem.filledCandidates[0].side, 0);
  EXPECT_EQ(stem.filledCandidates[1].side, 1);
  // The head's area is 1000 and the overlaps are 61 * 10 = 610 and 59 * 10 = 590, so the limit
  // lies between these shares of the head. Of the candidate's 2000 both would be near 30 per cent.
  stem.PruneFilledCandidates();
  ASSERT_EQ(stem.filledCandidates.size(), 1u);
  EXPECT_EQ(stem.filledCandidates[0].rect, narrower.rect);

  // The list takes as many as are found; the reset does not empty it.
  stem.ImportFilledCandidates(std::vector<CLocNote>(60, narrower));
  EXPECT_EQ(stem.filledCandidates.size(), 61u);
  stem.Reset();
  EXPECT_EQ(stem.filledCandidates.size(), 61u);
}

TEST(LocStemCandidates, HollowTriesGiveEachNewStepItsCentreRow) {
  CLocStem stem;
  // Step 133 is in the table already and keeps row 99, though the centre of its try is 35. Step
  // 131 is tried on both sides but added once, at (10 + 20) / 2 = 15.
  stem.hollowTries = {TLocHeadTry{RECT{0, 10, 10, 20}, 0, 131}, TLocHeadTry{RECT{0, 30, 10, 41}, 1, 133},
                      TLocHeadTry{RECT{20, 10, 30, 20}, 1, 131}};
  TStepRowTable table;
  table.rows[0] = TStepRow{133, 99};
  table.count = 1;
  stem.CollectCandidateSteps(table);
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.rows[1].step, 131);
  EXPECT_EQ(table.rows[1].y, 15);
  EXPECT_EQ(table.rows[0].y, 99);
}

TEST(LocStemEnds, EndSegmentsAreCheckedClearedAndReestimated) {
  CLocStem stem;
  // The checked getter throws while an end has no recognised segment; the plain one hands the
  // record out for filling and throws for an end index of 2.
  EXPECT_THROW(stem.GetCheckedEndSegment(1), CLocExc_NotRecognizedBeam);
  EXPECT_THROW(stem.GetEndSegment(2), CLocExc_BadNum);
  TLocBeamLine* top = stem.GetEndSegment(0);
  top->SetEnds(50, 40, 150, 40, 6);
  top->lineCount = 2;
  EXPECT_EQ(stem.GetCheckedEndSegment(0), top);

  CStaveParams params;
  params.ResetWeighted(11);
  // The estimate replaces what the segment held: two lines become one, and the thickness of 6
  // becomes 12.
  stem.EvalEndSegment(0, &params);
  EXPECT_EQ(top->lineCount, 1);
  EXPECT_EQ(top->thickness, 12);

  stem.endInfo[1].rightBeams = 2;
  stem.ClearEndBeams(1);
  EXPECT_EQ(stem.endInfo[1].rightBeams, 0);

  stem.Reset();
  EXPECT_EQ(top->valid, 0);
  EXPECT_EQ(stem.hasFilledHead, 1);
}

TEST(LocStemMarks, AFermataZoneIsItsRectangleGrownByHalfOnEachSide) {
  CLocStem stem;
  stem.articulationRects[3] = RECT{100, 10, 120, 20};
  // The rectangle is 20 by 10, so half is 10 columns and 5 rows and the zone runs from 90, 5 to
  // 130, 25. Column 130 is already outside, and one point outside is enough to refuse.
  const POINT inside1{91, 6};
  const POINT inside2{129, 24};
  EXPECT_FALSE(stem.IsInFermataZone(inside1, inside2));  // bit 3 not set
  stem.articulations = 0x8;
  EXPECT_TRUE(stem.IsInFermataZone(inside1, inside2));
  EXPECT_FALSE(stem.IsInFermataZone(inside1, POINT{130, 24}));
  stem.articulations = 0x4;  // the other fermata's rectangle is empty
  EXPECT_FALSE(stem.IsInFermataZone(inside1, inside2));
}

}  // namespace
