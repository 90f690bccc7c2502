#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "recognition/signatures/AccidentalFixtures.h"
#include "recognition/signatures/HeadAccidentals.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

using accidentals::AccidentalPage;
using accidentals::StepRow;

namespace {

struct TChordResult {
  bool any = false;
  std::vector<TRleRect> rects;
  std::vector<int> codes;
};

TChordResult FindFor(AccidentalPage& page, std::vector<TRleRect> heads) {
  const CHeadAccidentals finder(page.Load());
  std::vector<uint16_t> values;
  for (const TRleRect& h : heads) values.push_back(static_cast<uint16_t>((h.top + h.bottom) / 2));
  TChordResult r;
  r.any = finder.FindHeadAccidentals(heads.data(), values.data(), static_cast<int>(heads.size()), page.buffer.data(),
                                     page.StaveRecord());
  r.rects = heads;
  r.codes.assign(values.begin(), values.end());
  return r;
}

}  // namespace

TEST(HeadAccidentals, EachSignInFrontOfAHeadGivesItsCodeAndBox) {
  struct Case {
    const char* name;
    int code;
    int signLeft;
    int signRight;
  };
  for (const Case& c : {Case{"sharp", kAccidentalSharp, 300, 320}, Case{"natural", kAccidentalNatural, 306, 320},
                        Case{"flat", kAccidentalFlat, 300, 318}, Case{"double sharp", kAccidentalDoubleSharp, 300, 321}}) {
    SCOPED_TRACE(c.name);
    AccidentalPage page;
    const int y = StepRow(5);
    if (c.code == kAccidentalSharp) page.Sharp(300, y);
    if (c.code == kAccidentalNatural) page.Natural(306, y);
    if (c.code == kAccidentalFlat) page.Flat(300, y);
    if (c.code == kAccidentalDoubleSharp) page.DoubleSharp(300, y);
    const TRleRect head = page.Head(326, y);
    const TChordResult r = FindFor(page, {head});
    EXPECT_TRUE(r.any);
    EXPECT_EQ(r.codes[0], c.code);
    EXPECT_NEAR(r.rects[0].left, c.signLeft, 3);
    EXPECT_NEAR(r.rects[0].right, c.signRight, 3);
    EXPECT_LE(r.rects[0].top, y - 5);
    EXPECT_GE(r.rects[0].bottom, y + 5);
  }
}

TEST(HeadAccidentals, AGraceNoteBeforeAHeadIsNoFlatButAFlatBetweenThemIs) {
  // The grace note's stem reaches as high above the head's row as a flat's
  // and ends as low; its flag ends right of the stem about that row, as a
  // flat's bowl would.
  struct Case {
    const char* name;
    int row;    // the head's staff step
    int below;  // rows from the head's row down to the grace note's head
    bool flat;  // a flat between the grace note and the head
  };
  for (const Case& c : {Case{"a step below, in a space", 5, 10, false}, Case{"a step below, on a line", 4, 10, false},
                        Case{"two steps below", 5, 20, false}, Case{"with a flat before the head", 5, 10, true}}) {
    SCOPED_TRACE(c.name);
    AccidentalPage page;
    const int y = StepRow(c.row);
    const int headLeft = c.flat ? 346 : 326;
    page.GraceNote(c.flat ? 296 : 306, y, c.below);
    if (c.flat) page.Flat(320, y);
    const TRleRect head = page.Head(headLeft, y);
    const TChordResult r = FindFor(page, {head});
    EXPECT_EQ(r.codes[0], c.flat ? kAccidentalFlat : 0);
    if (c.flat) {
      EXPECT_NEAR(r.rects[0].left, 320, 3);
    } else {
      EXPECT_EQ(r.rects[0], head);
    }
  }
}

