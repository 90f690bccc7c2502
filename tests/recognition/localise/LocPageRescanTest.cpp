// The stem steps of the erase and rescan on a page bitmap all of ink: what
// each erase mode takes away, the staff-line core painted back under a head
// on a line, and duplicate accidentals of overlapping stems.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LocFixtures.h"
#include "images/library/ImageRec.h"
#include "recognition/localise/LocPage.h"
#include "recognition/pipeline/StaveTable.h"

using locfixtures::Rect;

namespace {

// Stave 0 (lines 200 to 280, two samples at 100 and 1000) over a 1-bit
// page all of ink, bound to the localiser page's mask in erase mode 1.
struct TRescanPage {
  TRescanPage() : stride(PageBitmapStride(1100)), bytes(sizeof(TBitmapInfoHeader) + 8 + stride * 400u, 0) {
    TBitmapInfoHeader header{};
    header.biSize = sizeof header;
    header.biWidth = 1100;
    header.biHeight = 400;
    header.biPlanes = 1;
    header.biBitCount = 1;
    std::memcpy(bytes.data(), &header, sizeof header);
    holder = reinterpret_cast<TBitmapInfoHeader*>(bytes.data());
    staves.table->staves[0].lineWeight = 20;  // zones two rows above and below each line
    page().GetMask().Prepare(&holder, *staves.table, 3);
    page().GetMask().SetEraseMode(1);
  }
  CLocPage& page() { return staves.page; }
  bool White(int x, int y) { return page().GetMask().IsWhite(x, y); }
  CLocStem& AddStem(const RECT& stemRect, const RECT& head) {
    CLocStave& stave = page().GetOrCreateStave(0);
    CLocStem& stem = *stave.GetStem(stave.AddStem(stemRect));
    CLocNote note(&page());
    note.rect = head;
    note.valid = 1;
    note.filled = 1;
    note.leftOfStem = 1;
    stem.AppendNote(note, true);
    stem.OrderNotes();
    stem.UpdateBounds(true);
    return stem;
  }

  locfixtures::TStavePage staves{{200}};
  size_t stride;
  std::vector<uint8_t> bytes;
  TBitmapInfoHeader* holder = nullptr;
};

TEST(Rescan, AHeadOnALineIsErasedAndTheLineCoreComesBack) {
  TRescanPage page;
  // A head on the third line (row 240) with its stem.
  page.AddStem(Rect(270, 180, 272, 246), Rect(256, 234, 270, 246));
  page.page().EraseStems(page.page().GetMask(), 0);
  EXPECT_TRUE(page.White(263, 240));
  EXPECT_TRUE(page.White(263, 236));
  EXPECT_TRUE(page.White(271, 200));
  page.page().GetMask().PaintZones();
  EXPECT_FALSE(page.White(263, 240));
  EXPECT_FALSE(page.White(271, 200));
  // Off the line the head stays erased.
  EXPECT_TRUE(page.White(263, 236));
}

TEST(Rescan, ModeOneErasesOnlyTheAccidentalsTheRescanFound) {
  TRescanPage page;
  CLocStem& found = page.AddStem(Rect(370, 180, 372, 256), Rect(356, 244, 370, 256));
  found.notes[0].SetAccidental(0x80, TRleRect{340, 236, 350, 264}, 1);
  CLocStem& earlier = page.AddStem(Rect(570, 180, 572, 256), Rect(556, 244, 570, 256));
  earlier.notes[0].SetAccidental(0x80, TRleRect{540, 236, 550, 264}, 0);
  page.page().EraseStems(page.page().GetMask(), 1);
  EXPECT_TRUE(page.White(345, 250));
  EXPECT_FALSE(page.White(545, 250));
  EXPECT_FALSE(page.White(363, 250));
  EXPECT_FALSE(page.White(371, 200));
}

TEST(Rescan, OfTwoOverlappingStemsTheRightOneLosesTheSharedAccidental) {
  TRescanPage page;
  CLocStem& right = page.AddStem(Rect(370, 180, 372, 256), Rect(356, 244, 370, 256));
  right.notes[0].SetAccidental(0x80, TRleRect{340, 236, 350, 264}, 1);
  right.UpdateBounds(true);
  CLocStem& left = page.AddStem(Rect(352, 180, 354, 256), Rect(338, 244, 352, 256));
  // The same sharp, found again from the left stem's head.
  left.notes[0].SetAccidental(0x80, TRleRect{340, 236, 350, 264}, 1);
  left.UpdateBounds(true);
  // A stem far to the left whose accidental is no one else's.
  CLocStem& apart = page.AddStem(Rect(170, 180, 172, 256), Rect(156, 244, 170, 256));
  apart.notes[0].SetAccidental(0x80, TRleRect{140, 236, 150, 264}, 1);
  apart.UpdateBounds(true);
  CLocStave& stave = *page.page().GetStave(0);
  ASSERT_EQ(stave.GetStem(0)->stemRect.left, 370);
  page.page().DropDuplicateAccidentalsAll();
  EXPECT_EQ(stave.GetStem(0)->notes[0].accidentalKind, -1);
  EXPECT_NE(stave.GetStem(1)->notes[0].accidentalKind, -1);
  EXPECT_NE(stave.GetStem(2)->notes[0].accidentalKind, -1);
}

}  // namespace
