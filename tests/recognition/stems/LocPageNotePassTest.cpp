// The note pass's rules on small pages of line tables: headless stems,
// copies of a stem shared by two staves, stems cut by another's accidental,
// double stems, and the heads that a grace note covers.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocFixtures.h"
#include "recognition/symbols/LocPage.h"

using locfixtures::Rect;

namespace {

// A stem of stave n with heads at the given rectangles, all on its left.
CLocStem& AddStemWithHeads(CLocPage& page, int n, const RECT& stemRect, const std::vector<RECT>& heads,
                           int shared = 0) {
  CLocStave& stave = page.GetOrCreateStave(n);
  CLocStem& stem = *stave.GetStem(stave.AddStem(stemRect));
  for (const RECT& r : heads) {
    CLocNote head(&page);
    head.rect = r;
    head.valid = 1;
    head.filled = 1;
    head.leftOfStem = 1;
    stem.AppendNote(head, true);
  }
  stem.shared = shared;
  stem.OrderNotes();
  stem.UpdateBounds(true);
  return stem;
}

// Staves 0 and 1: lines 200 to 280 and 400 to 480; the boundary between
// them at row 340.
TEST(NotePass, HeadlessStemsGoAndOnlyIsolatedOnesBecomeBarlineStrokes) {
  locfixtures::TStavePage staves({200, 400});
  CLocPage& page = staves.page;
  CLocStem& withAccidental = AddStemWithHeads(page, 1, Rect(500, 400, 502, 470), {Rect(485, 460, 500, 472)});
  withAccidental.notes[0].SetAccidental(0x80, TRleRect{470, 440, 482, 480}, 0);
  // A stem up with four flags on stave 0, whose curls make a column.
  CLocStem& flagged = AddStemWithHeads(page, 0, Rect(700, 180, 702, 280), {Rect(686, 274, 700, 286)});
  flagged.flagCount = 4;
  flagged.flagsRect = Rect(702, 180, 722, 270);
  // Through the sharp of the head on stave 1, through the flags' column,
  // and far from any ink.
  page.GetOrCreateStave(0).AddStem(Rect(475, 300, 477, 460));
  page.GetOrCreateStave(0).AddStem(Rect(718, 200, 720, 280));
  page.GetOrCreateStave(0).AddStem(Rect(300, 200, 302, 280));
  page.RemoveHeadlessStems();
  EXPECT_EQ(page.GetStave(0)->GetStemCount(), 1);
  EXPECT_EQ(page.GetStave(1)->GetStemCount(), 1);
  const std::vector<TLocRect>& strokes = page.GetBarlineManager().GetCandidates();
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0], (TLocRect{300, 200, 2, 80}));
}

TEST(NotePass, OfTwoCopiesOfAStemTheOneWhoseHeadsLieInTheOtherStaveGoes) {
  struct TCase {
    const char* what;
    std::vector<RECT> heads;
    int expected;
  };
  const TCase cases[] = {
      {"one head on stave 0's lines", {Rect(286, 270, 300, 282)}, 1},
      {"one head on stave 1's lines", {Rect(286, 398, 300, 410)}, 0},
      {"two of three heads above the boundary", {Rect(286, 300, 300, 312), Rect(286, 320, 300, 332),
                                                 Rect(286, 350, 300, 362)}, 1},
      {"one above and one below", {Rect(286, 320, 300, 332), Rect(286, 350, 300, 362)}, 0},
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200, 400});
    CLocPage& page = staves.page;
    const RECT stem = Rect(300, 260, 302, 420);
    AddStemWithHeads(page, 0, stem, c.heads, 1);
    AddStemWithHeads(page, 1, stem, c.heads, 1);
    EXPECT_EQ(page.ChooseCopyToDrop(0, 0, 1, 0), c.expected) << c.what;
    page.ResolveSharedStems();
    EXPECT_EQ(page.GetStave(c.expected)->GetStemCount(), 0) << c.what;
    EXPECT_EQ(page.GetStave(1 - c.expected)->GetStemCount(), 1) << c.what;
  }

  // Not copies of one stem: rectangles or head counts differ, or a mark is
  // missing.
  locfixtures::TStavePage staves({200, 400});
  CLocPage& page = staves.page;
  AddStemWithHeads(page, 0, Rect(300, 260, 302, 420), {Rect(286, 270, 300, 282)}, 1);
  AddStemWithHeads(page, 1, Rect(300, 260, 302, 421), {Rect(286, 270, 300, 282)}, 1);
  AddStemWithHeads(page, 1, Rect(250, 260, 252, 420), {Rect(236, 270, 250, 282)}, 0);
  EXPECT_EQ(page.ChooseCopyToDrop(0, 0, 1, 0), -1);
  EXPECT_EQ(page.ChooseCopyToDrop(0, 0, 1, 1), -1);
  EXPECT_THROW(page.ChooseCopyToDrop(0, 0, 2, 0), CLocExc_BadNumStave);
  EXPECT_THROW(page.ChooseCopyToDrop(0, 0, 64, 0), CLocExc_BadNumStave);
}