TEST(HeadAccidentals, TwoFlatsGiveADoubleFlatOverBoth) {
  AccidentalPage page;
  const int y = StepRow(5);
  page.Flat(282, y);
  page.Flat(302, y);
  const TChordResult r = FindFor(page, {page.Head(326, y)});
  EXPECT_EQ(r.codes[0], kAccidentalDoubleFlat);
  EXPECT_NEAR(r.rects[0].left, 282, 2);
  EXPECT_GE(r.rects[0].right, 316);
}

TEST(HeadAccidentals, NothingInFrontLeavesTheHeadAsItWas) {
  AccidentalPage page;
  const TRleRect head = page.Head(326, StepRow(5));
  const TChordResult r = FindFor(page, {head});
  EXPECT_FALSE(r.any);
  EXPECT_EQ(r.codes[0], 0);
  EXPECT_EQ(r.rects[0], head);
}

TEST(HeadAccidentals, OneSignClaimedByTwoHeadsGoesToTheBetterClaim) {
  // Two heads a few rows apart both see the sharp; the one off its centre
  // scores lower, loses it, and finds nothing further left.
  AccidentalPage page;
  const int y = StepRow(4);
  page.Sharp(300, y);
  const TChordResult r = FindFor(page, {page.Head(326, y - 5), page.Head(326, y)});
  EXPECT_EQ(r.codes[0], 0);
  EXPECT_EQ(r.codes[1], kAccidentalSharp);
  EXPECT_NEAR(r.rects[1].left, 300, 2);
}

TEST(HeadAccidentals, AStaveWithoutHeightFindsNothing) {
  AccidentalPage page;
  page.Sharp(300, StepRow(5));
  std::vector<TRleRect> heads{page.Head(326, StepRow(5))};
  const CHeadAccidentals finder(page.Load());
  TStaveRecord flat = page.StaveRecord();
  for (TStaffLines& sample : flat.samples) std::fill(std::begin(sample.y), std::end(sample.y), 250);
  std::vector<uint16_t> values{static_cast<uint16_t>(StepRow(5))};
  EXPECT_FALSE(finder.FindHeadAccidentals(heads.data(), values.data(), 1, page.buffer.data(), flat));
  EXPECT_EQ(values[0], 0);
}

TEST(HeadAccidentals, AStemKeepsEachHeadsSignAndGrowsOverIt) {
  // A chord of two heads, the lower one right of the stem with a flat in
  // front of the stem; the upper one left of it with a sharp.
  AccidentalPage page;
  const int upper = StepRow(1);
  const int lower = StepRow(6);
  page.Sharp(300, upper);
  const TRleRect upperHead = page.Head(326, upper);
  page.Box(352, upper - 60, 354, lower + 4);  // the stem
  page.Flat(326, lower);
  const TRleRect lowerHead = page.Head(354, lower);
  TPageState& state = page.Load();
  std::vector<uint16_t> work(2000);
  std::vector<uint16_t*> buffers(CStaveParams::kTrBufCount, work.data());
  TStaveRecord record = page.StaveRecord();
  CStaveParams params(&record);
  params.SetTrBufs(buffers.data());

  CLocStem stem(state.locPage.get());
  stem.stemRect = RECT{352, upper - 60, 354, lower + 4};
  stem.bounds = stem.stemRect;
  for (const auto& [box, left] : {std::pair{upperHead, 1}, std::pair{lowerHead, 0}}) {
    CLocNote head(state.locPage.get());
    head.valid = 1;
    head.rect = RECT{box.left, box.top, box.right, box.bottom};
    head.leftOfStem = left;
    stem.AppendNote(head, true);
  }
  stem.OrderNotes();
  EXPECT_EQ(stem.FindAccidentals(&params, 0), 2);
  EXPECT_EQ(stem.GetNote(0)->accidentalKind, kAccidentalSharp);
  EXPECT_EQ(stem.GetNote(1)->accidentalKind, kAccidentalFlat);
  EXPECT_NEAR(stem.GetNote(1)->accidentalRect.left, 326, 2);
  EXPECT_NEAR(stem.bounds.left, 300, 2);
}
