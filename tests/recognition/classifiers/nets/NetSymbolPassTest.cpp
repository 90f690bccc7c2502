#include "recognition/classifiers/nets/NetSymbolPass.h"

#define cimg_display 0
#include <CImg.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Staff lines at rows 100 to 140, 10 rows apart, on a white 400 by 300 page.
constexpr int kTop = 100;
constexpr int kSpacing = 10;

// Answers a class chosen by rectangle, with full confidence, and counts what
// it is asked.
class CScriptedPass : public CNetSymbolPass {
 public:
  CScriptedPass() : CNetSymbolPass(nullptr) {}
  std::map<std::tuple<int, int, int, int>, int> classes;
  int asked = 0;

 protected:
  morvane::SymbolDataPtr Classify(const TLocRect& r) override {
    ++asked;
    auto result = std::make_shared<morvane::SymbolData>();
    *result = {r.left, r.top, r.width, r.height, 0, 0.0F};
    const auto it = classes.find({r.left, r.top, r.width, r.height});
    if (it != classes.end()) result->classId = it->second, result->score = 0.9F;
    return result;
  }
};

struct NetSymbolPassPage : ::testing::Test {
  NetSymbolPassPage() : image(400, 300, 1, 1, 255) {
    page.InitStaveParams(0, &record, nullptr, 10, 12, 0);
    auto page_image = std::make_shared<morvane::Image>();
    page_image->width = 400;
    page_image->height = 300;
    pass.SetPageImage(page_image);
    pass.SetLocPage(&page);
    pass.SetWorkingImage(&image);
  }
  // Ink on the working image, right and bottom exclusive.
  void Ink(int left, int top, int right, int bottom) {
    const unsigned char black = 0;
    image.draw_rectangle(left, top, right - 1, bottom - 1, &black);
  }
  // A staff line drawn as ink and recorded as pieces, one a column.
  void StaffLine(int y) {
    Ink(0, y, 400, y + 1);
    for (int x = 0; x < 400; ++x) pieces.Add(TLocRect{x, y, 1, 1});
  }
  const morvane::SymbolData& Accept(int classId, const TLocRect& r) {
    pass.classes[{r.left, r.top, r.width, r.height}] = classId;
    pass.Run({r}, nullptr);
    EXPECT_EQ(pass.GetAccepted().size(), 1u) << classId;
    pass.StoreResults();
    return *pass.GetAccepted().front();
  }

  TStaveRecord record = fixtures::MakeStave(kTop, 5, kSpacing, 20, 380);
  CLocPage page{nullptr, nullptr, nullptr};
  CNetSymbolPass::TGreyImage image;
  CStaffLinePieces pieces;
  CScriptedPass pass;
};

TEST_F(NetSymbolPassPage, LeftoversOfOneObjectAreClassifiedOnceAndOffPageOnesNotAtAll) {
  for (int y = kTop; y <= kTop + 40; y += kSpacing) StaffLine(y);
  pass.SetStaffLinePieces(&pieces);
  // A bar from row 90 to row 125, cut by the lines at 100, 110 and 120.
  Ink(200, 90, 206, 126);
  const TLocRect upper{200, 90, 6, 10};
  const TLocRect lower{200, 121, 6, 5};
  const TLocRect offPage{390, 90, 20, 10};
  pass.Run({upper, lower, offPage}, nullptr);
  EXPECT_EQ(pass.GetInside(), (std::vector<TLocRect>{upper, lower}));
  // Each grow stops at a removed line; the lines put back join the pieces.
  EXPECT_EQ(pass.GetRegrown(), (std::vector<TLocRect>{TLocRect{200, 90, 6, 36}}));
  EXPECT_EQ(pass.asked, 1);
}

// The working image may be a view of the page's own pixels rather than a
// copy: the lines the pass takes off while it regrows are taken off its own
// copy, and the page is left as it was.
TEST_F(NetSymbolPassPage, AWorkingImageThatViewsThePageIsLeftAsItWas) {
  for (int y = kTop; y <= kTop + 40; y += kSpacing) StaffLine(y);
  pass.SetStaffLinePieces(&pieces);
  Ink(200, 90, 206, 126);
  const CNetSymbolPass::TGreyImage before(image, false);
  const CNetSymbolPass::TGreyImage view(image.data(), image.width(), image.height(), 1, 1, true);
  pass.SetWorkingImage(&view);
  pass.Run({TLocRect{200, 90, 6, 10}, TLocRect{200, 121, 6, 5}}, nullptr);
  EXPECT_EQ(pass.GetRegrown(), (std::vector<TLocRect>{TLocRect{200, 90, 6, 36}}));
  EXPECT_TRUE(image == before);
}

