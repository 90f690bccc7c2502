/*
 * Checks the page object that ties the symbol search together: its stave slots, its symbol
 * managers, its geometry and the mask it erases from. Each test builds its own CLocPage. Where
 * only slots, managers or the mask matter, the constructor gets three nulls; where the page's size
 * matters, a drawn CTestPage supplies the image and a CPageRun the state, with the bitmap set
 * before the page is built. Searches by position also need stave parameters, which come from the
 * fixture or from InitStaveParams. ClearPage is the common end of a page's life, and the last two
 * tests pin down what it resets, keeps and gives back.
 */
#include "recognition/symbols/LocPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LocFixtures.h"
#include "images/library/ImageRec.h"
#include "recognition/page/RleImage.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocExc.h"

using locfixtures::Rect;

namespace {

TEST(LocPageStaves, SlotsAreCreatedOnFirstUseAndCountedUpToTheFirstGap) {
  CLocPage page(nullptr, nullptr, nullptr);
  EXPECT_EQ(page.GetStaveCount(), 0);
  EXPECT_EQ(page.GetStave(0), nullptr);
  // Slot 2 alone: no stave counts from slot 0, one was made.
  CLocStave& third = page.GetOrCreateStave(2);
  EXPECT_EQ(page.GetStaveCount(), 0);
  EXPECT_EQ(page.GetCreatedStaveCount(), 1);
  EXPECT_EQ(page.GetStave(1), nullptr);
  EXPECT_EQ(third.GetNumber(), 2);
  EXPECT_EQ(third.GetPage(), &page);
  // Asking again for a filled slot returns the same object, so references taken earlier stay good
  // while other slots are filled.
  EXPECT_EQ(&page.GetOrCreateStave(2), &third);
  page.GetOrCreateStave(0);
  page.GetOrCreateStave(1);
  page.GetOrCreateStave(5);
  // Slots 0, 1, 2 and 5 are now filled. The count stops at empty slot 3 and gives 3, while the
  // created count includes slot 5 and gives 4.
  EXPECT_EQ(page.GetStaveCount(), 3);
  EXPECT_EQ(page.GetCreatedStaveCount(), 4);
  EXPECT_EQ(page.GetStave(4), nullptr);
  page.GetOrCreateStave(63);
  EXPECT_NE(page.GetStave(63), nullptr);
}

TEST(LocPageStaves, NumbersOutsideTheSlotsThrowWithTheNumber) {
  CLocPage page(nullptr, nullptr, nullptr);
  // 64 is the first number past the last slot, 63, which the test above shows to be usable. An
  // empty slot gives null, but a number outside the slots throws.
  for (int n : {64, -1, 1000}) {
    try {
      page.GetStave(n);
      ADD_FAILURE() << n;
    } catch (const CLocExc_BadNumStave& e) {
      EXPECT_EQ(e.number, n);
    }
    EXPECT_THROW(page.GetOrCreateStave(n), CLocExc_BadNumStave);
    EXPECT_THROW(page.GetStaveBeamFlags(n), CLocExc_BadNumStave);
  }
}

TEST(LocPageStaves, TheNearestStaveIsFoundFromTheTopByItsCentre) {
  CLocPage empty(nullptr, nullptr, nullptr);
  int index = 42;
  const RECT middle = Rect(0, 250, 10, 270);
  EXPECT_EQ(empty.FindNearestStave(&middle, &index), nullptr);
  // With no stave to choose, the caller's index is left as it was, so the null result must be
  // checked before the index is used.
  EXPECT_EQ(index, 42);

  // Tops 60, 260, 460 and 80 high: centres 100, 300, 500.
  locfixtures::TStavePage staves({60, 260, 460});
  CLocPage& page = staves.page;
  struct Case {
    int centre, stave;
  };
  // Centre 260 is 160, 40 and 240 away from the three staves, so stave 1 wins. Centre 200 is 100
  // away from both stave 0 and stave 1, and the tie goes to the lower one. Centres 0 and 620 lie
  // beyond the outer staves and still get the nearest.
  for (const Case& c : {Case{260, 1}, Case{620, 2}, Case{0, 0}, Case{200, 1}}) {
    const RECT r = Rect(0, c.centre - 5, 10, c.centre + 5);
    // Reset for each case, so that an index left by the previous case cannot pass for a fresh
    // answer.
    index = -7;
    EXPECT_EQ(page.FindNearestStave(&r, &index), page.GetStave(c.stave)) << c.centre;
    EXPECT_EQ(index, c.stave) << c.centre;
    EXPECT_EQ(page.FindNearestStaveChecked(&r, nullptr), page.GetStave(c.stave)) << c.centre;
  }
  EXPECT_EQ(page.FindStaveOfParams(&page.GetStave(2)->GetParams()), page.GetStave(2));
  CStaveParams stray;
  EXPECT_EQ(page.FindStaveOfParams(&stray), nullptr);
  // A stave without its line table cannot be placed.
  CLocPage bare(nullptr, nullptr, nullptr);
  bare.GetOrCreateStave(0);
  EXPECT_THROW(bare.FindNearestStave(&middle, &index), CLocExc_BadStaveParamsCut);
}

TEST(LocPageStaves, TheBoundaryLiesHalfWayBetweenNeighbouringStaves) {
  CTestPage drawn(1200, 900);
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  pageRun.State().bitmap = drawn.Bitmap();
  locfixtures::TStavePage staves({60, 260});
  CLocPage page(&drawn.Build(), nullptr, &pageRun.State());
  for (int n = 0; n < 2; ++n) page.InitStaveParams(n, &staves.table->staves[n], nullptr, 10, 12, 0);
  // Bottom line of stave 0 at 140, top line of stave 1 at 260.
  EXPECT_EQ(page.GetBoundaryBetweenStaves(0, 500), 200);
  // No stave follows stave 1, so its boundary is the last row of the 900-row page.
  EXPECT_EQ(page.GetBoundaryBetweenStaves(1, 500), 899);
  // 63 is itself a valid slot, but the neighbour below it would be 64, outside the slots.
  EXPECT_THROW(page.GetBoundaryBetweenStaves(63, 500), CLocExc_BadNumStave);
}

TEST(LocPageGeometry, RectanglesAreTestedAndClippedAgainstThePage) {
  CTestPage drawn(200, 100);
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  pageRun.State().bitmap = drawn.Bitmap();
  CLocPage page(&drawn.Build(), nullptr, &pageRun.State());
  EXPECT_EQ(page.GetPageWidth(), 200);
  EXPECT_EQ(page.GetPageHeight(), 100);
  // A TLocRect holds left, top, width and height, so this one covers the page exactly. The next
  // has no width and is refused.
  EXPECT_TRUE(page.IsRectInPage({0, 0, 200, 100}));
  EXPECT_FALSE(page.IsRectInPage({0, 0, 0, 10}));
  EXPECT_FALSE(page.IsRectInPage({1, 0, 200, 10}));  // last column at the width
  TLocRect left{-50, 10, 20, 10};
  page.ClipRectToPage(left);
  EXPECT_EQ(left, (TLocRect{0, 0, 0, 0}));
  // Clipping takes the overhang off the size as well as moving the corner: 20 - 5 = 15 wide and 10
  // - 2 = 8 high.
  TLocRect straddling{-5, -2, 20, 10};
  page.ClipRectToPage(straddling);
  EXPECT_EQ(straddling, (TLocRect{0, 0, 15, 8}));
  TLocRect over{190, 95, 30, 30};
  page.ClipRectToPage(over);
  EXPECT_EQ(over, (TLocRect{190, 95, 10, 5}));
  // A RECT holds edges instead of sizes, with right and bottom exclusive, so they are clipped to
  // 200 and 100 and not to 199 and 99.
  RECT win = Rect(-5, 90, 250, 120);
  page.ClipWinRectToPage(win);
  EXPECT_EQ(win, Rect(0, 90, 200, 100));
  RECT outside = Rect(210, 10, 230, 20);
  page.ClipWinRectToPage(outside);
  EXPECT_EQ(outside, RECT{});
}

TEST(LocPageManagers, QueriesFindTheFirstItemThatMeetsARectangle) {
  CLocPage page(nullptr, nullptr, nullptr);
  page.clefs.AddItem(0, Rect(100, 100, 130, 180), 1);
  RECT r = Rect(130, 180, 140, 190);  // touching a corner
  EXPECT_TRUE(page.FindClefItemOver(r));
  // On a hit the caller's rectangle is overwritten with the item's; on a miss, as below, it keeps
  // its value.
  EXPECT_EQ(r, Rect(100, 100, 130, 180));
  RECT apart = Rect(131, 0, 140, 10);
  EXPECT_FALSE(page.FindTimeSignItemOver(apart));
  EXPECT_EQ(apart, Rect(131, 0, 140, 10));
  // A guitar item reaches a sixth of its height higher for the test only.
  page.guitar.AddRectItem(0, Rect(300, 60, 340, 120));
  // The item is 120 - 60 = 60 high, so the test reaches up by 10 to row 50, which this bottom edge
  // just touches. The rectangle handed back is the item's own, without the extra reach. A bottom
  // edge at 49 misses.
  RECT above = Rect(300, 40, 310, 50);
  EXPECT_TRUE(page.FindGuitarItemOver(above));
  EXPECT_EQ(above, Rect(300, 60, 340, 120));
  RECT higher = Rect(300, 40, 310, 49);
  EXPECT_FALSE(page.FindGuitarItemOver(higher));
  // The forte-piano is not asked.
  page.dynamicFP.AddRectItem(0, Rect(500, 500, 520, 520));
  RECT dynamic = Rect(505, 505, 510, 510);
  EXPECT_FALSE(page.IsPedalOrDynamicOver(dynamic));
  page.pedalStar.AddRectItem(0, Rect(500, 500, 520, 520));
  EXPECT_TRUE(page.IsPedalOrDynamicOver(dynamic));
  page.longPedals.AddPedal(0, Rect(600, 600, 700, 620), {620, 650});
  // Unlike the clef query above, a shared edge does not count here: the pedal ends at 700, and an
  // overlap of one pixel is needed.
  EXPECT_FALSE(page.TouchesLongPedal(Rect(700, 600, 710, 620)));
  EXPECT_TRUE(page.TouchesLongPedal(Rect(699, 619, 710, 630)));
}

TEST(LocPageManagers, AResetEmptiesEverySlotAndManager) {
  locfixtures::TStavePage staves({60, 260, 460});
  CLocPage& page = staves.page;
  page.SetThinStems(1);
  (*page.GetStaveBeamFlags(1))[0] = 7;
  for (CLocMgr* manager : page.GetManagers()) manager->AddRectItem(0, Rect(0, 0, 5, 5));
  page.barlines.AddBarline(0, RECT{1, 2, 3, 4}, 1, 1);
  page.ClearPage();
  for (int n = 0; n < CLocPage::kStaveSlots; ++n) {
    EXPECT_EQ(page.GetStave(n), nullptr);
    EXPECT_EQ(*page.GetStaveBeamFlags(n), (std::array<int, 2>{1, 1}));
  }
  EXPECT_EQ(page.GetCreatedStaveCount(), 0);
  for (CLocMgr* manager : page.GetManagers()) EXPECT_EQ(manager->GetCount(), 0);
  EXPECT_TRUE(page.GetBarlineManager().GetBarlines().empty());
  // The thin-stem setting outlives the reset, unlike the staves, flags and items.
  EXPECT_EQ(page.GetThinStems(), 1);
}

TEST(LocPageManagers, TheSavedMaskIsSwappedAndTheResetGivesThePageItsBitmapBack) {
  // Header, 8 bytes of palette and 8 rows of 4 bytes, as 16 one-bit pixels are padded to a 4-byte
  // row. Zero bits are ink here, so the page starts all black.
  std::vector<uint8_t> bitmap(sizeof(TBitmapInfoHeader) + 8 + 4 * 8, 0);
  TBitmapInfoHeader header{};
  header.biSize = sizeof header;
  header.biWidth = 16;
  header.biHeight = 8;
  header.biBitCount = 1;
  std::memcpy(bitmap.data(), &header, sizeof header);
  // The mask gets the address of this pointer, not just its value, because a swap redirects it to
  // the other bitmap.
  auto* holder = reinterpret_cast<TBitmapInfoHeader*>(bitmap.data());
  const TStaveTable staves{};
  CLocPage page(nullptr, nullptr, nullptr);
  page.GetMask().Prepare(&holder, staves, 3);
  // The copy must be taken before the erase, or it would not hold the unerased page.
  page.SetSavedMask(page.GetMask().CopyBitmap());
  page.EraseMaskRect(RECT{0, 0, 16, 8});
  EXPECT_TRUE(page.GetMask().IsWhite(3, 3));
  page.SwapSavedMask();  // the unerased copy in place
  EXPECT_NE(reinterpret_cast<uint8_t*>(holder), bitmap.data());
  EXPECT_FALSE(page.GetMask().IsWhite(3, 3));
  // The two have changed places: the saved slot now holds the test's own buffer, which the vector
  // owns. A reset that freed this slot without swapping back first would release memory that is
  // not the page's.
  EXPECT_EQ(page.GetSavedMask(), bitmap.data());
  // A page reset with the copy in place hands the page its own bitmap back
  // and frees only the copy.
  page.ClearPage();
  EXPECT_EQ(reinterpret_cast<uint8_t*>(holder), bitmap.data());
  EXPECT_EQ(page.GetSavedMask(), nullptr);
  EXPECT_FALSE(page.GetMask().IsPrepared());
}

}  // namespace
