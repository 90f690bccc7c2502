// Appending another part's grid: a recognised page that continues a part.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "GridTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "score/layout/PageImageRect.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// A part of the score's document with staves of the kinds, top to bottom,
// and the number of columns; not in the score.
std::unique_ptr<CPart> MakePart(GridDocument& d, const std::vector<int32_t>& kinds, int columns) {
  auto part = std::make_unique<CPart>(d.doc.NewObjectId());
  part->CreateDefaultGrid(d.score);
  CSystemManager& grid = *part->GetGrid();
  // The default grid already brings one staff, so the first kind is set on that staff and only the
  // others are inserted.
  grid.GetStaff(0)->SetOssiaKind(kinds[0]);
  for (size_t i = 1; i < kinds.size(); ++i) grid.InsertStaff(DirectTransaction(), kinds[i], static_cast<int32_t>(i));
  while (grid.GetSystemCount() < columns) grid.InsertSystem(DirectTransaction(), grid.GetSystemCount(), 0);
  return part;
}

std::vector<int32_t> Kinds(const CSystemManager& grid) {
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < grid.GetStaffCount(); ++i) kinds.push_back(grid.GetStaff(i)->GetOssiaKind());
  return kinds;
}

}  // namespace

TEST(SystemManagerAppend, StavesAreMatchedByKindFromTheTopOrTheBottom) {
  struct Case {
    std::vector<int32_t> mine, theirs;
    bool fromBottom;
    std::vector<int32_t> merged;
  };
  // Staves are compared pairwise from the chosen end, and after a mismatch both sides keep theirs.
  // {0, 0} with {0, 2} matches the first pair only and gives {0, 0, 2}. {0} with {1, 0} matches
  // the 0 from the bottom and puts the 1 above it; from the top 0 meets 1 at once, so both staves
  // of the other part are added below.
  const Case cases[] = {
      {{0, 0}, {0, 0}, false, {0, 0}},
      {{0, 0}, {0, 2}, false, {0, 0, 2}},
      {{0}, {1, 0}, true, {1, 0}},
      // From the top a mismatch is never tried again further down.
      {{0}, {1, 0}, false, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    GridDocument d;
    std::unique_ptr<CPart> mine = MakePart(d, c.mine, 2);
    std::unique_ptr<CPart> theirs = MakePart(d, c.theirs, 3);
    const CStaff* firstStaff = mine->GetGrid()->GetStaff(0);
    // The column is remembered by address: the append hands over the column objects themselves, so
    // this one must turn up at index 2, behind the two columns of the first part, and the other
    // grid ends with none.
    const CSystem* moved = theirs->GetGrid()->GetSystem(0);
    ASSERT_TRUE(mine->AppendPartContent(*theirs, c.fromBottom ? 1 : 0));
    const CSystemManager& grid = *mine->GetGrid();
    EXPECT_EQ(Kinds(grid), c.merged);
    EXPECT_EQ(CheckGrid(grid), "");
    EXPECT_EQ(grid.GetSystemCount(), 5);
    EXPECT_EQ(grid.GetSystem(2), moved);
    EXPECT_EQ(theirs->GetGrid()->GetSystemCount(), 0);
    // Bar numbers run on across the seam.
    EXPECT_EQ(grid.GetSystem(4)->GetRightBarline()->GetBarNumber(), 6);
    // Where the other part brought no new kind, the staff objects of this part must be the same as
    // before.
    if (c.merged == c.mine) {
      EXPECT_EQ(grid.GetStaff(0), firstStaff);
    }
  }
}

TEST(SystemManagerAppend, PageImagesFollowAndMeasuresNameThemAnew) {
  GridDocument d;
  std::unique_ptr<CPart> mine = MakePart(d, {0}, 1);
  std::unique_ptr<CPart> theirs = MakePart(d, {0}, 1);
  mine->SetPageImage(0, "a.tif", 1);
  theirs->SetPageImage(0, "b.tif", 4);
  TPageImageRect rect;
  rect.Set(0, 10, 20, 30, 40);
  // Page index 0 refers to the other part's own image list, where it means b.tif.
  theirs->GetGrid()->GetSystem(0)->GetMeasure(0)->SetPageImageRectDirect(rect);
  TPageLayout layout = theirs->GetLayout();
  layout.AddRecognizedPage(TPageSetup{});
  theirs->SetLayoutDirect(layout);
  // Read before the append, which adds the other part's page set-ups to this layout.
  const size_t setups = mine->GetLayout().Setups.size();

  ASSERT_TRUE(mine->AppendPartContent(*theirs, 1));
  EXPECT_EQ(mine->GetPageImages().GetCount(), 2);
  std::string path;
  int32_t page = 0;
  ASSERT_TRUE(mine->GetImageInfo(1, path, page));
  EXPECT_EQ(path, "b.tif");
  // The first part already had one image, so index 0 becomes 0 + 1 = 1. The rectangle itself stays
  // as it was.
  EXPECT_EQ(mine->GetGrid()->GetSystem(1)->GetMeasure(0)->GetPageImageRect().pageIndex, 1);
  EXPECT_EQ(mine->GetGrid()->GetSystem(1)->GetMeasure(0)->GetPageImageRect().right, 30);
  EXPECT_EQ(mine->GetLayout().Setups.size(), setups + 1);
  // A part does not take itself, nor a part without columns.
  EXPECT_FALSE(mine->AppendPartContent(*mine, 1));
  // The first append took every column out of this part, so a second one has nothing to add and is
  // refused.
  EXPECT_FALSE(mine->AppendPartContent(*theirs, 1));
  EXPECT_EQ(mine->GetGrid()->GetSystemCount(), 2);
}

TEST(SystemManagerAppend, TheSeamIsOneBarlineHoldingBothSides) {
  GridDocument d;
  std::unique_ptr<CPart> mine = MakePart(d, {0, 0}, 2);
  std::unique_ptr<CPart> theirs = MakePart(d, {0, 2}, 2);
  // Two barlines meet at the seam: the last of this part and the first of the other. This one
  // survives, so whatever the other holds must be carried over to it.
  CBarlineChunk* seam = mine->GetGrid()->GetLastSystem()->GetRightBarline();
  CBarlineChunk* joined = theirs->GetGrid()->GetFirstSystem()->GetLeftBarline();
  seam->SetEndingNumbersDirect(1);
  seam->SetParam(kBarlineRepeatCount, 3);
  joined->SetEndingNumbersDirect(2);
  joined->SetParam(kBarlineRepeatCount, 2);
  joined->SetEndingCloseDirect(true);
  joined->AttachJump(std::make_unique<CJumpChunk>(d.doc.NewObjectId(), kJumpDaCapo));
  const CStaff* theirFirst = theirs->GetGrid()->GetStaff(0);

  ASSERT_TRUE(mine->AppendPartContent(*theirs, 0));
  const CSystemManager& grid = *mine->GetGrid();
  EXPECT_EQ(grid.GetSystem(1)->GetRightBarline(), seam);
  EXPECT_EQ(grid.GetSystem(2)->GetLeftBarline(), seam);
  // The ending numbers 1 and 2 are combined to 3, and the larger of the repeat counts 3 and 2 is
  // kept. The closing mark and the jump come from the other side, as this barline had neither set.
  EXPECT_EQ(seam->GetEndingNumbers(), 3u);
  EXPECT_EQ(seam->GetRepeatCount(), 3);
  EXPECT_TRUE(seam->GetEndingClose());
  EXPECT_TRUE(seam->HasJump(kJumpDaCapo));
  std::set<const CBarlineChunk*> barlines;
  for (const CSystem* column : grid.GetSystems()) {
    barlines.insert(column->GetLeftBarline());
    barlines.insert(column->GetRightBarline());
  }
  // Neighbouring columns share a barline, so n columns have n + 1 of them: here 4 columns and 5
  // barlines. The two grids had 3 each, and one went at the seam.
  EXPECT_EQ(barlines.size(), static_cast<size_t>(grid.GetSystemCount()) + 1);
  // Each side gained the staff the other had: an ossia here at 2, a regular
  // staff there at 1, whose measures came over empty.
  ASSERT_EQ(grid.GetStaffCount(), 3);
  EXPECT_EQ(grid.GetStaff(2)->GetOssiaKind(), 2);
  // The emptied part keeps its staves, including the one made to match; only the measures have
  // left it.
  ASSERT_EQ(theirs->GetGrid()->GetStaffCount(), 3);
  EXPECT_EQ(theirs->GetGrid()->GetStaff(0), theirFirst);
  EXPECT_EQ(theirs->GetGrid()->GetStaff(1)->GetOssiaKind(), 0);
  EXPECT_EQ(theirs->GetGrid()->GetStaff(1)->GetMeasureCount(), 0);
  EXPECT_EQ(grid.GetStaff(1)->GetMeasureCount(), 4);
  EXPECT_EQ(grid.GetStaff(2)->GetMeasureCount(), 4);
}
