/*
 * Draws notation symbols through a painter onto a 900 by 1000 pixel page and measures the pixels
 * they leave, with no stored pictures to compare against. Ink draws in red and returns the box
 * around the red pixels, while Image returns the bytes of the page so that two drawings can be
 * tested for equality. Tests that probe several places on one page open a context with BeginBlack
 * and close it with End. The expected places come from Y, X and Line, which ask that same painter,
 * so they depend on the layout and row it holds when they are called.
 */
#include <gtest/gtest.h>

#include "support/PaintedPage.h"

namespace {

// A COLORREF keeps red in its lowest byte, so this is pure red.
constexpr COLORREF kMarkRed = 0x0000ff;
// Combined by OR with a staff position to place it on the row chosen by Row. Positions count half
// spaces upwards: 0x8000 is the bottom line, 0x8004 the middle line and 0x8008 the top line.
constexpr int32_t kPainterRow = CScorePainter::kCurrentRow;

class PainterSymbolsTest : public PaintedPageTest {
 protected:
  // What one drawing leaves on a blank page, the current row being row i,
  // drawn in red.
  TInkBox Ink(const std::function<void()>& draw, int row = 0, bool printing = false) {
    CDeviceContext dc(900, 1000);
    Begin(dc, printing);
    Row(row);
    // The colour is pushed after Begin and Row and popped before End. As just red pixels are
    // searched for, an empty box means that nothing was drawn in this colour.
    m_painter.PushSolidColor(kMarkRed);
    draw();
    m_painter.PopColor(1);
    End();
    return FindInk(dc, IsRed);
  }
  std::vector<unsigned char> Image(const std::function<void()>& draw) {
    // A new page of the same size for each call keeps earlier ink out of the bytes being compared.
    CDeviceContext dc(900, 1000);
    BeginBlack(dc);
    draw();
    End();
    return ImageBytes(dc);
  }
  // Shapes drawn in black.
  void BeginBlack(CDeviceContext& dc) {
    Begin(dc);
    m_painter.PushSolidColor(0);
  }
  int32_t Y(int32_t coarse) const { return m_painter.PositionToY(coarse); }
  int32_t X(int32_t x) const { return m_painter.DeviceX(x); }
  // Device units of a line so many staff spaces thick on the current row.
  int32_t Line(double spaces) const { return m_painter.LineThickness(spaces); }