TEST_F(NetSymbolPassPage, WithoutPiecesOrInkRectanglesStayAsGivenOrDrop) {
  // No pieces: the rectangles are taken as they are, in their order.
  const TLocRect a{50, 50, 8, 8};
  const TLocRect b{40, 60, 8, 8};
  pass.Run({a, b}, nullptr);
  EXPECT_EQ(pass.GetRegrown(), (std::vector<TLocRect>{a, b}));
  // With pieces, a rectangle without ink regrows to nothing and is too small.
  pass.SetStaffLinePieces(&pieces);
  pass.Run({a}, nullptr);
  EXPECT_EQ(pass.GetRegrown(), (std::vector<TLocRect>{TLocRect{-1, -1, -1, -1}}));
  EXPECT_TRUE(pass.GetSymbolSized().empty());
}

TEST_F(NetSymbolPassPage, ASecondPassTakesThePreviousAnswers) {
  const TLocRect r{60, 110, 8, 16};
  pass.classes[{60, 110, 8, 16}] = 114;
  pass.Run({r}, nullptr);
  CScriptedPass second;
  second.SetLocPage(&page);
  second.SetPageImage(std::make_shared<morvane::Image>(morvane::Image{400, 300, {}}));
  second.Run({r}, &pass);
  EXPECT_EQ(second.asked, 0);
  ASSERT_EQ(second.GetAccepted().size(), 1u);
  EXPECT_EQ(second.GetAccepted()[0]->classId, 114);
}

TEST_F(NetSymbolPassPage, QuarterRestsNeedOneAndAHalfSpacings) {
  // 16 rows high and 6 wide: 1.6 and 0.6 spacings.
  Accept(114, TLocRect{60, 110, 6, 16});
  ASSERT_EQ(page.rests.GetCount(), 1);
  EXPECT_EQ(page.rests.GetRest(0).kind, 4);
  EXPECT_EQ(pass.GetPlaced().size(), 1u);
  Accept(114, TLocRect{160, 110, 6, 14});
  EXPECT_EQ(page.rests.GetCount(), 1);
  EXPECT_EQ(pass.GetUnplaced().size(), 1u);
}

TEST_F(NetSymbolPassPage, BlockRestsHangFromTheSecondLineOrSitOnTheMiddleOne) {
  // Second line at 110, middle line at 120.
  Accept(112, TLocRect{60, 111, 12, 7});   // bottom row 117: 3 above the middle line
  Accept(113, TLocRect{160, 113, 12, 7});  // bottom row 119: 1 above it
  ASSERT_EQ(page.rests.GetCount(), 2);
  EXPECT_EQ(page.rests.GetRest(0).kind, 2);
  EXPECT_EQ(page.rests.GetRest(1).kind, 3);
}

TEST_F(NetSymbolPassPage, PedalMarksMustLieWhollyBelowTheStave) {
  Accept(158, TLocRect{60, 140, 20, 12});  // its top row on the bottom line
  EXPECT_EQ(page.pedalPed.GetCount(), 0);
  Accept(158, TLocRect{60, 142, 20, 12});
  Accept(159, TLocRect{100, 142, 20, 12});
  EXPECT_EQ(page.pedalPed.GetCount(), 1);
  EXPECT_EQ(page.pedalStar.GetCount(), 1);
}

TEST_F(NetSymbolPassPage, ASharpGoesToAHeadWithoutAnAccidental) {
  CLocStave& stave = *page.GetStave(0);
  const int k = stave.AddStem(RECT{200, 60, 202, 121});
  CLocStem& stem = *stave.GetStem(k);
  stem.noteCount = 1;
  stem.headsRect = RECT{190, 115, 200, 125};
  CLocNote& head = stem.notes[0];
  head.valid = 1;
  head.rect = stem.headsRect;
  head.step = 132;  // the middle line
  // A sharp left of the head, centred on the middle line.
  const morvane::SymbolData& sharp = Accept(120, TLocRect{180, 110, 8, 21});
  EXPECT_EQ(head.accidentalKind, 0x80);
  EXPECT_EQ(pass.GetPlaced().size(), 1u);
  EXPECT_EQ(sharp.classId, 120);
  // The head has its accidental now: a second sharp stays unplaced.
  Accept(120, TLocRect{181, 110, 8, 21});
  EXPECT_EQ(head.accidentalRect.left, 180);
  EXPECT_EQ(pass.GetUnplaced().size(), 1u);
}

}  // namespace
