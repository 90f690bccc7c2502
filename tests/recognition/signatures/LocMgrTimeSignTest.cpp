#include "recognition/symbols/LocMgrTimeSign.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "recognition/stems/StemFixtures.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Staves 0 to 3 form system 0, later staves system 1; every stave ends at
// x 1000, stave n with its lines from row 100 + 200n down 80 rows.
class CSystemTimeMgr : public CLocMgrTimeSign {
 public:
  CSystemTimeMgr() : CLocMgrTimeSign(nullptr) {}

 protected:
  int SystemOf(int stave) const override { return stave < 4 ? 0 : 1; }
  bool StaveEndLines(int stave, int& xEnd, int& top, int& bottom) const override {
    xEnd = 1000, top = 100 + 200 * stave, bottom = top + 80;
    return true;
  }
};

TEST(LocMgrTimeSign, OnlyTheTableOfPairsIsAccepted) {
  const std::vector<std::tuple<int, int, int>> cases = {
      {3, 4, 129}, {4, 4, 130}, {2, 2, 127}, {6, 8, 132}, {12, 8, 156}, {3, 8, 131}, {5, 4, 160}, {2, 1, 163},
      {1, 2, 152}, {9, 8, 155}, {4, 3, 0},   {8, 8, 0},   {2, 16, 0},   {0, 4, 0},
  };
  for (const auto& [numerator, denominator, code] : cases) {
    EXPECT_EQ(TimeSignCodeFromDigits(numerator, denominator), code) << numerator << "/" << denominator;
    if (code != 0) {
      EXPECT_EQ(TimeSignFromCode(code), std::make_pair(numerator, denominator));
    }
  }
  EXPECT_EQ(TimeSignFromCode(0), std::make_pair(-1, -1));
  EXPECT_EQ(TimeSignFromCode(125), std::make_pair(-1, -1));
  EXPECT_EQ(TimeSignDigitFromClass(172), 1);
  EXPECT_EQ(TimeSignDigitFromClass(183), 12);
  EXPECT_EQ(TimeSignDigitFromClass(190), 19);
  EXPECT_EQ(TimeSignDigitFromClass(171), -1);
  EXPECT_EQ(TimeSignDigitFromClass(191), -1);
}

TEST(LocMgrTimeSign, OneSignOnTheStavesOfASystemIsOneCandidate) {
  CSystemTimeMgr manager;
  std::vector<TTimeSignRecord> list;
  for (int stave = 0; stave < 4; ++stave) manager.AddCandidate(3, 4, {200, 100 + 200 * stave, 230, 180 + 200 * stave}, stave, list);
  // Another system, another place and another value each start their own.
  manager.AddCandidate(3, 4, {200, 900, 230, 980}, 4, list);
  manager.AddCandidate(3, 4, {400, 100, 430, 180}, 0, list);
  manager.AddCandidate(4, 4, {205, 100, 235, 180}, 1, list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].boxes.size(), 4u);
  EXPECT_EQ(list[0].rect, (RECT{200, 100, 230, 780}));
  EXPECT_TRUE(list[0].IsAllFromScan());
  EXPECT_EQ(list[1].stave, 4);
  EXPECT_EQ(list[3].numerator, 4);
}

TEST(LocMgrTimeSign, TheAnalysersBoxesJoinTheLastRecordOfTheSameValues) {
  CSystemTimeMgr manager;
  manager.AddSignature(true, 0, {100, 100, 130, 180}, 3, 4);
  manager.AddSignature(false, 1, {100, 300, 130, 380}, 3, 4);
  manager.AddSignature(false, 2, {100, 500, 130, 580}, 2, 4);  // other values: dropped
  manager.AddSignature(true, 2, {100, 500, 130, 580}, 2, 4);
  ASSERT_EQ(manager.GetCount(), 2);
  EXPECT_EQ(manager.GetRecord(0).boxes.size(), 2u);
  EXPECT_EQ(manager.GetRecord(0).rect, (RECT{100, 100, 130, 380}));
  EXPECT_FALSE(manager.GetRecord(0).IsAllFromScan());
  EXPECT_EQ(manager.GetRecord(1).denominator, 4);
  // A first box with the flag clear still makes a record.
  CSystemTimeMgr empty;
  empty.AddSignature(false, 0, {1, 2, 3, 4}, 0, 2);
  EXPECT_EQ(empty.GetCount(), 1);
}

// The records of a conflict: values and boxes (true from the scan).
struct TConflictCase {
  const char* name;
  std::vector<std::tuple<int, int, int, bool>> records;  // numerator, denominator, boxes, from the scan
  std::vector<std::pair<int, int>> kept;
};

