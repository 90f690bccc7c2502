// The rest recogniser's rules on drawn ink: block rests and their flags,
// the fuzzy score tables, column jumps, and the rest net's classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/signs/RestRecognizer.h"
#include "recognition/signs/RestShapeScore.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRegionList.h"
#include "support/TruthPage.h"

namespace {

constexpr int kRestSp = 20;
constexpr int kRestTop = 300;  // lines at 300, 320, 340, 360, 380, two rows thick

// One stave on a blank page; the tests draw ink, then build.
struct TRestPage {
  explicit TRestPage(bool drawLines = true) : drawn(1000, 1000) {
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(kRestTop, 5, kRestSp, 10, 990);
    table.staves[0].lineWeight = 10;
    if (drawLines) {
      for (int i = 0; i < 5; ++i) Fill(10, kRestTop + i * kRestSp, 990, kRestTop + i * kRestSp + 2);
    }
  }
  CLocRestRecognizer& Build() {
    pageRun.State().bitmap = drawn.Bitmap();
    page = std::make_unique<CLocPage>(&drawn.Build(), &holder, &pageRun.State());
    buffer.assign(1001, 0);
    recogniser = std::make_unique<CLocRestRecognizer>(page.get(), page->GetRleImage(), &holder,
                                                      &pageRun.State().bitmap, &table, buffer.data());
    return *recogniser;
  }
  void Fill(int left, int top, int right, int bottom) { drawn.FillRect(left, top, right, bottom); }

