// The articulation finders on drawn marks around a drawn chord: which flag
// each pair sets, and what the detectors refuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "MarksFixtures.h"
#include "recognition/stems/ArticulationFinders.h"

namespace {

using marksfixtures::TMarksPage;

// The chord: one head; the stave far below it. Line weight 10, size 20.
constexpr int kW = 10;
constexpr int kSize = 20;
const TRleRect kChord{200, 200, 220, 216};
constexpr int kTopLine = 400;
constexpr int kBottomLine = 481;

void Stroke(TMarksPage& page, int x0, int y0, int x1, int y1, int pen) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
    const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
    page.Fill(x - pen / 2, y - pen / 2, x - pen / 2 + pen, y - pen / 2 + pen);
  }
}

using TDraw = std::function<void(TMarksPage&)>;
using TFind = std::function<int(const CArticulationFinder&, const CStaveParams&, TRleRect&, TRleRect&)>;

int FindOnDrawnPage(const TDraw& draw, const TFind& find, TRleRect& above, TRleRect& below) {
  TMarksPage page({kTopLine});
  page.Fill(kChord.left, kChord.top, kChord.right, kChord.bottom);
  draw(page);
  const CArticulationFinder finder(page.Load());
  return find(finder, page.Params(0), above, below);
}

TEST(ArticulationFinders, EachPairFlagsTheMarkOnItsSide) {
  const auto accents = [](const CArticulationFinder& r, const CStaveParams& p, TRleRect& a, TRleRect& b) {
    return r.FindAccents(kChord, kW, kSize, kTopLine, kBottomLine, p, a, b);
  };
  const auto marcatos = [](const CArticulationFinder& r, const CStaveParams& p, TRleRect& a, TRleRect& b) {
    return r.FindMarcatos(kChord, kW, kSize, kTopLine, kBottomLine, p, a, b);
  };
  const auto bows = [](const CArticulationFinder& r, const CStaveParams& p, TRleRect& a, TRleRect& b) {
    return r.FindBowMarks(kChord, kW, kSize, kTopLine, kBottomLine, p, a, b);
  };
  const auto tenutos = [](const CArticulationFinder& r, const CStaveParams& p, TRleRect& a, TRleRect& b) {
    return r.FindTenutos(kChord, kW, p, a, b);
  };
  const auto staccatos = [](const CArticulationFinder& r, const CStaveParams& p, TRleRect& a, TRleRect& b) {
    return r.FindStaccatos(kChord, kW, p, a, b);
  };
  struct TCase {
    const char* name;
    TDraw draw;
    TFind find;
    int flags;
  };
  const TCase cases[] = {
      {"accent above", [](TMarksPage& p) { Stroke(p, 198, 160, 222, 168, 3), Stroke(p, 198, 176, 222, 168, 3); },
       accents, 0x10},
      {"accent below", [](TMarksPage& p) { Stroke(p, 198, 225, 222, 233, 3), Stroke(p, 198, 241, 222, 233, 3); },
       accents, 0x20},
      // Staff lines are longer than any row of the accent: the trace keeps
      // to the strokes.
      {"accent with a staff line through its point",
       [](TMarksPage& p) { Stroke(p, 198, 160, 222, 168, 3), Stroke(p, 198, 176, 222, 168, 3), p.Fill(150, 167, 280, 169); },
       accents, 0x10},
      {"accent hanging from a staff line",
       [](TMarksPage& p) { Stroke(p, 198, 225, 222, 233, 3), Stroke(p, 198, 241, 222, 233, 3), p.Fill(150, 222, 280, 224); },
       accents, 0x20},
      {"a wedge is no accent", [](TMarksPage& p) { Stroke(p, 210, 165, 199, 190, 3), Stroke(p, 210, 165, 221, 190, 3); },
       accents, 0},
      {"marcato above", [](TMarksPage& p) { Stroke(p, 210, 165, 199, 190, 3), Stroke(p, 210, 165, 221, 190, 3); },
       marcatos, 0x40},
      {"marcato below", [](TMarksPage& p) { Stroke(p, 210, 250, 199, 225, 3), Stroke(p, 210, 250, 221, 225, 3); },
       marcatos, 0x80},
      {"down bow", [](TMarksPage& p) { p.Fill(200, 170, 221, 174), p.Fill(200, 170, 203, 186), p.Fill(218, 170, 221, 186); },
       bows, 0x2},
      {"up bow", [](TMarksPage& p) { Stroke(p, 210, 192, 199, 167, 3), Stroke(p, 210, 192, 221, 167, 3); },
       bows, 0x1},
      {"tenuto below", [](TMarksPage& p) { p.Fill(201, 224, 219, 227); }, tenutos, 0x200},
      {"tenuto above", [](TMarksPage& p) { p.Fill(201, 190, 219, 193); }, tenutos, 0x100},
      {"a block is no tenuto", [](TMarksPage& p) { p.Fill(201, 224, 219, 232); }, tenutos, 0},
      {"a short line is no tenuto", [](TMarksPage& p) { p.Fill(208, 224, 213, 227); }, tenutos, 0},
      {"a line across the region is a staff line", [](TMarksPage& p) { p.Fill(150, 224, 280, 227); }, tenutos, 0},
      // A head's rim a little past the rectangle its step gave it.
      {"the head's own rim is no tenuto", [](TMarksPage& p) { p.Fill(202, 216, 218, 219); }, tenutos, 0},
      {"a tenuto beyond the rim is found", [](TMarksPage& p) { p.Fill(202, 216, 218, 218), p.Fill(201, 224, 219, 227); }, tenutos, 0x200},
      {"staccato below", [](TMarksPage& p) { p.Fill(207, 222, 213, 228); }, staccatos, 0x800},
      {"staccato above", [](TMarksPage& p) { p.Fill(207, 188, 213, 194); }, staccatos, 0x400},
      // Printed dots go with the staff space (20 here), not the line
      // weight: 8 pixels square, wider than three quarters of the weight.
      {"printed staccato below", [](TMarksPage& p) { p.Fill(206, 222, 214, 230); }, staccatos, 0x800},
      {"printed staccato above", [](TMarksPage& p) { p.Fill(206, 184, 214, 192); }, staccatos, 0x400},
      {"a blob wider than half a space is no staccato", [](TMarksPage& p) { p.Fill(204, 222, 216, 234); }, staccatos,
       0},
      {"nothing drawn", [](TMarksPage&) {}, accents, 0},
  };
  for (const TCase& c : cases) {
    TRleRect above{}, below{};
    EXPECT_EQ(FindOnDrawnPage(c.draw, c.find, above, below), c.flags) << c.name;
  }
}