  // The rows of ink pixels in one device column.
  std::vector<int> InkRowsAt(const CDeviceContext& dc, int x) {
    // Filled from top to bottom, so front() is the highest ink row and back() the lowest.
    std::vector<int> rows;
    for (int y = 0; y < dc.GetHeight(); ++y) {
      if (IsInk(dc.GetPixel(x, y))) rows.push_back(y);
    }
    return rows;
  }
};

TEST_F(PainterSymbolsTest, LedgerLinesStopFiftyHalfSpacesFromTheStaff) {
  // These heads lie 60 half spaces below the bottom line, beyond the limit. The lines start at 2
  // half spaces below it and end at 50 instead of following the heads down.
  const int32_t head = (0x8000 - 60) | kPainterRow;
  const TInkBox ink = Ink([&] { m_painter.DrawLedgerLines(2000, head, head, head, head, 0, kFirstLine, 0x8008 | kPainterRow); });
  ASSERT_FALSE(ink.Empty());
  const int32_t t = Line(CScorePainter::kLedgerLine);
  // A line of thickness t starts t / 2 rows above its position and covers t rows, so its last row
  // is y - t / 2 + t - 1. With t = 3 it fills y - 1 to y + 1, with t = 4 it fills y - 2 to y + 1.
  EXPECT_EQ(ink.top, Y((0x8000 - 2) | kPainterRow) - t / 2);
  EXPECT_EQ(ink.bottom, Y((0x8000 - 50) | kPainterRow) - t / 2 + t - 1);
  EXPECT_EQ(ink.Width(), 6 * S / 4 + 6 * S / 4);
}

TEST_F(PainterSymbolsTest, LedgerLinesAreNarrowWhereASideHasNoHead) {
  // Left heads stop two positions above the lowest right head.
  CDeviceContext dc(900, 1000);
  BeginBlack(dc);
  // The first pair of positions belongs to the left heads and the second pair to the right heads,
  // so the line at 0x8000 - 8 has a head on its right side alone.
  m_painter.DrawLedgerLines(2000, (0x8000 - 6) | kPainterRow, (0x8000 - 6) | kPainterRow, (0x8000 - 8) | kPainterRow,
                            (0x8000 - 8) | kPainterRow, 0, kFirstLine, 0x8008 | kPainterRow);
  End();
  const int32_t X0 = X(2000);
  auto extent = [&](int32_t position) {
    const int32_t y = Y(position | kPainterRow);
    // A band of a few rows around one position keeps the neighbouring ledger line, a whole space
    // away, out of the box.
    return FindInkIn(dc, {0, y - 1, 900, y + 2}, IsInk);
  };
  const TInkBox lowest = extent(0x8000 - 8);
  const TInkBox above = extent(0x8000 - 6);
  ASSERT_FALSE(lowest.Empty());
  // The side without a head reaches half a space from x and the side with one reaches one and a
  // half. With S = 8 that is 4 pixels to the left and 12 to the right; right is the last ink
  // column, hence the + 1.
  EXPECT_EQ(lowest.left, X0 - S / 2);
  EXPECT_EQ(lowest.right + 1, X0 + 6 * S / 4);
  EXPECT_EQ(above.left, X0 - 6 * S / 4);
  EXPECT_EQ(FindInk(dc, IsInk).bottom, Y((0x8000 - 8) | kPainterRow) - Line(CScorePainter::kLedgerLine) / 2 + Line(CScorePainter::kLedgerLine) - 1);
}

TEST_F(PainterSymbolsTest, RepeatStartAtALineEndIsOneThinLine) {
  const auto single = Image([&] { m_painter.DrawBarline(1, false, false); });
  // The second argument marks a line start and the third a line end. Kind 4 shrinks to the single
  // line of kind 1 only when the end flag is set, which the next check confirms by clearing it.
  EXPECT_EQ(Image([&] { m_painter.DrawBarline(4, false, true); }), single);
  EXPECT_NE(Image([&] { m_painter.DrawBarline(4, false, false); }), single);
  const TInkBox ink = Ink([&] { m_painter.DrawBarline(1, false, false); });
  EXPECT_EQ(ink.Width(), Line(CScorePainter::kThinLine));
  EXPECT_EQ(ink.left, RowLeft());
}

TEST_F(PainterSymbolsTest, EveryKindAtALineStartIsASingleLine) {
  const auto single = Image([&] { m_painter.DrawBarline(1, true, false); });
  for (int kind = 2; kind <= 8; ++kind) {
    EXPECT_EQ(Image([&] { m_painter.DrawBarline(kind, true, false); }), single) << kind;
  }
}

TEST_F(PainterSymbolsTest, BarlinesJoinRowsAsTheirFlagsSay) {
  const int32_t t = Line(CScorePainter::kStaffLine);
  // Returns the whole ink box despite its name, since both its top and its bottom are checked. The
  // argument goes to DrawBarline as the line start flag.
  auto segmentTop = [&](bool through) {
    const TInkBox ink = Ink([&] { m_painter.DrawBarline(1, through, false); });
    return ink;
  };
  // No row joins: each segment starts at its own top line.
  Layout({});
  CDeviceContext dc(900, 1000);
  BeginBlack(dc);
  m_painter.DrawBarlineSegments(400, t, false);
  End();
  EXPECT_EQ(InkRowsAt(dc, 400).front(), RowTop(0) - t / 2);
  // Row 1's segment begins t / 2 above its top line, so a pixel t + 1 above that line must still
  // be blank. Ink here would mean that the rows had been joined.
  EXPECT_FALSE(IsInk(dc.GetPixel(400, RowTop(1) - 1 - t)));
  EXPECT_TRUE(IsInk(dc.GetPixel(400, RowTop(1))));
  // Through joins row 1 to row 0; row 2 is hidden there, so row 2 would join
  // the nearest visible row above, and row 1's own segment covers the gap.
  Layout({{}, {}, {false, false, true, {{5000, 9000}}}});
  const TInkBox through = segmentTop(true);
  EXPECT_EQ(through.top, RowTop(0) - t / 2);
  EXPECT_EQ(through.bottom, RowTop(1) + 4 * S - t / 2 + t - 1);  // row 2 hidden at the line start
  // The join flag alone joins without passing through a hidden row that
  // does not allow it.
  Layout({{}, {true, false, false, {}}, {true, false, false, {}}});
  CDeviceContext joined(900, 1000);
  BeginBlack(joined);
  m_painter.DrawBarlineSegments(400, t, false);
  End();
  const std::vector<int> rows = InkRowsAt(joined, 400);
  EXPECT_EQ(rows.front(), RowTop(0) - t / 2);
  EXPECT_EQ(rows.back(), RowTop(2) + 4 * S - t / 2 + t - 1);
  // A column has no holes when it holds as many ink rows as its span. Rows 10, 11, 12 give 3 = 12
  // - 10 + 1, while 10 and 12 alone give 2 and fail.
  EXPECT_EQ(static_cast<int>(rows.size()), rows.back() - rows.front() + 1);  // unbroken
  // Row 2 hidden at that x and row 1 joined through it from row 2's side.
  Layout({{}, {false, false, true, {{5000, 9000}}}, {true, false, false, {}}});
  CDeviceContext gap(900, 1000);
  BeginBlack(gap);
  m_painter.DrawBarlineSegments(400, t, true);
  End();
  const std::vector<int> gapRows = InkRowsAt(gap, 400);
  // The checks fix the upper end and the absence of holes; where the column ends below is left
  // open.
  EXPECT_EQ(gapRows.front(), RowTop(0) - t / 2);
  EXPECT_EQ(static_cast<int>(gapRows.size()), gapRows.back() - gapRows.front() + 1);
}

TEST_F(PainterSymbolsTest, RepeatDotsSitInTheSecondAndThirdSpaces) {
  CDeviceContext dc(900, 1000);
  BeginBlack(dc);
  m_painter.PushSolidColor(kMarkRed);
  m_painter.DrawRepeatDots(400);
  m_painter.PopColor(1);
  End();
  for (int row = 0; row < 3; ++row) {
    const int32_t top = RowTop(row);
    // The space above the second one must stay blank, and so must the strip just above the staff.
    // The last check of the loop does the same for the fourth space and the strip below the staff.
    EXPECT_TRUE(FindInkIn(dc, {0, top - S, 900, top + S}, IsRed).Empty()) << row;
    const TInkBox second = FindInkIn(dc, {0, top + S, 900, top + 2 * S}, IsRed);
    const TInkBox third = FindInkIn(dc, {0, top + 2 * S, 900, top + 3 * S}, IsRed);
    ASSERT_FALSE(second.Empty()) << row;
    ASSERT_FALSE(third.Empty()) << row;
    // The dots sit in the middle of their spaces, at 1.5 S and 2.5 S below the top line. The
    // tolerance of 2 pixels absorbs rounding.
    EXPECT_NEAR(second.CentreY(), top + S + S / 2, 2);
    EXPECT_NEAR(third.CentreY(), top + 2 * S + S / 2, 2);
    EXPECT_NEAR(second.CentreX(), 400, 1);
    EXPECT_TRUE(FindInkIn(dc, {0, top + 3 * S, 900, top + 5 * S}, IsRed).Empty()) << row;
  }
}

TEST_F(PainterSymbolsTest, RestDotsStandClearOfEveryRestGlyph) {
  const int32_t restX = 3000;
  for (int code = 1; code <= 9; ++code) {
    // Dots go into a space, never onto a line: 0x8005 is the space above the middle line, and
    // codes 7 to 9 use 0x8007, one space higher.
    const int32_t position = (0x8004 + (code < 7 ? 1 : 3)) | kPainterRow;
    const TInkBox rest = Ink([&] { m_painter.DrawRestAt(restX, code, 0x8004 | kPainterRow); });
    const TInkBox dots = Ink([&] { m_painter.DrawRestDotsAt(restX, code, 2, position); });
    ASSERT_FALSE(rest.Empty()) << code;
    ASSERT_FALSE(dots.Empty()) << code;
    EXPECT_GT(dots.left, rest.right + S / 4) << code;
    // Two dots, each narrower than half a space, three quarters of a space apart.
    EXPECT_LT(dots.Width(), S * 3 / 4 + S / 2) << code;
  }
  // A dot count of zero is accepted and draws nothing.
  EXPECT_TRUE(Ink([&] { m_painter.DrawRestDotsAt(restX, 3, 0, 0x8005 | kPainterRow); }).Empty());
}

TEST_F(PainterSymbolsTest, MeasureStaffHidesMaskedLinesAndFillsErrorsOnScreenOnly) {
  CDeviceContext dc(900, 1000);
  BeginBlack(dc);
  // Asks for three lines with the mask 2, binary 10. Bit 1 hides the second line, at 0x8002, while
  // those at 0x8000 and 0x8004 remain.
  m_painter.DrawMeasureStaff(3, kFirstLine, 2, 5000, false, false, false, false);
  End();
  const int32_t x = RowLeft() + 10;
  EXPECT_TRUE(IsDark(dc.GetPixel(x, Y(kFirstLine))));
  EXPECT_FALSE(IsDark(dc.GetPixel(x, Y((0x8002) | kPainterRow))));
  EXPECT_TRUE(IsDark(dc.GetPixel(x, Y((0x8004) | kPainterRow))));

  // Samples the middle of the top space, between two staff lines, so the colour read is the fill
  // and not a line. The error flag is the same in both runs; only the printing flag differs.
  auto spaceColour = [&](bool printing) {
    CDeviceContext error(900, 1000);
    Begin(error, printing);
    m_painter.PushSolidColor(0);
    m_painter.DrawMeasureStaff(5, kFirstLine, 0, 5000, false, false, true, false);
    End();
    return error.GetPixel(x, RowTop(0) + S / 2);
  };
  EXPECT_EQ(spaceColour(false), 0xffaaffu);
  EXPECT_EQ(spaceColour(true), 0xffffffu);
}

TEST_F(PainterSymbolsTest, VoltaLabelsItsNumbersAndMeasureNumberZeroDrawsNothing) {
  // The argument is a bit mask in which bit n stands for number n + 1. 5 is binary 101 and gives 1
  // and 3; 3 is binary 11 and gives 1 and 2.
  EXPECT_EQ(CScorePainter::VoltaLabel(5), " 1. 3.");
  EXPECT_EQ(CScorePainter::VoltaLabel(3), " 1. 2.");
  const TInkBox volta = Ink([&] { m_painter.DrawVolta(false, false, 5, true); });
  ASSERT_FALSE(volta.Empty());
  EXPECT_LT(volta.bottom, RowTop(0));  // above the staff
  // The bracket starts two spaces and a gap left of the row's origin. The gap is 182 layout units,
  // truncated to whole pixels but at least 1: at a zoom of 3 it would be 5.
  EXPECT_EQ(volta.left, RowLeft() - std::max(1, static_cast<int32_t>(182 * kZoom / 100)) - 2 * S);  // end hook
  EXPECT_TRUE(Ink([&] { m_painter.DrawVolta(false, true, 5, false); }).Empty());  // no label at a line end
  EXPECT_TRUE(Ink([&] { m_painter.DrawMeasureNumber(0); }).Empty());
  const TInkBox number = Ink([&] { m_painter.DrawMeasureNumber(12); });
  ASSERT_FALSE(number.Empty());
  EXPECT_NEAR(number.CentreX(), RowLeft(), 2);
  EXPECT_LE(number.bottom, RowTop(0) - S / 2);
}

// A 3/4 measure: treble clef, two sharps, a quarter chord C-E-G with its
// stem up, a half rest, and the barline that ends it.
TEST_F(PainterSymbolsTest, MeasureSymbolsStandWhereTheLayoutPutsThem) {
  // With a treble clef the bottom line is E4, so C4 lies two half spaces lower, on the first
  // ledger line, and G4 two half spaces higher.
  const int32_t C4 = 0x7ffe | kPainterRow, E4 = 0x8000 | kPainterRow, G4 = 0x8002 | kPainterRow;
  const int32_t sharpF = 0x8008 | kPainterRow, sharpC = 0x8005 | kPainterRow;
  const int32_t clefX = 200, keyX = 2500, timeX = 4800, chordX = 6500, restX = 9000, width = 12000;
  const int32_t stemX = chordX + 780;  // right of the heads
  const int32_t positions[] = {sharpF, sharpC};
  const int32_t heads[] = {C4, E4, G4};

  const TInkBox clef = Ink([&] { m_painter.DrawClefAt(1, clefX, 0x8002 | kPainterRow, false); });
  ASSERT_FALSE(clef.Empty());
  EXPECT_GE(clef.left, X(clefX));
  EXPECT_LT(clef.top, RowTop(0));            // the G clef rises above the staff
  EXPECT_GT(clef.bottom, RowTop(0) + 4 * S);  // and hangs below it

  const TInkBox key = Ink([&] { m_painter.DrawKeySignatureAt(keyX, 0x80, 0, nullptr, 2, positions); });
  ASSERT_FALSE(key.Empty());
  // The sharps are centred S / 2 and 3 S / 2 right of keyX, each about one space wide. With S = 8
  // the centres are at 4 and 12, and the signature runs from about 0 to 16.
  EXPECT_NEAR(key.left, X(keyX) + S / 2 - S / 2, S / 2);
  EXPECT_NEAR(key.right, X(keyX) + S / 2 + S + S / 2, S / 2);
  const TInkBox firstSharp =
      Ink([&] { m_painter.DrawKeySignatureAt(keyX, 0x80, 0, nullptr, 1, positions); });
  EXPECT_NEAR(firstSharp.CentreY(), Y(sharpF), 2);
  EXPECT_NEAR(firstSharp.CentreX(), X(keyX) + S / 2, 2);

  const TInkBox time = Ink([&] { m_painter.DrawTimeSignatureAt(timeX, 3, 4, false); });
  ASSERT_FALSE(time.Empty());
  EXPECT_NEAR(time.CentreX(), X(timeX), 2);
  EXPECT_NEAR(time.top, RowTop(0), 2);
  EXPECT_NEAR(time.bottom, RowTop(0) + 4 * S, 2);

  for (int32_t head : heads) {
    const TInkBox ink = Ink([&] { m_painter.DrawNoteHeadAt(chordX, 4, head, false, 0); });
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.CentreY(), Y(head), 1);
    EXPECT_NEAR(ink.left, X(chordX) - Line(CScorePainter::kStemLine) / 2, 1);
  }
  const TInkBox ledger =
      Ink([&] { m_painter.DrawLedgerLines(stemX, C4, G4, E4, E4, 0, kFirstLine, 0x8008 | kPainterRow); });
  // The left heads span C4 to G4 and the right pair is E4 twice, on the staff. Only C4 needs a
  // line, so the box is exactly one line high.
  EXPECT_EQ(ledger.top, Y(C4) - Line(CScorePainter::kLedgerLine) / 2);
  EXPECT_EQ(ledger.Height(), Line(CScorePainter::kLedgerLine));  // C4 only