  CTestPage drawn;
  TStaveTable table;
  TStaveTable* holder = &table;
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  std::unique_ptr<CLocPage> page;
  std::vector<uint16_t> buffer;
  std::unique_ptr<CLocRestRecognizer> recogniser;
};

struct TBlockCase {
  const char* name;
  RECT ink;      // right and bottom exclusive
  RECT offered;  // the candidate box
  int middleLine;  // y of the third line (340 on an even stave)
  int kind;      // 0: refused
};

TEST(RestBlock, HangingBlocksAreWholeRestsSittingOnesHalfRests) {
  const TBlockCase cases[] = {
      {"hanging under the second line", {400, 320, 430, 330}, {400, 320, 430, 330}, 340, kRestWhole},
      {"sitting on the middle line", {400, 330, 430, 340}, {400, 330, 430, 340}, 340, kRestHalf},
      {"near both lines", {400, 320, 430, 330}, {400, 320, 430, 330}, 328, kRestWhole},
      {"ink beyond the offered right edge", {400, 320, 434, 330}, {400, 320, 428, 330}, 340, kRestWhole},
      {"in the middle of a space", {400, 346, 430, 356}, {400, 346, 430, 356}, 340, 0},
      {"three spacings high", {400, 320, 430, 380}, {400, 320, 430, 380}, 340, 0},
  };
  for (const TBlockCase& c : cases) {
    TRestPage p;
    for (TStaffLines& sample : p.table.staves[0].samples) sample.y[2] = c.middleLine;
    p.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
    CLocRestRecognizer& recogniser = p.Build();
    RECT box = c.offered;
    int kind = -1, aux = -1;
    const bool accepted = recogniser.Classify(box, 0, kind, aux);
    EXPECT_EQ(accepted, c.kind != 0) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    if (c.kind == kRestWhole || c.kind == kRestHalf) {
      // Filed as offered, not as the block test widened it.
      EXPECT_EQ(box, c.offered) << c.name;
    }
  }
}

TEST(RestBlock, AFlagComesFromALineJustAboveOrBelow) {
  struct TCase {
    const char* name;
    RECT line;  // a line beside the block, when not empty
    RECT ink;
    bool hangs, sits;
  };
  const TCase cases[] = {
      {"under the second line", {}, {400, 322, 430, 332}, true, false},
      {"on the middle line", {}, {400, 330, 430, 340}, false, true},
      {"under a line above the stave", {300, 250, 600, 252}, {400, 252, 430, 262}, true, false},
      {"on a line below the stave", {300, 430, 600, 432}, {400, 420, 430, 430}, false, true},
  };
  for (const TCase& c : cases) {
    TRestPage p;
    p.Fill(c.line.left, c.line.top, c.line.right, c.line.bottom);
    p.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
    CLocRestRecognizer& recogniser = p.Build();
    RECT box = c.ink;
    ASSERT_TRUE(recogniser.SelectStave(box, 0));
    EXPECT_TRUE(recogniser.BlockTest(box)) << c.name;
    EXPECT_EQ(recogniser.HangsFromLine(), c.hangs) << c.name;
    EXPECT_EQ(recogniser.SitsOnLine(), c.sits) << c.name;
    EXPECT_GT(recogniser.GetBlockScore(), 0.85) << c.name;
  }
}

TEST(RestShapeScore, AFeatureOnABandLimitAddsNothing) {
  struct TCase {
    TRestFeatureBand band;
    double value;
    double contribution;
  };
  const TCase cases[] = {
      {kQuarterBands[0], 0.79, 0.0},           {kQuarterBands[0], 1.432, 0.0},
      {kQuarterBands[0], 1.16, 1.0},           {kQuarterBands[0], 1.06, 0.9},
      {kEighthBands[2], 1.01, 0.0},            {kEighthBands[8], -0.01, 0.0},
      {kQuarterBands[12], 5.0, 1.0 - 4.8},     {kThirtySecondBands[1], 0.91, 0.0},
  };
  for (const TCase& c : cases) {
    EXPECT_NEAR(RestFeatureContribution(c.band, c.value), c.contribution, 1e-9) << c.value;
  }
  // The score is the mean over the table's rows.
  double centres[kEighthFeatureCount];
  for (int i = 0; i < kEighthFeatureCount; ++i) centres[i] = kEighthBands[i].centre;
  EXPECT_NEAR(RestShapeScore(kEighthBands, centres), 1.0, 1e-9);
  centres[0] = kEighthBands[0].high;
  EXPECT_NEAR(RestShapeScore(kEighthBands, centres), 8.0 / 9.0, 1e-9);
}

TEST(RestColumnJumps, AJumpOverThreeQuartersOfALargeSpacingOrASpacingRefuses) {
  struct TCase {
    const char* name;
    int spacing;
    int step;  // the height of the right half's ink above the left half's
    bool jumps;
  };
  const TCase cases[] = {
      {"16 on a spacing of 20", 20, 16, true},  {"15 on a spacing of 20", 20, 15, false},
      {"16 on a spacing of 16", 16, 16, false}, {"17 on a spacing of 16", 16, 17, true},
  };
  for (const TCase& c : cases) {
    TRestPage p(false);
    for (TStaffLines& sample : p.table.staves[0].samples) {
      for (int i = 0; i < 5; ++i) sample.y[i] = kRestTop + i * c.spacing;
    }
    p.table.staves[0].lineSpacing = c.spacing;
    // Two columns of ink, the right one higher by the step.
    p.Fill(500, 600, 510, 604);
    p.Fill(510, 600 - c.step, 520, 604);
    CLocRestRecognizer& recogniser = p.Build();
    const RECT box{500, 560, 520, 610};
    ASSERT_TRUE(recogniser.SelectStave(box, 0));
    EXPECT_EQ(recogniser.HasColumnJumps(box), c.jumps) << c.name;
  }
  // Two steep rises with a fall between.
  TRestPage p(false);
  p.Fill(500, 600, 505, 604);
  p.Fill(505, 590, 510, 604);
  p.Fill(510, 600, 515, 604);
  p.Fill(515, 590, 520, 604);
  CLocRestRecognizer& recogniser = p.Build();
  ASSERT_TRUE(recogniser.SelectStave(RECT{500, 580, 520, 610}, 0));
  EXPECT_TRUE(recogniser.HasColumnJumps(RECT{500, 580, 520, 610}));
}

// A painted eighth rest, and the same with its head moved left off the
// hook, so that the head ends more than 2 pixels left of the stroke.
TEST(RestEighth, AHeadEndingLeftOfTheStrokeIsRefused) {
  const CTruthPage truth(300, 2, 6, 630, ETruthContent::kWholeNotes);
  const TTruthSymbol* eighth = nullptr;
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind == ETruthKind::kRest && s.code == kRestEighth) {
      eighth = &s;
      break;
    }
  }
  ASSERT_NE(eighth, nullptr);
  const TTruthStave& drawnStave = truth.Staves()[static_cast<size_t>(eighth->stave)];
  auto build = [&](int shift, RECT& head, RECT& stroke, RECT& box) {
    CTestPage drawn(truth.Width(), truth.Height());
    truth.CopyTo(drawn);
    const RECT ink{eighth->box.left, eighth->box.top, eighth->box.right + 1, eighth->box.bottom + 1};
    if (shift > 0) {
      // The head's rows left of the stroke's columns move left by shift.
      for (int y = head.top; y < head.bottom; ++y) {
        for (int x = head.left; x < head.right; ++x) {
          const bool black = drawn.IsBlack(x, y);
          drawn.SetBlack(x, y, false);
          if (black) drawn.SetBlack(x - shift, y);
        }
      }
    }
    TStaveTable table;
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(drawnStave.top, 5, drawnStave.spacing, drawnStave.left, drawnStave.right);
    table.staves[0].lineWeight = 10;
    TStaveTable* holder = &table;
    CPageRecognizer owner;
    CPageRun pageRun{owner};
    pageRun.State().bitmap = drawn.Bitmap();
    CLocPage page(&drawn.Build(), &holder, &pageRun.State());
    std::vector<uint16_t> buffer(static_cast<size_t>(truth.Width() + 1), 0);
    CLocRestRecognizer recogniser(&page, page.GetRleImage(), &holder, &pageRun.State().bitmap, &table,
                                  buffer.data());
    box = RECT{ink.left - shift, ink.top, ink.right, ink.bottom};
    RECT tried = box;
    int aux = 0;
    EXPECT_TRUE(recogniser.SelectStave(tried, 0));
    const bool accepted = recogniser.EighthTest(tried, aux);
    head = recogniser.GetUpperHeadBox();
    stroke = recogniser.GetStrokeBox();
    return accepted;
  };
  RECT head{}, stroke{}, box{};
  ASSERT_TRUE(build(0, head, stroke, box));
  ASSERT_GE(head.right + 2, stroke.left);
  const int shift = head.right - head.left;
  RECT movedHead = head, movedStroke{}, movedBox{};
  EXPECT_FALSE(build(shift, movedHead, movedStroke, movedBox));
  EXPECT_LT(movedHead.right + 2, movedStroke.left);
}

