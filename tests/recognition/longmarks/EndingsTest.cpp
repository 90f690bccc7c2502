#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/longmarks/LongMarksPage.h"

namespace {

// An ending's line: two rows thick from x0 to x1 at row y, with hooks down
// from its top row (0: none).
struct TLine {
  int x0 = 300, x1 = 700, y = 320;
  int leftHook = 40, rightHook = 0;
  int thick = 2;
  // A one-pixel stroke carrying the right end up by this many rows.
  int rise = 0;
};

void DrawLine(TLongMarksTestPage& page, const TLine& l) {
  page.Fill(l.x0, l.y, l.x1, l.y + l.thick);
  if (l.leftHook) page.Fill(l.x0, l.y, l.x0 + 3, l.y + l.leftHook);
  if (l.rightHook) page.Fill(l.x1 - 3, l.y, l.x1, l.y + l.rightHook);
  for (int j = 1; j <= l.rise; ++j) page.Fill(l.x1 + j - 1, l.y - j, l.x1 + j, l.y - j + 1);
  // A hook under the rising end, clear of it by a few rows.
  if (l.rise) page.Fill(l.x1 - 3, l.y + 4, l.x1 + l.rise, l.y + 44);
}

// Staves at 200 and 400: stave 0's lines 200 to 280, stave 1's 400 to 480;
// their bands meet at row 340, so a line at 320 is found scanning stave 0.
TEST(Endings, LinesWithHooksOverAStaveBecomeEndingsOfThatStave) {
  struct TCase {
    const char* what;
    TLine line;
    bool found;
    int stave;
    bool left, right;
  } cases[] = {
      {"between the staves: the lower one", {}, true, 1, true, false},
      {"above the first stave", {300, 700, 140}, true, 0, true, false},
      {"below the last stave", {300, 700, 540}, false, 0, false, false},
      {"both hooks", {300, 700, 320, 40, 40}, true, 1, true, true},
      {"only a right hook", {300, 700, 320, 0, 40}, true, 1, false, true},
      {"a left hook of 1.4 spacings", {300, 700, 320, 28, 0}, false, 0, false, false},
      {"a left hook into the first line", {300, 700, 320, 81, 0}, false, 0, false, false},
      {"5 W long", {300, 300 + 5 * TLongMarksTestPage::kW}, true, 1, true, false},
      {"5 W - 1 long", {300, 299 + 5 * TLongMarksTestPage::kW}, false, 0, false, false},
      {"too thick for a line", {300, 700, 320, 40, 0, 6}, false, 0, false, false},
      {"rising by T at its end", {300, 700, 320, 40, 0, 2, TLongMarksTestPage::kT}, true, 1, true, true},
      {"rising by T + 1 at its end", {300, 700, 320, 40, 0, 2, TLongMarksTestPage::kT + 1}, false, 0, false, false},
  };
  for (const TCase& c : cases) {
    TLongMarksTestPage page;
    page.Stave(200);
    page.Stave(400);
    DrawLine(page, c.line);
    page.Prepare();
    page.Locate();
    CLocLongMarks& marks = page.Marks();
    ASSERT_EQ(marks.GetEndingCount(), c.found ? 1u : 0u) << c.what;
    if (!c.found) continue;
    const CEnding& e = marks.GetEnding(0);
    EXPECT_EQ(e.stave, c.stave) << c.what;
    EXPECT_EQ(e.leftHook, c.left) << c.what;
    EXPECT_EQ(e.rightHook, c.right) << c.what;
    EXPECT_EQ(e.rect.left, c.line.x0) << c.what;
    EXPECT_EQ(e.rect.top, c.line.y) << c.what;
    EXPECT_EQ(e.rect.bottom, c.line.y + std::max({c.line.leftHook, c.line.rightHook, c.line.rise ? 40 : 0})) << c.what;
    // Without a left hook no text is read.
    if (!c.left) {
      EXPECT_EQ(e.passMask, 0) << c.what;
    }
  }
}

ocr::TTextGlyph Glyph(const std::string& text, int left, int right, int top = 52) {
  ocr::TTextGlyph glyph;
  glyph.text = text;
  glyph.left = left, glyph.right = right, glyph.top = top, glyph.bottom = top + 20;
  glyph.status = ocr::kGlyphRead;
  return glyph;
}

// The text area starts at x 100, row 50; spacing 20: the next pass must
// start within 40 pixels of the last one read.
TEST(Endings, TheTextUnderTheLineNamesThePasses) {
  struct TCase {
    const char* what;
    std::vector<ocr::TTextGlyph> glyphs;
    int mask;
  } cases[] = {
      {"1., 2. close together", {Glyph("1", 104, 112), Glyph(".", 113, 116), Glyph(",", 118, 121),
                                 Glyph("2", 125, 136), Glyph(".", 137, 140)}, 3},
      {"2 more than 2 S after the 1", {Glyph("1", 104, 112), Glyph(".", 113, 116), Glyph("2", 152, 163)}, 1},
      {"2.", {Glyph("2", 104, 115), Glyph(".", 116, 119)}, 2},
      {"3.", {Glyph("3", 104, 115), Glyph(".", 116, 119)}, 4},
      {"l.", {Glyph("l", 104, 108), Glyph(".", 109, 112)}, 1},
      {"a number 2 S right of the area's left", {Glyph("2", 141, 152)}, 0},
      {"a number 2 S below the area's top", {Glyph("2", 104, 115, 90)}, 0},
      {"nothing read", {}, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CLocLongMarks::EndingPassMask(c.glyphs, 100, 50, 20), c.mask) << c.what;
  }
}

}  // namespace