TEST(NotePass, APageOfOneStaveKeepsItsSharedStems) {
  locfixtures::TStavePage staves({200});
  CLocPage& page = staves.page;
  const RECT stem = Rect(300, 200, 302, 300);
  AddStemWithHeads(page, 0, stem, {Rect(286, 288, 300, 300)}, 1);
  AddStemWithHeads(page, 0, Rect(200, 200, 202, 300), {Rect(186, 288, 200, 300)}, 1);
  page.LocateNotes();
  EXPECT_EQ(page.GetStave(0)->GetStemCount(), 2);
}

TEST(NotePass, AStemCutShortByAnAccidentalLosesToTheStemWhoseHeadItIs) {
  locfixtures::TStavePage staves({200});
  CLocPage& page = staves.page;
  CLocStem& owner = AddStemWithHeads(page, 0, Rect(320, 190, 322, 270), {Rect(306, 258, 320, 272)});
  owner.notes[0].SetAccidental(0x80, TRleRect{290, 240, 302, 280}, 0);
  owner.UpdateBounds(true);
  // The stroke of the sharp read as a stem with a head of its own.
  AddStemWithHeads(page, 0, Rect(296, 200, 298, 290), {Rect(282, 200, 296, 212)});
  ASSERT_EQ(page.GetStave(0)->GetStemCount(), 2);
  page.ResolveStemConflicts();
  ASSERT_EQ(page.GetStave(0)->GetStemCount(), 1);
  EXPECT_EQ(page.GetStave(0)->GetStem(0)->stemRect.left, 320);
}

TEST(NotePass, AStemOfTwoVoicesIsSplitIntoTwoStems) {
  locfixtures::TStavePage staves({200});
  CLocPage& page = staves.page;
  CLocStem& both = AddStemWithHeads(page, 0, Rect(300, 140, 302, 340), {Rect(286, 228, 300, 240)});
  CLocNote right(&page);
  right.rect = Rect(302, 250, 316, 262);
  right.valid = 1;
  right.filled = 1;
  right.leftOfStem = 0;
  both.AppendNote(right, true);
  both.OrderNotes();
  both.UpdateBounds(true);
  page.SplitDoubleStems();
  ASSERT_EQ(page.GetStave(0)->GetStemCount(), 2);
  EXPECT_EQ(page.GetStave(0)->GetStem(0)->noteCount + page.GetStave(0)->GetStem(1)->noteCount, 2);
  EXPECT_EQ(page.GetStave(0)->GetStem(0)->noteCount, 1);

  // A full stave has no room for the lower voice: the stem stays whole
  // rather than losing it.
  CLocStave& stave = page.GetOrCreateStave(0);
  page.RemoveStem(0, 1);
  page.RemoveStem(0, 0);
  CLocStem& whole = AddStemWithHeads(page, 0, Rect(300, 140, 302, 340), {Rect(286, 228, 300, 240)});
  whole.AppendNote(right, true);
  whole.OrderNotes();
  whole.UpdateBounds(true);
  while (stave.GetStemCount() < CLocStave::kMaxStems) stave.AddStem(Rect(100, 210, 101, 220));
  page.SplitDoubleStems();
  EXPECT_EQ(stave.GetStemCount(), CLocStave::kMaxStems);
  EXPECT_EQ(stave.GetStem(0)->noteCount, 2);
}

TEST(NotePass, AGraceNoteCoveringHalfAHeadRemovesItAndItsEmptiedStem) {
  struct TCase {
    RECT grace;
    int kept;  // stems left of the two
  };
  // The head: 10 by 10 at (300, 300); a grace rectangle larger than it.
  const TCase cases[] = {
      {Rect(305, 300, 320, 310), 1},  // 50 of the head's 100 pixels
      {Rect(303, 303, 310, 330), 2},  // 49 of 100
      {Rect(302, 302, 306, 306), 1},  // a small one wholly inside: its own area counts
      {Rect(290, 290, 300, 300), 2},  // touching only
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200, 400});
    CLocPage& page = staves.page;
    AddStemWithHeads(page, 1, Rect(310, 250, 312, 310), {Rect(300, 300, 310, 310)});
    AddStemWithHeads(page, 1, Rect(200, 250, 202, 310), {Rect(190, 300, 200, 310)});
    page.RemoveHeadsUnder(c.grace, 1);
    EXPECT_EQ(page.GetStave(1)->GetStemCount(), c.kept) << c.grace.left << "," << c.grace.top;
  }
  // A missing stave is made; a number beyond the slots is refused.
  locfixtures::TStavePage staves({200, 400});
  staves.page.RemoveHeadsUnder(Rect(0, 0, 5, 5), 3);
  EXPECT_NE(staves.page.GetStave(3), nullptr);
  EXPECT_THROW(staves.page.RemoveHeadsUnder(Rect(0, 0, 5, 5), 64), CLocExc_BadNumStave);
}

}  // namespace
