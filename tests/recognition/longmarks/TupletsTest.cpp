#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/longmarks/LongMarksPage.h"
#include "recognition/longmarks/TupletNumberReader.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/StemFixtures.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStave.h"

namespace {

// The long-marks page with one stave at row 300. Digits are blocks of ink 12
// wide and 28 tall that the stand-in text reader reads as what was drawn.
struct TTupletPage : TLongMarksTestPage {
  TTupletPage() { Stave(300); }

  void Prepare() {
    TLongMarksTestPage::Prepare();
    Marks().SetDigitReader([this](const RECT& box) { return Read(box); });
  }
  const CStaveParams& Params() { return page.GetStave(0)->GetParams(); }

  RECT Digit(int left, int top, std::vector<std::string> texts) {
    const RECT r{left, top, left + 12, top + 28};
    Fill(r.left, r.top, r.right, r.bottom);
    digits.emplace_back(r, std::move(texts));
    return r;
  }
  // A row of digits from left, 4 pixels apart.
  void Number(int left, int top, const std::string& figures) {
    for (char c : figures) Digit(left, top, {std::string(1, c)}), left += 16;
  }
  // A bracket line two rows thick from x0 to x1 at row y, with hooks of
  // the given lengths at its ends (down when positive, up when negative).
  void Bracket(int x0, int x1, int y, int leftHook, int rightHook) {
    Fill(x0, y, x1, y + 2);
    const auto hook = [&](int x, int h) { Fill(x, h > 0 ? y : y + 2 + h, x + 2, h > 0 ? y + h : y + 2); };
    if (leftHook) hook(x0, leftHook);
    if (rightHook) hook(x1 - 2, rightHook);
  }

  std::vector<ocr::TTextGlyph> Read(const RECT& box) {
    ++reads;
    for (const auto& [r, texts] : digits) {
      RECT common{};
      if (!IntersectWinRects(common, r, box) || 2 * (common.right - common.left) * (common.bottom - common.top) <
                                                    (r.right - r.left) * (r.bottom - r.top)) {
        continue;
      }
      std::vector<ocr::TTextGlyph> glyphs;
      for (const std::string& text : texts) {
        ocr::TTextGlyph glyph;
        glyph.left = r.left, glyph.top = r.top, glyph.right = r.right, glyph.bottom = r.bottom;
        glyph.text = text;
        glyphs.push_back(glyph);
      }
      return glyphs;
    }
    return {};
  }

