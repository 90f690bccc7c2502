// The clean-up after the second signs pass on small pages of line tables:
// dots under rests, dot marks against dots, key signs against accidentals,
// shared marks and marks between staves.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocFixtures.h"
#include "recognition/symbols/LocPage.h"

using locfixtures::Rect;

namespace {

// A stem of stave n with filled heads left of it.
CLocStem& AddCleanupStem(CLocPage& page, int n, const RECT& stemRect, const std::vector<RECT>& heads) {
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
  stem.OrderNotes();
  stem.UpdateBounds(true);
  return stem;
}

void GiveDot(CLocStem& stem, int head, const RECT& dot) {
  stem.notes[static_cast<size_t>(head)].SetDots(1, dot);
  stem.UpdateChordDots();
}

void GiveMark(CLocStem& stem, int mark, const RECT& r) {
  stem.articulations |= 1u << mark;
  stem.articulationRects[static_cast<size_t>(mark)] = r;
}

bool HasMark(const CLocStem& stem, int mark) { return ((stem.articulations >> mark) & 1u) != 0; }

// A stem at 270 with a dotted head on the stave's third line; a rest whose
// left edge lies one pixel right of the heads covers the dot.
TEST(MarkCleanup, ARestJustRightOfTheHeadsTakesTheDotsOfEighthsAndSixteenthsOnly) {
  struct TCase {
    int kind;
    int restLeft;
    int dotsLeft;
  };
  const TCase cases[] = {
      {5, 271, 0},         // eighth rest
      {6, 271, 0},         // sixteenth rest
      {5 | 0x10, 271, 0},  // only the low four bits count
      {7, 271, 1},         // thirty-second rest: nothing
      {5, 270, 1},         // the rest starts at the heads' right edge: not right of them
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200});
    CLocPage& page = staves.page;
    CLocStem& stem = AddCleanupStem(page, 0, Rect(270, 180, 272, 246), {Rect(256, 234, 270, 246)});
    ASSERT_EQ(stem.headsRect.right, 270);
    GiveDot(stem, 0, Rect(274, 238, 279, 243));
    page.rests.AddRest(0, Rect(c.restLeft, 220, c.restLeft + 16, 260), c.kind, 0);
    page.RemoveDotsUnderRests();
    EXPECT_EQ(stem.notes[0].dotCount, c.dotsLeft) << c.kind << " at " << c.restLeft;
  }
}

TEST(MarkCleanup, ADotMarkOverADotIsSettledByDistance) {
  struct TCase {
    const char* what;
    RECT markStemHead;  // the head of the stem that carries the mark
    bool markKept;
    int dotsLeft;
  };
  const TCase cases[] = {
      {"the dot is nearer its head: the mark goes", Rect(500, 420, 514, 432), false, 1},
      {"the mark is nearer its own head: the dot goes", Rect(316, 400, 330, 412), true, 0},
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200, 400});
    CLocPage& page = staves.page;
    // The mark's stem on stave 0, its mark reaching into stave 1.
    CLocStem& marked = AddCleanupStem(page, 0, Rect(c.markStemHead.right, 300, c.markStemHead.right + 2, 420),
                                      {c.markStemHead});
    GiveMark(marked, 10, Rect(320, 404, 326, 410));
    // A head on stave 1 whose single dot lies under the mark, 6 pixels
    // right of the head's centre column.
    CLocStem& dotted = AddCleanupStem(page, 1, Rect(316, 340, 318, 412), {Rect(302, 400, 316, 412)});
    GiveDot(dotted, 0, Rect(318, 403, 324, 409));
    page.ResolveDotMarks();
    EXPECT_EQ(HasMark(marked, 10), c.markKept) << c.what;
    EXPECT_EQ(dotted.notes[0].dotCount, c.dotsLeft) << c.what;
  }
}

TEST(MarkCleanup, AKeySignMeetingAnAccidentalGoesOnlyWhenTheAccidentalHugsItsHead) {
  struct TCase {
    const char* what;
    int accidentalRight;
    int keys;
    bool accidentalKept;
  };
  const TCase cases[] = {
      {"accidental close to its head: the key goes", 296, 0, true},
      {"accidental a head's width off: it goes", 284, 1, false},
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200});
    CLocPage& page = staves.page;
    CLocStem& stem = AddCleanupStem(page, 0, Rect(314, 200, 316, 246), {Rect(300, 234, 314, 246)});
    stem.notes[0].SetAccidental(0x80, TRleRect{static_cast<int16_t>(c.accidentalRight - 10), 224,
                                               static_cast<int16_t>(c.accidentalRight), 254},
                                0);
    stem.UpdateBounds(true);
    const TRleRect sign{278, 220, 290, 250};
    page.keySigns.AddScannedKey(0, false, 1, std::vector<TRleRect>{sign});
    page.ResolveKeySignAccidentals();
    EXPECT_EQ(page.keySigns.GetCount(), c.keys) << c.what;
    EXPECT_EQ(stem.notes[0].accidentalKind != -1, c.accidentalKept) << c.what;
  }
}