// The first painted rest of the kind (eighth or sixteenth) on a truth page,
// worn as given, offered with its ink box to that kind's test: whether it
// accepts, and the heads it found.
struct TPaintedRest {
  bool accepted = false;
  RECT upper{};
  RECT lower{};
  RECT stroke{};
  int sp = 0;
};

TPaintedRest TryPaintedRest(int kind, const TTruthDegradation& wear) {
  TPaintedRest out;
  CTruthPage truth(300, 2, 6, 630, ETruthContent::kWholeNotes);
  truth.Degrade(wear);
  const TTruthSymbol* rest = nullptr;
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind == ETruthKind::kRest && s.code == kind) {
      rest = &s;
      break;
    }
  }
  if (!rest) return out;
  const TTruthStave& drawnStave = truth.Staves()[static_cast<size_t>(rest->stave)];
  CTestPage drawn(truth.Width(), truth.Height());
  truth.CopyTo(drawn);
  TStaveTable table;
  table.count = 1;
  table.staves[0] = fixtures::MakeStave(drawnStave.top, 5, drawnStave.spacing, drawnStave.left, drawnStave.right);
  table.staves[0].lineWeight = 10;
  TStaveTable* holder = &table;
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  pageRun.State().bitmap = drawn.Bitmap();
  CLocPage page(&drawn.Build(), &holder, &pageRun.State());
  std::vector<uint16_t> buffer(static_cast<size_t>(truth.Width() + 1), 0);
  CLocRestRecognizer recogniser(&page, page.GetRleImage(), &holder, &pageRun.State().bitmap, &table,
                                buffer.data());
  // A thickened rest reaches a pixel beyond its drawn box.
  const int grow = std::max(wear.strokeDelta, 0);
  RECT box{rest->box.left - grow, rest->box.top - grow, rest->box.right + 1 + grow, rest->box.bottom + 1 + grow};
  int aux = 0;
  if (!recogniser.SelectStave(box, 0)) return out;
  out.accepted = kind == kRestEighth ? recogniser.EighthTest(box, aux) : recogniser.SixteenthTest(box, aux);
  out.upper = recogniser.GetUpperHeadBox();
  out.lower = recogniser.GetLowerHeadBox();
  out.stroke = recogniser.GetStrokeBox();
  out.sp = drawnStave.spacing;
  return out;
}