  // The stem stands on the lowest head and rises 7 half spaces above the top.
    const TInkBox stem = Ink([&] { m_painter.DrawStemAt(stemX, 4, C4, G4, 7 * 256, false, 0, false); });
  ASSERT_FALSE(stem.Empty());
  EXPECT_EQ(stem.left, X(stemX) - Line(CScorePainter::kStemLine) / 2);
  EXPECT_EQ(stem.Width(), Line(CScorePainter::kStemLine));
  // Stem lengths are counted in 1/256 of a half space, so 7 * 256 ends 7 positions above G4, at
  // 0x8009.
  EXPECT_EQ(stem.top, Y((0x8002 + 7) | kPainterRow));
  EXPECT_EQ(stem.bottom + 1, Y(C4));

  const TInkBox rest = Ink([&] { m_painter.DrawRestAt(restX, 3, 0x8004 | kPainterRow); });
  ASSERT_FALSE(rest.Empty());
  EXPECT_GE(rest.left, X(restX));
  EXPECT_NEAR(rest.bottom, Y(0x8004 | kPainterRow), 2);  // a half rest sits on the middle line

  m_painter.m_originX = 0;
  const TInkBox bar = Ink([&] {
    // The origin moves inside the callback, after Ink has run Begin and Row, so the barline lands
    // one measure width right of the row's start.
    m_painter.m_originX += width;
    m_painter.DrawBarline(1, false, false);
  });
  EXPECT_EQ(bar.left, Device(3600 + kLeftMargin + kIndent + width));
  EXPECT_EQ(bar.top, RowTop(0) - Line(CScorePainter::kStaffLine) / 2);

  // The whole measure, for looking at.
  CDeviceContext dc(900, 1000);
  BeginBlack(dc);
  m_painter.DrawMeasureStaff(5, kFirstLine, 0, width, false, false, false, false);
  m_painter.DrawClefAt(1, clefX, 0x8002 | kPainterRow, false);
  m_painter.DrawKeySignatureAt(keyX, 0x80, 0, nullptr, 2, positions);
  m_painter.DrawTimeSignatureAt(timeX, 3, 4, false);
  for (int32_t head : heads) m_painter.DrawNoteHeadAt(chordX, 4, head, false, 0);
  m_painter.DrawLedgerLines(stemX, C4, G4, E4, E4, 0, kFirstLine, 0x8008 | kPainterRow);
  m_painter.DrawStemAt(stemX, 4, C4, G4, 7 * 256, false, 0, false);
  m_painter.DrawRestAt(restX, 3, 0x8004 | kPainterRow);
  // DrawBarline takes no x and draws at the origin, so the origin has to reach the measure's right
  // edge first. Moving it earlier would shift the other symbols too.
  m_painter.m_originX += width;
  m_painter.DrawBarline(1, false, false);
  End();
  SavePng(dc, "measure");
}

}  // namespace
