/*
 * Draws music symbols through the score font table and measures the ink they leave. Staff opens a
 * paint, lays a black staff and leaves red as the current colour; the test then draws its symbol,
 * and Done pops the colour and ends the paint. Because only the symbol is red, FindInk can box it
 * without the staff lines getting in. Other tests compare whole images, where equal bytes mean
 * equal drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/settings/PropertiesOwner.h"
#include "display/painter/MusicGlyphs.h"
#include "display/painter/Painter.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "platform/text/Utf8.h"
#include "support/Ink.h"

namespace {

// COLORREF keeps red in the lowest byte.
constexpr COLORREF kRed = 0x0000ff;
// Lines are two half-spaces apart from 0x8000, so 0x8004 is the third of five.
constexpr int32_t kMiddleLine = 0x8004 | CScorePainter::kCurrentRow;
// The painter is given the addresses of these two, which stand for the page and row objects; they
// must therefore be separate variables that outlive it.
const int kPage = 0;
const int kRow = 0;

// One five-line staff with a line spacing of S device units at a zoom near a
// screen's, drawn black; symbols are drawn red on it.
class MusicSymbolsTest : public ::testing::Test {
 protected:
  static constexpr int32_t S = 20;

  MusicSymbolsTest() : m_painter(&m_styles) {
    m_document.CreatePropertySet(false);
    m_document.DeclareString(8197, false, "Arial", true);
    m_document.DeclareInt(8201, false, 100);
    m_painter.SetFontOwner(&m_document);
    m_painter.SetZoom(3.0);
    m_painter.ResetLayout(4);
    m_painter.AddPage(&kPage, 20000, 10000, 0, 0, 0, 0, 0, 0, false);
    // The spacing is 667 units, which zoom 3.0 brings to 20.01 device units. Without the added 1,
    // integer division gives 666 and 19.98, which would fall to 19 if cut to a whole number.
    m_painter.AddStaffRow(0, &kRow, 0, 2000, S * 100 / 3 + 1, 2000, 1, false, false, true, true, false, {}, 0x8008,
                          0x8000);
    m_painter.ComputeTextSize();
  }

  // A fresh staff, and the font table ready for red symbols on it.
  CScoreFontTable& Staff(CDeviceContext& dc) {
    m_painter.BeginPaint(&dc, false, false);
    m_painter.SetCurrentObject(&kRow);
    m_painter.m_originX = 0;
    m_painter.PushColor(0x08, -1, 0);
    m_painter.DrawMeasureStaff(5, 0x8000 | CScorePainter::kCurrentRow, 0, 15000, false, false, false, false);
    m_painter.PopColor(1);
    // Stays pushed when Staff returns, and Done pops it. Each Staff call therefore needs one Done,
    // after the last drawing.
    m_painter.PushSolidColor(kRed);
    CScoreFontTable& fonts = m_painter.GetFontTable();
    fonts.Prepare(&dc, S, m_painter.GetTextSize(), m_painter.GetZoom());
    return fonts;
  }
  void Done() {
    m_painter.PopColor(1);
    m_painter.EndPaint();
  }
  int32_t Y(int32_t coarse) const { return m_painter.PositionToY(coarse); }

  IPropertiesOwner m_document;
  // Declared before the painter, which takes its address when constructed, so it is built first
  // and destroyed last.
  CETextStyleMgr m_styles;
  CScorePainter m_painter;
};

TEST_F(MusicSymbolsTest, EveryMappedCodeHasAGlyph) {
  // The font must be registered before it can be created by its face name.
  ASSERT_TRUE(RegisterMusicFont()) << "the music font is missing: run tools/install-deps.sh";
  auto font = CGfxFont::Create({96, 0, 0, false, false, kMusicFaceName});
  ASSERT_TRUE(font);
  size_t count = 0;
  const TMusicGlyph* glyphs = GetMusicGlyphs(count);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) {
      // Strictly rising order also rules out duplicate codes.
      EXPECT_LT(glyphs[i - 1].code, glyphs[i].code);  // looked up by halving
    }
    if (glyphs[i].code == ' ') continue;
    // One code may map to several code points, and the font must have them all.
    for (char32_t c : MusicGlyphText(glyphs[i])) EXPECT_TRUE(font->HasCodePoint(c)) << int(glyphs[i].code);
  }
}

TEST_F(MusicSymbolsTest, StaffLinesLieOnTheirPositions) {
  CDeviceContext dc(300, 200);
  Staff(dc);
  Done();
  SavePng(dc, "staff");
  const int32_t x = 50;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(IsDark(dc.GetPixel(x, Y((0x8000 + 2 * i) | CScorePainter::kCurrentRow))));
  EXPECT_FALSE(IsDark(dc.GetPixel(x, Y(0x8001 | CScorePainter::kCurrentRow))));
}

TEST_F(MusicSymbolsTest, BlackHeadIsOneSpaceHighOnItsLine) {
  // A line, a space and an outer line, so the height and centring hold wherever the head lies.
  for (int32_t line : {0x8004, 0x8003, 0x8008}) {
    CDeviceContext dc(300, 200);
    const int32_t y = Y(line | CScorePainter::kCurrentRow);
    Staff(dc).DrawNoteHead(100, y, 0, false, false, 0);
    Done();
    SavePng(dc, "head");
    const TInkBox ink = FindInk(dc, IsRed);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.Height(), S, 1);
    EXPECT_NEAR(ink.CentreY(), y, 1);
    // The given x is the head's left limit, unlike accidentals, which end at theirs.
    EXPECT_GE(ink.left, 100);
  }
}

TEST_F(MusicSymbolsTest, WholeRestHangsOneSpaceAboveItsPoint) {
  CDeviceContext dc(300, 200);
  const int32_t y = Y(kMiddleLine);
  Staff(dc).DrawRest(100, y, 2);
  Done();
  SavePng(dc, "whole-rest");
  const TInkBox ink = FindInk(dc, IsRed);
  ASSERT_FALSE(ink.Empty());
  // The ink starts a full space above y and is half a space high, so it ends about 10 units above
  // the point.
  EXPECT_NEAR(ink.top, y - S, 1);
  EXPECT_NEAR(ink.Height(), S / 2, 2);
}

TEST_F(MusicSymbolsTest, TimeSymbolsWithoutDenominator) {
  TInkBox boxes[2];
  for (int numerator : {2, 4}) {
    CDeviceContext dc(300, 200);
    // A denominator of 0 asks for the symbol instead of figures.
    Staff(dc).DrawTimeSignature(100, Y(kMiddleLine), numerator, 0);
    Done();
    SavePng(dc, numerator == 2 ? "cut-time" : "common-time");
    // Integer division sends 2 to slot 0 and 4 to slot 1.
    boxes[numerator / 4] = FindInk(dc, IsRed);
  }
  const TInkBox& cut = boxes[0];
  const TInkBox& common = boxes[1];
  ASSERT_FALSE(cut.Empty());
  ASSERT_FALSE(common.Empty());
  // Common time spans the two middle spaces; the stroke of cut time passes
  // beyond both.
  EXPECT_NEAR(common.Height(), 2 * S, 2);
  EXPECT_NEAR(common.CentreY(), Y(kMiddleLine), 2);
  EXPECT_GT(cut.Height(), common.Height() + S / 2);
  EXPECT_NEAR(cut.CentreY(), Y(kMiddleLine), 2);
  EXPECT_NEAR(cut.CentreX(), 100, 2);
}

TEST_F(MusicSymbolsTest, AccidentalsStandOnTheirLine) {
  // Every call paints a fresh staff, so the boxes measured for different codes never mix.
  auto ink = [&](int code, bool small) {
    CDeviceContext dc(300, 200);
    CScoreFontTable& fonts = Staff(dc);
    if (small) {
      fonts.DrawSmallAccidental(100, Y(kMiddleLine), code, true);
    } else {
      fonts.DrawAccidental(100, Y(kMiddleLine), code, true);
    }
    Done();
    return FindInk(dc, IsRed);
  };
  const TInkBox sharp = ink(0x80, false);
  ASSERT_FALSE(sharp.Empty());
  EXPECT_NEAR(sharp.CentreY(), Y(kMiddleLine), 1);
  EXPECT_LT(sharp.right, 100);                                 // right-aligned on the point
  EXPECT_GT(ink(0x84, false).Width(), sharp.Width() + S / 2);  // in parentheses
  EXPECT_LT(ink(0x80, true).Height(), sharp.Height());
  EXPECT_TRUE(ink(0x40, false).Empty());  // no accidental of that code
}

TEST_F(MusicSymbolsTest, TrillLineRoundsToWholeSegments) {
  // The length comes as a function of the segment width, since that width is known only once the
  // music font is prepared and selected.
  auto draw = [&](auto length) {
    CDeviceContext dc(400, 200);
    CScoreFontTable& fonts = Staff(dc);
    fonts.SelectFont(CScoreFontTable::kMusic);
    TGlyphMetrics m;
    EXPECT_TRUE(fonts.GetGlyphMetrics(&dc, 0x5e, m));
    fonts.DrawTrillLine(20, Y(0x800b | CScorePainter::kCurrentRow), length(m.cellIncX));
    Done();
    return ImageBytes(dc);
  };
  const auto two = draw([](int32_t w) { return 2 * w; });
  const auto three = draw([](int32_t w) { return 3 * w; });
  EXPECT_NE(two, three);
  // Adding 1 before halving keeps an odd width from falling short of the midpoint: for a width of
  // 7 this gives 18, while 17 would be under 2.5 segments and round down to two.
  EXPECT_EQ(draw([](int32_t w) { return (5 * w + 1) / 2; }), three);  // 2.5 widths
  EXPECT_EQ(draw([](int32_t w) { return 12 * w / 5; }), two);         // 2.4 widths
}

TEST_F(MusicSymbolsTest, ChordNameIsCentredWithItsFlatRaised) {
  CDeviceContext dc(400, 200);
  CScoreFontTable& fonts = Staff(dc);
  const std::vector<CScoreFontTable::TChordRun> runs = fonts.LayoutChordName("Bb7", false);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "B");
  EXPECT_TRUE(runs[1].accidental);
  EXPECT_EQ(runs[2].text, "7");
  // The extent below is measured in the font selected here, so the selection must come first.
  fonts.SelectFont(CScoreFontTable::kChordAccidentals);
  TGlyphMetrics flat;
  ASSERT_TRUE(fonts.GetGlyphMetrics(&dc, 0x74, flat));
  // The flat is shifted by a tenth of its text height, and the minus sign moves it up because
  // device y grows downwards.
  EXPECT_EQ(runs[1].offset, -(dc.GetTextExtent(EncodeUtf8(U'\uE260')).cy / 10));
  EXPECT_LT(runs[1].offset, 0);

  fonts.DrawChordName(200, 60, "Bb7", false);
  Done();
  SavePng(dc, "chord");
  const TInkBox ink = FindInk(dc, IsRed);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.CentreX(), 200, 3);
}

TEST_F(MusicSymbolsTest, TablatureHaloKnocksOutTwoZerosInBold) {
  auto draw = [&](int fret, int32_t halo) {
    CDeviceContext dc(300, 200);
    CScoreFontTable& fonts = Staff(dc);
    fonts.DrawTabNumber(100, Y(kMiddleLine), fret, halo);
    // A halo switches to the bold font at weight 700; without one the plain font keeps weight 0.
    const int kind = halo ? CScoreFontTable::kTabBold : CScoreFontTable::kTab;
    EXPECT_TRUE(fonts.IsBuilt(kind));
    EXPECT_EQ(fonts.GetBuiltFont(kind)->GetSpec().weight, halo ? 700 : 0);
    Done();
    return ImageBytes(dc);
  };
  const auto twelve = draw(12, 2);
  // With a halo only the zeros are painted, so 12 and 10 give identical images. The count of zeros
  // follows the number of digits.
  EXPECT_EQ(twelve, draw(10, 2));  // "00" whatever the figures
  EXPECT_NE(twelve, draw(5, 2));   // one zero up to 9
  EXPECT_NE(twelve, draw(12, 0));
}

TEST_F(MusicSymbolsTest, ArpeggioTilesTheSpanAndStops) {
  // Taller than the other images, so that an arrow reaching below y 200 is not cut off.
  CDeviceContext dc(300, 300);
  CScoreFontTable& fonts = Staff(dc);
  fonts.DrawArpeggioLine(150, 40, 200, true);
  Done();
  SavePng(dc, "arpeggio");
  const TInkBox ink = FindInk(dc, IsRed);
  ASSERT_FALSE(ink.Empty());
  // The line lies to the left of the given x, with 2 pixels allowed for its edge.
  EXPECT_LT(ink.right, 152);
  EXPECT_NEAR(ink.top, 40, S);
  // The arrow's tip hangs below the span by about half a segment.
  EXPECT_GT(ink.bottom, 200);
  EXPECT_LT(ink.bottom, 200 + 2 * S);
}

}  // namespace