// The wear of the rests truth pages.
constexpr TTruthDegradation kRestWear{1, 400, 0.3, 0.6, 2};

// The hook joins the eighth rest's head a few rows below its top, at once
// on a thickened, blurred print; the head is still the whole blob, not the
// rows above the join (which left the stroke too far below it), and the
// rest is still an eighth rest.
TEST(RestEighth, TheHeadIsTheWholeBlobWhereTheHookJoinsIt) {
  for (const TTruthDegradation& wear : {TTruthDegradation{}, kRestWear}) {
    SCOPED_TRACE(wear.strokeDelta);
    const TPaintedRest found = TryPaintedRest(kRestEighth, wear);
    EXPECT_TRUE(found.accepted);
    EXPECT_GE(5 * (found.upper.bottom - found.upper.top), 2 * found.sp);
  }
}

// The lower head of a sixteenth rest is sought below the upper one, past
// the staff line between them (four rows thick on a worn print): it is
// neither the upper head again nor that line.
TEST(RestSixteenth, TheLowerHeadIsTheBlobBelowTheLineBetweenTheHeads) {
  for (const TTruthDegradation& wear : {TTruthDegradation{}, kRestWear}) {
    SCOPED_TRACE(wear.strokeDelta);
    const TPaintedRest found = TryPaintedRest(kRestSixteenth, wear);
    EXPECT_GE(found.lower.top, found.upper.bottom);
    EXPECT_LT(found.lower.right - found.lower.left, found.sp);
  }
}

// The sixteenth rest's stroke crosses a staff line below the lower head
// (turned a little on the worn page, the line's rows leave the box on one
// side only): the stroke runs on through it up to that head, and each head
// is its whole round blob, down to the rows that draw in from its left
// edge. The painted rest is then a sixteenth rest, clean and worn.
TEST(RestSixteenth, TheStrokeRunsThroughTheStaffLineUpToTheLowerHead) {
  for (const TTruthDegradation& wear : {TTruthDegradation{}, kRestWear}) {
    SCOPED_TRACE(wear.strokeDelta);
    const TPaintedRest found = TryPaintedRest(kRestSixteenth, wear);
    EXPECT_TRUE(found.accepted);
    // The line lies less than a spacing above the rest's foot.
    EXPECT_GT(found.stroke.bottom - found.stroke.top, found.sp);
    EXPECT_LT(std::abs(found.stroke.top - found.lower.bottom), found.sp / 2);
    EXPECT_GT(100 * (found.upper.bottom - found.upper.top), 46 * found.sp);
    EXPECT_GT(100 * (found.lower.bottom - found.lower.top), 46 * found.sp);
  }
}

TEST(RestNet, ClassesMapToKindsAndARefusalOutsideTheTable) {
  struct TCase {
    int netClass;
    int kind;
  };
  const TCase cases[] = {{115, kRestEighth},     {199, kRestEighth},  {200, kRestEighth},   {116, kRestSixteenth},
                         {117, kRestThirtySecond}, {114, kRestQuarter}, {195, kRestQuarter}, {197, kRestQuarter},
                         {198, kRestQuarter},   {0, kRestRefused},    {113, kRestRefused},   {201, kRestRefused}};
  for (const TCase& c : cases) EXPECT_EQ(RestKindOfNetClass(c.netClass).kind, c.kind) << c.netClass;
}