TEST(MarkCleanup, TwoNeighbouringStemsWithIntersectingMarksKeepItOnce) {
  locfixtures::TStavePage staves({200});
  CLocPage& page = staves.page;
  CLocStem& right = AddCleanupStem(page, 0, Rect(320, 180, 322, 246), {Rect(306, 234, 320, 246)});
  CLocStem& left = AddCleanupStem(page, 0, Rect(312, 180, 314, 240), {Rect(298, 228, 312, 240)});
  ASSERT_EQ(page.GetStave(0)->GetStem(0), &right);
  // Mark 4 above both: 30 rows above the right stem's top, 20 above the
  // left one's.
  GiveMark(right, 4, Rect(302, 150, 318, 170));
  GiveMark(left, 4, Rect(300, 160, 316, 176));
  // Mark 5 below both, the right stem's nearer.
  GiveMark(right, 5, Rect(302, 248, 318, 256));
  GiveMark(left, 5, Rect(300, 250, 316, 258));
  page.CleanStemMarks();
  EXPECT_FALSE(HasMark(right, 4));
  EXPECT_TRUE(HasMark(left, 4));
  EXPECT_TRUE(HasMark(right, 5));
  EXPECT_FALSE(HasMark(left, 5));
}

TEST(MarkCleanup, MarksOnAnEighthRestOrADynamicAreDropped) {
  locfixtures::TStavePage staves({200});
  CLocPage& page = staves.page;
  CLocStem& stem = AddCleanupStem(page, 0, Rect(320, 180, 322, 246), {Rect(306, 234, 320, 246)});
  GiveMark(stem, 0, Rect(306, 160, 320, 170));
  GiveMark(stem, 7, Rect(306, 250, 320, 258));
  GiveMark(stem, 2, Rect(306, 140, 320, 150));
  page.rests.AddRest(0, Rect(310, 165, 326, 190), 5, 0);
  page.dynamicF.AddItem(0, Rect(300, 256, 330, 280));
  page.CleanStemMarks();
  EXPECT_FALSE(HasMark(stem, 0));
  EXPECT_FALSE(HasMark(stem, 7));
  EXPECT_TRUE(HasMark(stem, 2));

  RECT r = Rect(200, 100, 210, 110);
  EXPECT_FALSE(page.FindKind5RestOver(r));
  r = Rect(326, 190, 330, 195);  // touching the rest's corner
  EXPECT_TRUE(page.FindKind5RestOver(r));
  EXPECT_EQ(r, Rect(310, 165, 326, 190));
}

// Stave 0's stem carries mark 5 below it; the same ink is mark 4 above a
// stem of stave 1. The stem nearer the mark keeps it.
TEST(MarkCleanup, AMarkBetweenStavesBelongsToTheNearerStem) {
  struct TCase {
    const char* what;
    RECT lowerStem;
    RECT lowerHead;
    bool upperKept;
    bool lowerKept;
  };
  const TCase cases[] = {
      {"the upper stave's stem is far from the mark", Rect(310, 200, 312, 290), Rect(296, 200, 310, 212), true,
       false},
      {"the upper stave's stem is near the mark", Rect(310, 300, 312, 336), Rect(296, 324, 310, 336), false, true},
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200, 400});
    CLocPage& page = staves.page;
    CLocStem& q = AddCleanupStem(page, 0, c.lowerStem, {c.lowerHead});
    CLocStem& s = AddCleanupStem(page, 1, Rect(310, 360, 312, 440), {Rect(296, 428, 310, 440)});
    const RECT mark = Rect(298, 340, 310, 350);
    GiveMark(q, 5, mark);
    GiveMark(s, 4, mark);
    page.ResolveMarksBetweenStaves();
    EXPECT_EQ(HasMark(q, 5), c.lowerKept) << c.what;
    EXPECT_EQ(HasMark(s, 4), c.upperKept) << c.what;
  }
}

}  // namespace