  std::vector<std::pair<RECT, std::vector<std::string>>> digits;
  int reads = 0;
};

// The reader takes up to two digits; a tuplet's number is 2 to 10.
TEST(TupletNumber, ReadsOneOrTwoDigitsWhicheverIsFoundFirst) {
  struct TCase {
    const char* figures;
    int searched;  // the digit the search is centred on
    int read, tuplet;
  } cases[] = {{"12", 0, 12, -1}, {"12", 1, 12, -1}, {"10", 1, 10, 10}, {"10", 0, 1, -1},
               {"1", 0, 1, -1},   {"11", 0, 11, -1}, {"7", 0, 7, 7},    {"3", 0, 3, 3}};
  for (const TCase& c : cases) {
    TTupletPage page;
    page.Number(400, 200, c.figures);
    page.Prepare();
    const int x = 400 + 16 * c.searched + 6;
    const RECT search{x - 10, 195, x + 10, 235};
    CTupletNumberReader reader(*page.page.GetRleImage(), page.page, page.Params(), &page.page.regions,
                               [&](const RECT& box) { return page.Read(box); });
    RECT out{};
    EXPECT_EQ(reader.ReadNumberAt(out, search, false, nullptr), c.read) << c.figures << " " << c.searched;
    if (c.read >= 10) {
      EXPECT_EQ(out, (RECT{400, 200, 428, 228})) << c.figures;
    }
    EXPECT_EQ(page.Marks().ReadTupletNumber(nullptr, search, -1, &page.Params(), 0), c.tuplet) << c.figures;
  }
}

TEST(TupletNumber, ReadsADigitOrTheLetterOAndSkipsOtherLetters) {
  struct TCase {
    std::vector<std::string> texts;
    int digit;
  } cases[] = {{{"O"}, 0}, {{"o"}, 0}, {{"x", "6"}, 6}, {{"x", "l"}, -1}};
  for (const TCase& c : cases) {
    TTupletPage page;
    const RECT drawn = page.Digit(400, 200, c.texts);
    page.Prepare();
    CTupletNumberReader reader(*page.page.GetRleImage(), page.page, page.Params(), &page.page.regions,
                               [&](const RECT& box) { return page.Read(box); });
    RECT out{};
    EXPECT_EQ(reader.ReadNumberAt(out, RECT{395, 195, 417, 235}, true, nullptr), c.digit) << c.texts.back();
    if (c.digit >= 0) {
      EXPECT_EQ(out, drawn);
    }
  }
}

// Spacing 20: boxes from 20 to 60 rows are read.
TEST(TupletNumber, ReadsBoxesFromOneToThreeSpacesTall) {
  const std::pair<int, int> cases[] = {{19, -1}, {20, 4}, {60, 4}, {61, -1}};
  for (const auto& [height, digit] : cases) {
    TTupletPage page;
    page.Prepare();
    CTupletNumberReader reader(*page.page.GetRleImage(), page.page, page.Params(), &page.page.regions,
                               [](const RECT& box) {
                                 ocr::TTextGlyph glyph;
                                 glyph.left = box.left, glyph.top = box.top, glyph.right = box.right,
                                 glyph.bottom = box.bottom, glyph.text = "4";
                                 return std::vector<ocr::TTextGlyph>{glyph};
                               });
    RECT out{};
    EXPECT_EQ(reader.ReadDigitAt(RECT{400, 100, 412, 100 + height}, out), digit) << height;
  }
}

// A figure printed at 150 dpi and read at twice the size: its thin slanted
// strokes leave blank rows inside it, here three pieces 12 wide, each 4
// pixels right of the one above. Short blank rows are crossed and the whole
// figure read; pieces more than a quarter spacing apart are other ink.
TEST(TupletNumber, AFigureSplitByShortBlankRowsIsReadWhole) {
  const struct {
    int gap;  // blank rows between the pieces
    int read;
  } cases[] = {{1, 3}, {2, 3}, {5, 3}, {7, -1}};
  for (const auto& c : cases) {
    TTupletPage page;
    const int piece = 8;
    for (int k = 0; k < 3; ++k) {
      const int top = 200 + k * (piece + c.gap);
      page.Fill(400 + 4 * k, top, 412 + 4 * k, top + piece);
    }
    const int bottom = 200 + 3 * piece + 2 * c.gap;
    page.digits.emplace_back(RECT{400, 200, 420, bottom}, std::vector<std::string>{"3"});
    page.Prepare();
    const int middle = (200 + bottom) / 2;
    const RECT search{396, middle - 20, 424, middle + 20};
    CTupletNumberReader reader(*page.page.GetRleImage(), page.page, page.Params(), &page.page.regions,
                               [&](const RECT& box) { return page.Read(box); });
    RECT out{};
    EXPECT_EQ(reader.ReadNumberAt(out, search, false, nullptr), c.read) << c.gap;
    if (c.read >= 0) {
      EXPECT_EQ(out, (RECT{400, 200, 420, bottom})) << c.gap;
    }
  }
}

TEST(TupletNumber, TakesARegionDigitUnreadAndNeverATimeSignatureDigit) {
  // A region digit 5 over 70 % of the search.
  {
    TTupletPage page;
    page.Number(400, 200, "7");
    page.Prepare();
    page.page.regions.Entries().push_back({TLocRect{400, 200, 14, 40}, 5});
    RECT out{};
    EXPECT_EQ(page.Marks().ReadTupletNumber(&out, RECT{400, 200, 420, 240}, -1, &page.Params(), 0), 5);
    EXPECT_EQ(out, (RECT{400, 200, 414, 240}));
    EXPECT_EQ(page.reads, 0);
  }
  // Time-signature items over part of the search.
  const std::pair<int, int> cases[] = {{0, 7}, {19, 7}, {20, -1}};
  for (const auto& [rows, number] : cases) {
    TTupletPage page;
    page.Number(400, 200, "7");
    page.Prepare();
    if (rows) page.page.timeSigns.AddItem(0, RECT{390, 195, 420, 195 + rows}, 7);
    EXPECT_EQ(page.Marks().ReadTupletNumber(nullptr, RECT{396, 195, 416, 235}, -1, &page.Params(), 0), number)
        << rows;
  }
}

// Brackets above the stave, their line at row 220, their number inside.
TEST(Tuplets, ABracketNeedsItsLengthAndHooksOfNineRowsPointingOneWay) {
  struct TCase {
    int length, leftHook, rightHook;
    bool tupletsOn;
    bool found;
  } cases[] = {{120, 12, 12, true, true},   {38, 12, 12, true, false},   {39, 12, 12, true, true},
               {120, 8, 8, true, false},    {120, 12, -12, true, false}, {120, 12, 12, false, false}};
  for (const TCase& c : cases) {
    TTupletPage page;
    const int x0 = 400, centre = x0 + c.length / 2;
    page.Bracket(x0, x0 + c.length, 220, c.leftHook, c.rightHook);
    page.Number(centre - 6, 226, "3");
    page.Prepare();
    page.Marks().SetTupletsOn(c.tupletsOn);
    CLocLongMarks& marks = page.Marks();
    marks.LocateLongMarks(page.table.get());
    // Every row of the line finds the bracket; the first one found stands.
    int emittable = 0;
    for (size_t i = 0; i < marks.GetTupletCount(); ++i) emittable += marks.IsEmittable(i);
    ASSERT_EQ(emittable, c.found ? 1 : 0) << c.length << " " << c.leftHook << " " << c.rightHook;
    if (!c.found) continue;
    const CTuplet& t = marks.GetTuplet(0);
    EXPECT_EQ(t.kind, CTuplet::kBracket);
    EXPECT_EQ(t.number, 3);
    EXPECT_EQ(t.direction, -1);
    EXPECT_EQ(t.stave, 0);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(t.numberRect, (RECT{centre - 6, 226, centre + 6, 254}));
  }
}

// As engravers set it: the number breaks the line, each half hooked at its
// outer end; and a half beside a digit the signs pass left.
TEST(Tuplets, HalvesAroundANumberMakeOneBracket) {
  TTupletPage page;
  page.Bracket(400, 460, 220, 12, 0);
  page.Bracket(480, 540, 220, 0, 12);
  page.Number(464, 208, "3");
  page.Bracket(700, 740, 560, -12, 0);
  page.Digit(740, 548, {"5"});
  page.Prepare();
  page.page.regions.Entries().push_back({TLocRect{740, 548, 12, 28}, 5});
  page.Marks().LocateLongMarks(page.table.get());
  ASSERT_EQ(page.Marks().GetTupletCount(), 2u);
  const CTuplet& broken = page.Marks().GetTuplet(0);
  EXPECT_TRUE(broken.IsComplete());
  EXPECT_EQ(broken.kind, CTuplet::kBracket);
  EXPECT_EQ(broken.number, 3);
  EXPECT_EQ(broken.rect.left, 400);
  EXPECT_EQ(broken.rect.right, 540);
  const CTuplet& beside = page.Marks().GetTuplet(1);
  EXPECT_FALSE(beside.IsComplete());
  EXPECT_EQ(beside.number, 5);
  EXPECT_EQ(beside.direction, 1);
  EXPECT_EQ(beside.leftHalf.left, 700);
  EXPECT_FALSE(page.Marks().IsEmittable(1));
}

TEST(Tuplets, ATupletOnlyYieldsToTheKindsThatOutrankIt) {
  struct TCase {
    int earlier, later;
    bool laterOutranked, earlierOutranked;
  } cases[] = {{1, 1, true, false},  {2, 1, false, true}, {1, 0, true, false},
               {0, 0, true, false},  {0, 2, false, true}, {2, 2, true, false}};
  for (const TCase& c : cases) {
    TTupletPage page;
    page.Prepare();
    CLocLongMarks& marks = page.Marks();
    for (int kind : {c.earlier, c.later}) {
      CTuplet t;
      t.direction = -1;
      t.SetLeftHalf(400, 200, 430, 210);
      t.SetRightHalf(450, 200, 480, 210);
      t.numberRect = RECT{432, 195, 448, 225};
      t.kind = kind;
      marks.AddTuplet(t.CopyForArray());
    }
    EXPECT_EQ(marks.OverlapsOtherTuplet(1), c.laterOutranked) << c.earlier << " " << c.later;
    EXPECT_EQ(marks.OverlapsOtherTuplet(0), c.earlierOutranked) << c.earlier << " " << c.later;
  }
}

TEST(Tuplets, AnEightInATextLineNeitherReachesTheScoreNorHidesAFingering) {
  for (bool text : {false, true}) {
    TTupletPage page;
    page.Prepare();
    CTuplet t;
    t.direction = -1;
    t.SetLeftHalf(400, 200, 430, 210);
    t.SetRightHalf(450, 200, 480, 210);
    t.numberRect = RECT{432, 195, 448, 225};
    t.number = 8;
    t.kind = CTuplet::kBracket;
    page.Marks().AddTuplet(t.CopyForArray());
    if (text) page.page.text.AddRectItem(0, RECT{300, 190, 600, 230});
    EXPECT_EQ(page.Marks().IsEmittable(0), !text);
    EXPECT_EQ(page.Marks().FindTupletOver(RECT{434, 200, 446, 220}) != nullptr, !text);
  }
}

// A cap over notes with a number in the two spaces under its apex.
TEST(Tuplets, AnArcCarryingTwoToTenBecomesATupletAndElevenStaysASlur) {
  const std::pair<const char*, bool> cases[] = {{"3", true}, {"11", false}};
  for (const auto& [figures, tuplet] : cases) {
    TTupletPage page;
    page.Number(424, 208, figures);
    page.Prepare();
    CLocLongMarks& marks = page.Marks();
    marks.LocateLongMarks(page.table.get());
    ASSERT_EQ(marks.GetTupletCount(), 0u);
    CArcheInfo arc(nullptr, nullptr);
    arc.base = RECT{400, 200, 470, 203};
    arc.leftEnd = POINT{380, 215};
    arc.rightEnd = POINT{490, 215};
    arc.cup = 0;
    arc.stave = 0;
    arc.ComputeBox();
    EXPECT_EQ(marks.IsTupletArc(arc), tuplet) << figures;
    ASSERT_EQ(marks.GetTupletCount(), tuplet ? 1u : 0u);
    if (!tuplet) continue;
    EXPECT_EQ(marks.GetTuplet(0).kind, CTuplet::kArc);
    EXPECT_EQ(marks.GetTuplet(0).number, 3);
    EXPECT_EQ(marks.GetTuplet(0).direction, -1);
  }
}

}  // namespace