TEST(RestNet, AShortQuarterIsStretchedToItsFullHeight) {
  TRestPage p;
  CLocRestRecognizer& recogniser = p.Build();
  ASSERT_TRUE(recogniser.SelectStave(RECT{400, 310, 416, 340}, 0));
  const int a = (9 * kRestSp + 2) / 4;  // 45 rows
  struct TCase {
    int netClass;
    int height;
    int top;  // of the filed box
    int height2;
    int classId;
  };
  const TCase cases[] = {
      {198, 30, 310 + 30 - a, a, 114},  // its lower edge stays
      {197, 30, 310, a, 114},           // its upper edge stays
      {198, 50, 310, 50, 198},          // tall enough already
      {114, 30, 310, 30, 114},
  };
  for (const TCase& c : cases) {
    morvane::SymbolData result;
    result.x = 400, result.y = 310, result.width = 16, result.height = c.height, result.classId = c.netClass;
    EXPECT_EQ(recogniser.ApplyNetClass(result, nullptr), kRestQuarter) << c.netClass;
    EXPECT_EQ(result.y, c.top) << c.netClass;
    EXPECT_EQ(result.height, c.height2) << c.netClass;
    EXPECT_EQ(result.y + result.height, c.top + c.height2) << c.netClass;
    EXPECT_EQ(result.classId, c.classId) << c.netClass;
  }
  // A class outside the table refuses: the zero result from the net path.
  morvane::SymbolData other;
  other.x = 400, other.y = 310, other.width = 16, other.height = 30, other.classId = 120;
  EXPECT_EQ(recogniser.ApplyNetClass(other, nullptr), kRestRefused);
}

TEST(RestNet, ABlockClassIsWholeOrHalfByTheInkAroundIt) {
  struct TCase {
    const char* name;
    RECT ink;
    int kind;
    int classId;
  };
  const TCase cases[] = {
      {"hanging from the second line", {400, 320, 430, 330}, kRestWhole, 112},
      {"sitting on the middle line", {400, 330, 430, 340}, kRestHalf, 113},
      {"above the stave, near it", {400, 270, 430, 280}, kRestHalf, 113},
      {"far above the stave", {400, 200, 430, 210}, kRestWhole, 112},
  };
  for (const TCase& c : cases) {
    TRestPage p;
    p.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
    CLocRestRecognizer& recogniser = p.Build();
    morvane::SymbolData result;
    result.x = c.ink.left, result.y = c.ink.top;
    result.width = c.ink.right - c.ink.left, result.height = c.ink.bottom - c.ink.top;
    result.classId = 194;
    ASSERT_TRUE(recogniser.SelectStave(c.ink, 0));
    EXPECT_EQ(recogniser.ApplyNetClass(result, nullptr), c.kind) << c.name;
    EXPECT_EQ(result.classId, c.classId) << c.name;
  }
}

TEST(RestRegionList, TheCandidateCheckNeverLetsACandidateGo) {
  TRestPage p;
  p.Build();
  CLocRegionList regions(p.page.get());
  p.page->GetOrCreateStave(0);
  p.page->clefs.AddItem(0, RECT{100, 290, 130, 390}, 0);
  struct TCase {
    RECT box;
    bool clear;
  };
  const TCase cases[] = {{{120, 300, 140, 320}, false}, {{130, 300, 150, 320}, true}, {{600, 300, 620, 320}, true}};
  for (const TCase& c : cases) {
    EXPECT_EQ(regions.IsClearOfSignatures(c.box, 0), c.clear) << c.box.left;
    EXPECT_FALSE(regions.CheckCandidate(c.box, 0)) << c.box.left;
  }
  // Another stave's signature does not count.
  EXPECT_TRUE(regions.IsClearOfSignatures(RECT{120, 300, 140, 320}, 1));
}

}  // namespace
