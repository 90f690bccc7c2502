// The stem steps of the erase and rescan on a page bitmap all of ink: what
// each erase mode takes away, the staff-line core painted back under a head
// on a line, and duplicate accidentals of overlapping stems.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "LocFixtures.h"
#include "images/library/ImageRec.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"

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

namespace {

// A paper page of 1100 by 400 with stave 0's lines (rows 200 to 280, three
// rows thick) drawn from 100 to 1000, read through a real run-length page,
// on which the whole erase and rescan runs.
struct TPaperRescanPage {
  static constexpr int kWidth = 1100;
  static constexpr int kHeight = 400;

  TPaperRescanPage() : stride(PageBitmapStride(kWidth)), bytes(sizeof(TBitmapInfoHeader) + 8 + stride * kHeight, 0xFF) {
    TBitmapInfoHeader header{};
    header.biSize = sizeof header;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = 1;
    std::memcpy(bytes.data(), &header, sizeof header);
    holder = reinterpret_cast<TBitmapInfoHeader*>(bytes.data());
    table->count = 1;
    table->staves[0] = fixtures::MakeStave(200, 5, 20);
    table->staves[0].lineWeight = 20;
    page.InitStaveParams(0, &table->staves[0], nullptr, 10, 12, 0);
    for (int line = 0; line < 5; ++line) Ink(Rect(100, 199 + 20 * line, 1000, 202 + 20 * line));
    DescribePageBitmap(kWidth, kHeight, static_cast<int32_t>(stride), described);
    rle.Init(described, sixth, unit);
  }
  void Ink(const RECT& r) {
    uint8_t* rows = bytes.data() + sizeof(TBitmapInfoHeader) + 8;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        rows[(kHeight - 1 - y) * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      }
    }
  }
  // Read from the rebuilt run-length page.
  bool Black(int x, int y) const {
    int top = y, end = 0;
    return rle.GetColumnRun(x, top, end) == 0;
  }
  void AddStem(const RECT& stemRect, const RECT& head) {
    Ink(stemRect);
    Ink(head);
    CLocStave& stave = page.GetOrCreateStave(0);
    CLocStem& stem = *stave.GetStem(stave.AddStem(stemRect));
    CLocNote note(&page);
    note.rect = head;
    note.valid = 1;
    note.filled = 1;
    note.leftOfStem = 1;
    stem.AppendNote(note, true);
    stem.OrderNotes();
    stem.UpdateBounds(true);
  }

  size_t stride;
  std::vector<uint8_t> bytes;
  TBitmapInfoHeader* holder = nullptr;
  std::unique_ptr<TStaveTable> table = std::make_unique<TStaveTable>();
  TPageBitmap described;
  int16_t sixth = 50;
  int16_t unit = 4;
  CRleImage rle;
  CLocPage page{&rle, nullptr, nullptr};
};

TEST(EraseAndRescan, ExplainedSymbolsLeaveThePageAndTheOthersStay) {
  TPaperRescanPage p;
  const RECT clef = Rect(110, 180, 140, 300), time = Rect(150, 200, 170, 280), rest = Rect(400, 210, 415, 250),
             trill = Rect(450, 150, 480, 170);
  const RECT fingering = Rect(500, 150, 510, 165), jump = Rect(520, 150, 540, 170), grace = Rect(560, 225, 570, 233),
             pedal = Rect(600, 320, 800, 330);
  for (const RECT& r : {clef, time, rest, trill, fingering, jump, grace, pedal}) p.Ink(r);
  p.page.clefs.AddItem(0, clef, 2);
  p.page.timeSigns.AddSignature(true, 0, time, 4, 4);
  p.page.rests.AddRest(0, rest, 4, 0);
  p.page.trills.AddRectItem(0, trill);
  p.page.fingerings.AddItem(0, fingering, 3);
  p.page.jumps.AddItem(0, jump, 'S');
  p.page.graceNotes.AddGraceItem(0, grace);
  p.page.longPedals.AddPedal(0, pedal, {});
  p.page.EraseAndRescan(&p.holder, *p.table, nullptr);
  // Each checked off the lines, where nothing paints ink back.
  for (const POINT& gone : {POINT{125, 190}, POINT{160, 210}, POINT{407, 230}, POINT{465, 160}}) {
    EXPECT_FALSE(p.Black(gone.x, gone.y)) << gone.x;
  }
  for (const POINT& kept : {POINT{505, 160}, POINT{530, 160}, POINT{565, 230}, POINT{700, 325}}) {
    EXPECT_TRUE(p.Black(kept.x, kept.y)) << kept.x;
  }
  // The unerased page is kept for the passes that must see everything.
  ASSERT_NE(p.page.GetSavedMask(), nullptr);
  p.page.SwapSavedMask();
  EXPECT_FALSE(p.page.GetMask().IsWhite(125, 190));
  p.page.ClearPage();
  EXPECT_EQ(reinterpret_cast<uint8_t*>(p.holder), p.bytes.data());
  // The page's bitmap is not held past its page.
  EXPECT_FALSE(p.page.GetMask().HasBitmap());
}

TEST(EraseAndRescan, AHeadOnALineGoesButTheLineCoreStaysWhole) {
  TPaperRescanPage p;
  p.AddStem(Rect(270, 180, 272, 246), Rect(256, 234, 270, 246));
  morvane::Morvane engine;
  p.page.EraseAndRescan(&p.holder, *p.table, &engine);
  EXPECT_TRUE(p.Black(263, 240));
  EXPECT_FALSE(p.Black(263, 236));
  EXPECT_FALSE(p.Black(263, 244));
  EXPECT_FALSE(p.Black(271, 190));
  // The nets' image is the erased page.
  const morvane::Image& image = *engine.GetPageImage();
  ASSERT_EQ(image.width, TPaperRescanPage::kWidth);
  EXPECT_EQ(image.pixels[236 * TPaperRescanPage::kWidth + 263], 255);
  EXPECT_EQ(image.pixels[240 * TPaperRescanPage::kWidth + 150], 0);
  // Nothing accidental-like on the cleaned page: the rescan adds none.
  EXPECT_EQ(p.page.GetStave(0)->GetStem(0)->notes[0].accidentalKind, -1);
}

TEST(EraseAndRescan, WithoutAOneBitPageNothingIsTouched) {
  TPaperRescanPage p;
  p.AddStem(Rect(270, 180, 272, 246), Rect(256, 234, 270, 246));
  TBitmapInfoHeader* none = nullptr;
  p.page.EraseAndRescan(&none, *p.table, nullptr);
  p.page.EraseAndRescan(nullptr, *p.table, nullptr);
  reinterpret_cast<TBitmapInfoHeader*>(p.bytes.data())->biBitCount = 8;
  p.page.EraseAndRescan(&p.holder, *p.table, nullptr);
  EXPECT_FALSE(p.page.GetMask().IsPrepared());
  EXPECT_EQ(p.page.GetSavedMask(), nullptr);
}

}  // namespace