TEST(ArticulationFinders, AChordAboveTheStaveIsSearchedFromItsOwnTop) {
  // The stave's top line lies below the chord: the region above the chord
  // starts at the chord, not at the line, and reaches the accent 50 rows up.
  TRleRect above{}, below{};
  const int flags = FindOnDrawnPage([](TMarksPage& p) { Stroke(p, 198, 146, 222, 154, 3), Stroke(p, 198, 162, 222, 154, 3); },
                        [](const CArticulationFinder& r, const CStaveParams& p, TRleRect& a, TRleRect& b) {
                          return r.FindAccents(kChord, kW, kSize, kChord.top + 40, kChord.bottom + 120, p, a, b);
                        },
                        above, below);
  EXPECT_EQ(flags, 0x10);
  EXPECT_LE(above.left, 199);
  EXPECT_GE(above.right, 221);
  EXPECT_LE(above.top, 146);
  EXPECT_GE(above.bottom, 162);
}

TEST(ArticulationFinders, RunExtentScansFindTheLongestRunBelowTheLimit) {
  TMarksPage page({kTopLine});
  page.Fill(100, 100, 130, 101);  // row 100: 30 wide
  page.Fill(110, 102, 130, 103);  // row 102: 20 wide
  page.Fill(105, 104, 130, 105);  // row 104: 25 wide
  page.Fill(300, 100, 301, 140);  // column 300: 40 high
  page.Fill(302, 110, 303, 140);  // column 302: 30 high
  page.Fill(304, 110, 305, 140);  // column 304: as high
  const CArticulationFinder r(page.Load());
  EXPECT_EQ(r.FindLongestRowRunLeft(120, 100, 104, 0, 100), 100);
  // Left of column 120 the rows hold 21, 11 and 16: 21 is not below 21.
  EXPECT_EQ(r.FindLongestRowRunLeft(120, 100, 104, 0, 21), 104);
  EXPECT_EQ(r.FindLongestRowRunRight(112, 100, 104, 1, 100), 104);  // 18 at row 100, 18 at 102, 18 at 104
  EXPECT_EQ(r.FindLongestColumnRunUp(300, 304, 139, -1, 100), 300);
  EXPECT_EQ(r.FindLongestColumnRunUp(301, 305, 139, -1, 100), 302);
  EXPECT_EQ(r.FindLongestColumnRunUp(301, 305, 139, 1, 100), 304);
  EXPECT_EQ(r.FindLongestColumnRunDown(302, 304, 110, 0, 100), 302);  // from the middle: 303 is white
  EXPECT_EQ(r.FindLongestColumnRunDown(310, 320, 110, 0, 100), -1);
}

}  // namespace