TEST(LocMgrTimeSign, ConflictsOfASystemKeepTheBetterSupportedSign) {
  const std::vector<TConflictCase> cases = {
      {"four scan boxes beat one", {{4, 4, 4, true}, {3, 4, 1, true}}, {{4, 4}}},
      {"one scan box beats four", {{3, 4, 1, true}, {4, 4, 4, true}}, {{4, 4}}},
      {"the scan beats the analysers", {{4, 4, 2, false}, {3, 4, 1, true}}, {{3, 4}}},
      {"the later goes on a tie", {{2, 4, 1, true}, {3, 4, 1, true}}, {{2, 4}}},
      {"equal values merge", {{3, 4, 1, true}, {3, 4, 1, true}}, {{3, 4}}},
  };
  for (const TConflictCase& c : cases) {
    CSystemTimeMgr manager;
    for (const auto& [numerator, denominator, boxes, scan] : c.records) {
      // Boxes on staves 0 to 3 of system 0, at one place.
      manager.AddSignature(true, 0, {200, 100, 230, 180}, numerator, denominator);
      TTimeSignRecord& record = manager.GetRecord(manager.GetCount() - 1);
      record.boxes[0].fromScan = scan;
      for (int b = 1; b < boxes; ++b) record.AddBox({200, 100 + 200 * b, 230, 180 + 200 * b}, scan);
    }
    manager.ResolveConflicts();
    std::vector<std::pair<int, int>> kept;
    for (int i = 0; i < manager.GetCount(); ++i) kept.emplace_back(manager.GetRecord(i).numerator, manager.GetRecord(i).denominator);
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(LocMgrTimeSign, SignsOfOtherSystemsOrPlacesDoNotConflict) {
  CSystemTimeMgr manager;
  manager.AddSignature(true, 0, {200, 100, 230, 180}, 4, 4);
  manager.AddSignature(true, 4, {200, 900, 230, 980}, 3, 4);
  manager.AddSignature(true, 1, {230, 300, 260, 380}, 2, 4);  // touching in x only
  manager.ResolveConflicts();
  EXPECT_EQ(manager.GetCount(), 3);
}

TEST(LocMgrTimeSign, MergedBoxesSkipThoseAlreadyCovered) {
  TTimeSignRecord record(0, {}, 3, 4);
  record.AddBox({200, 100, 230, 180}, 1);
  TTimeSignRecord other(1, {}, 3, 4);
  other.AddBox({205, 110, 235, 170}, 1);
  other.AddBox({200, 300, 230, 380}, 0);
  record.MergeBoxes(other);
  ASSERT_EQ(record.boxes.size(), 2u);
  EXPECT_EQ(record.rect, (RECT{200, 100, 230, 380}));
  EXPECT_FALSE(record.IsAllFromScan());
  EXPECT_TRUE(TTimeSignRecord{}.IsAllFromScan());
}

TEST(LocMgrTimeSign, TheRightmostSignAtTheEndOfItsSystemIsACourtesyCopy) {
  CSystemTimeMgr manager;
  manager.AddSignature(true, 0, {200, 100, 230, 180}, 4, 4);
  manager.AddSignature(true, 1, {950, 300, 980, 380}, 3, 4);
  manager.AddSignature(true, 4, {600, 900, 630, 980}, 2, 4);
  // The square at the end is x 920 to 1000, rows 100 to 180.
  EXPECT_FALSE(manager.IsEndOfSystemCopy(0));
  EXPECT_TRUE(manager.IsEndOfSystemCopy(1));
  EXPECT_FALSE(manager.IsEndOfSystemCopy(2));
  manager.AddSignature(true, 2, {990, 500, 998, 580}, 3, 4);
  EXPECT_FALSE(manager.IsEndOfSystemCopy(1));
}

TEST(LocMgrTimeSign, BoxGeometry) {
  // A quarter spacing (5) round both halves, cut at the middle line.
  const auto [upper, lower] = SplitDigitBox({100, 50, 30, 81}, 20, 90);
  EXPECT_EQ(upper, (TLocRect{95, 45, 40, 51}));
  EXPECT_EQ(lower, (TLocRect{95, 85, 40, 51}));
  EXPECT_EQ(SquareSemicircleBox({100, 120, 30, 41}, 100, 180), (TLocRect{75, 100, 81, 81}));
  EXPECT_EQ(SquareSemicircleBox({100, 120, 101, 41}, 100, 180), (TLocRect{100, 90, 101, 101}));
  // Two groups; in the first the box whose right edge two later ones share.
  const std::vector<TLocRect> raw = {{100, 0, 20, 10}, {103, 0, 25, 10}, {106, 0, 21, 10}, {109, 0, 20, 10},
                                     {300, 0, 10, 10}};
  const std::vector<TLocRect> grouped = ClusterSemicircleBoxes(raw);
  ASSERT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped[0], raw[1]);
  EXPECT_EQ(grouped[1], raw[4]);
  EXPECT_TRUE(ClusterSemicircleBoxes({}).empty());
}

// A drawn stave (top line at row 100, spacing 20, lines a pixel thick) on a
// localiser page.
struct TTimeSignPage : stemfixtures::TDrawnPage {
  TTimeSignPage() : TDrawnPage(800, 300) { AddStave(100, 20, 10, 50, 750); }
  std::vector<TLocRect> Digits() {
    Build();
    page.InitStaveParams(0, &table->staves[0], &drawn.Bitmap(), 10, 12, 0);
    return page.timeSigns.FindDigitBoxes(page.GetOrCreateStave(0));
  }
  std::vector<TLocRect> Semicircles() {
    Build();
    page.InitStaveParams(0, &table->staves[0], &drawn.Bitmap(), 10, 12, 0);
    return page.timeSigns.FindSemicircleBoxes(page.GetOrCreateStave(0));
  }
};

TEST(LocMgrTimeSign, DigitsFillAllFourSpacesOneToThreeSpacingsWide) {
  // The narrow test reads two columns, so the run takes in the column
  // before the ink; the scan column itself is not tested, so a run found
  // from just outside the ink starts (or ends) there.
  for (const auto& [width, found] : {std::pair{15, false}, std::pair{20, true}, std::pair{40, true},
                                     std::pair{58, true}, std::pair{60, false}, std::pair{70, false}}) {
    TTimeSignPage page;
    page.Fill(200, 100, 200 + width, 181);
    const std::vector<TLocRect> boxes = page.Digits();
    EXPECT_EQ(!boxes.empty(), found) << width;
    for (const TLocRect& box : boxes) {
      const int right = box.left + box.width;
      EXPECT_TRUE(box.left >= 198 && box.left <= 199 && right >= 200 + width && right <= 201 + width)
          << width << ": " << box.left << " " << box.width;
      EXPECT_EQ(box.top, 100);
      EXPECT_EQ(box.height, 81);
    }
  }
}

TEST(LocMgrTimeSign, DigitBoxesGrowToTheirInkAndRejectGapsAndLongStems) {
  TTimeSignPage tall;
  tall.Fill(200, 92, 230, 189);
  const std::vector<TLocRect> grown = tall.Digits();
  ASSERT_FALSE(grown.empty());
  for (const TLocRect& box : grown) {
    EXPECT_EQ(box.top, 92);
    EXPECT_EQ(box.height, 97);
    EXPECT_EQ(box.left + box.width, 230);
  }
  // A white gap of a spacing through the upper spaces.
  TTimeSignPage gap;
  gap.Fill(200, 100, 240, 181);
  gap.Clear(210, 101, 230, 140);
  EXPECT_TRUE(gap.Digits().empty());
  // A stem through the box reaching a whole space above the stave.
  TTimeSignPage stem;
  stem.Fill(200, 100, 240, 181);
  stem.Build();
  stem.page.InitStaveParams(0, &stem.table->staves[0], &stem.drawn.Bitmap(), 10, 12, 0);
  stem.page.GetOrCreateStave(0).AddStem({220, 50, 223, 150});
  EXPECT_TRUE(stem.page.timeSigns.FindDigitBoxes(stem.page.GetOrCreateStave(0)).empty());
}

TEST(LocMgrTimeSign, ASemicircleFillsTheMiddleSpacesAndIsDroppedOverAClef) {
  TTimeSignPage sign;
  sign.Fill(300, 121, 330, 160);
  const std::vector<TLocRect> boxes = sign.Semicircles();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].top, 120);
  EXPECT_EQ(boxes[0].height, 41);
  EXPECT_LE(boxes[0].left, 300);
  EXPECT_NEAR(boxes[0].left + boxes[0].width, 330, 3);
  TTimeSignPage clef;
  clef.Fill(300, 121, 330, 160);
  clef.page.clefs.AddItem(0, {290, 80, 340, 200}, 1);
  EXPECT_TRUE(clef.Semicircles().empty());
  // Ink in the outer spaces is no semicircle.
  TTimeSignPage full;
  full.Fill(300, 100, 330, 181);
  EXPECT_TRUE(full.Semicircles().empty());
}

}  // namespace

namespace {

TEST(LocMgrTimeSign, StemsOnTheBoxesOfARecordLeaveThePage) {
  stemfixtures::TDrawnPage drawn(800, 600);
  drawn.AddStave(100, 20, 10, 50, 750);
  drawn.AddStave(300, 20, 10, 50, 750);
  drawn.Build();
  CLocPage& page = drawn.page;
  for (int n = 0; n < 2; ++n) page.InitStaveParams(n, &drawn.table->staves[n], &drawn.drawn.Bitmap(), 10, 12, 0);
  // Two stems through the digits of stave 0, one beside them, one on stave 1
  // outside the record's box there.
  page.GetOrCreateStave(0).AddStem({205, 90, 208, 170});
  page.GetOrCreateStave(0).AddStem({220, 100, 223, 160});
  page.GetOrCreateStave(0).AddStem({240, 100, 243, 160});
  page.GetOrCreateStave(1).AddStem({300, 300, 303, 360});
  page.timeSigns.AddSignature(true, 0, {200, 100, 230, 181}, 3, 4);
  page.timeSigns.AddSignature(false, 1, {200, 300, 230, 381}, 3, 4);
  page.timeSigns.RemoveStemsUnderDigits(page);
  ASSERT_EQ(page.GetStave(0)->GetStemCount(), 1);
  EXPECT_EQ(page.GetStave(0)->GetStem(0)->stemRect.left, 240);
  EXPECT_EQ(page.GetStave(1)->GetStemCount(), 1);
}

}  // namespace
