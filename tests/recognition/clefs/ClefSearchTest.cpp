// The clef searches' rules on profiles and small drawn pages: peak ranges,
// the found-clef list, the rule tables, the start-clef decision, the C
// clef's kind, the change search's emission and the percussion bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "ClefReading.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/BarlineTable.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/MarksFixtures.h"
#include "support/RecognitionHarness.h"

namespace {

using marksfixtures::TMarksPage;

struct TPeakCase {
  const char* name;
  std::vector<uint16_t> values;
  int threshold;
  int position;
  int result, first, right, peak;  // result -1: nothing written
};

TEST(ClefProfilePeaks, ARangeRunsLeftWhileAboveAndRightOverShallowDips) {
  const TPeakCase cases[] = {
      {"plain hill", {0, 5, 9, 12, 9, 5, 0}, 6, 3, 12, 2, 4, 3},
      {"start on the threshold", {0, 5, 9, 12, 9, 5, 0}, 9, 2, -1, 0, 0, 0},
      // q = 10: three columns of 11 are bridged, the fourth ends the walk.
      {"too long a dip", {13, 11, 11, 11, 11, 13}, 12, 0, 13, 0, 3, 0},
      // A rise past the threshold forgives the dip so far.
      {"dip forgiven", {13, 11, 11, 14, 11, 11, 11, 11}, 12, 0, 14, 0, 6, 3},
      {"deep dip", {13, 14, 10, 15}, 12, 1, 14, 0, 1, 1},
      {"leftwards from the middle", {20, 30, 25, 0}, 12, 2, 30, 0, 2, 1},
  };
  for (const TPeakCase& c : cases) {
    int position = c.position, right = -7, peak = -7;
    const int result = FindProfilePeak(c.values.data(), static_cast<int>(c.values.size()), c.threshold, position,
                                       right, peak);
    EXPECT_EQ(result, c.result) << c.name;
    if (c.result < 0) {
      EXPECT_EQ(position, c.position) << c.name;
      EXPECT_EQ(right, -7) << c.name;
      continue;
    }
    EXPECT_EQ(position, c.first) << c.name;
    EXPECT_EQ(right, c.right) << c.name;
    EXPECT_EQ(peak, c.peak) << c.name;
  }
}

TEST(ClefProfilePeaks, TheNextRangeIsFoundForwardsAndBackwards) {
  const std::vector<uint16_t> v = {0, 9, 9, 0, 0, 8, 0, 0};
  const int n = static_cast<int>(v.size());
  int position = 0, right = -1, peak = 0;
  ASSERT_EQ(FindNextProfilePeak(v.data(), n, 5, position, right, peak, false), 9);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(right, 2);
  ASSERT_EQ(FindNextProfilePeak(v.data(), n, 5, position, right, peak, false), 8);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(FindNextProfilePeak(v.data(), n, 5, position, right, peak, false), -1);
  EXPECT_EQ(position, n - 1);
  position = 5;
  ASSERT_EQ(FindNextProfilePeak(v.data(), n, 5, position, right, peak, true), 9);
  EXPECT_EQ(position, 1);
  // Nothing above the threshold: no range at all.
  position = 0, right = -1;
  EXPECT_EQ(FindNextProfilePeak(v.data(), n, 9, position, right, peak, false), -1);
}

TEST(FoundClefList, EntriesStaySortedByLeftThenTop) {
  std::vector<int16_t> list(kFoundClefListWords, 0);
  list[0] = kFoundClefListFirst;
  const TRleRect rects[] = {{50, 10, 60, 20}, {20, 30, 30, 40}, {50, 5, 60, 15}, {50, 10, 61, 21}, {90, 0, 95, 9}};
  for (const TRleRect& r : rects) ASSERT_TRUE(InsertSortedRect(r, list));
  EXPECT_EQ(FoundClefCount(list), 5);
  const int16_t expected[][2] = {{20, 30}, {50, 5}, {50, 10}, {50, 10}, {90, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list[static_cast<size_t>(4 + 4 * i)], expected[i][0]) << i;
    EXPECT_EQ(list[static_cast<size_t>(5 + 4 * i)], expected[i][1]) << i;
  }
  // The equal one went after the one already there.
  EXPECT_EQ(list[14], 61);
  EXPECT_EQ(list[1], 20);  // the last insertion, the fifth word-group's start
}

// A stave's list holds 255 entries; the one beyond would have been written
// into the next stave's list.
TEST(FoundClefList, AFullListRefusesAndLeavesTheNextListAlone) {
  std::vector<int16_t> lists(2 * kFoundClefListWords, 0);
  lists[0] = kFoundClefListFirst;
  lists[kFoundClefListWords] = kFoundClefListFirst;
  const std::span<int16_t> first(lists.data(), kFoundClefListWords);
  for (int i = 0; i < 255; ++i) {
    ASSERT_TRUE(InsertSortedRect(TRleRect{static_cast<int16_t>(1000 - i), 1, 2, 3}, first)) << i;
  }
  EXPECT_EQ(FoundClefCount(first), 255);
  const std::vector<int16_t> before = lists;
  EXPECT_FALSE(InsertSortedRect(TRleRect{0, 1, 2, 3}, first));
  EXPECT_EQ(lists, before);
  EXPECT_EQ(first[4], 746);  // still sorted
}

TEST(ClefRuleTables, EveryRuleIsWholeOnItsShouldersAndNothingOnItsFeet) {
  const std::vector<std::pair<const char*, std::vector<TClefRuleRow>>> tables = {
      {"bass", {kBassClefRules.begin(), kBassClefRules.end()}},
      {"treble", {kTrebleClefRules.begin(), kTrebleClefRules.end()}},
      {"treble start rise", {kTrebleClefStartRise}},
      {"C", {kCClefRules.begin(), kCClefRules.end()}},
  };
  for (const auto& [name, rules] : tables) {
    for (size_t i = 0; i < rules.size(); ++i) {
      const TClefRuleRow& r = rules[i];
      ASSERT_GT(r.weight, 0) << name << " " << i;
      ASSERT_TRUE(r.a <= r.b && r.b <= r.c && r.c <= r.d) << name << " " << i;
      const std::span<const TClefRuleRow> one(&r, 1);
      for (double x : {r.b, r.c, (r.b + r.c) / 2}) {
        EXPECT_DOUBLE_EQ(ScoreClefFeatures(one, std::span<const double>(&x, 1)), 1.0) << name << " " << i << " " << x;
      }
      if (r.a < r.b) {
        const double x = r.a;
        EXPECT_DOUBLE_EQ(ScoreClefFeatures(one, std::span<const double>(&x, 1)), 0.0) << name << " " << i;
      }
      if (r.c < r.d) {
        const double x = r.d;
        EXPECT_DOUBLE_EQ(ScoreClefFeatures(one, std::span<const double>(&x, 1)), 0.0) << name << " " << i;
      }
      const double unmeasured = r.a - 1;
      EXPECT_DOUBLE_EQ(ScoreClefFeatures(one, std::span<const double>(&unmeasured, 1)), 0.0) << name << " " << i;
    }
  }
  // The weighted mean: the bass table's last four rules weigh 1.5.
  std::array<double, 11> f{};
  for (size_t i = 0; i < f.size(); ++i) f[i] = kBassClefRules[i].b;
  f[10] = -5;
  EXPECT_NEAR(ScoreClefFeatures(kBassClefRules, f), (7 * 1.0 + 3 * 1.5) / (7 * 1.0 + 4 * 1.5), 1e-12);
}

struct TChoiceCase {
  double treble, bass, c;
  int expected;
};

TEST(StartClefChoice, ScoresMustPassTheirThresholdsAndTrebleWinsTies) {
  const TChoiceCase cases[] = {
      {0.64, 0.66, 0.55, -1},  // exactly the thresholds: nothing found
      {0.65, 0.1, 0.1, 1},     {0.1, 0.67, 0.1, 2},   {0.1, 0.1, 0.56, 5},
      {0.8, 0.8, 0.1, 1},      // treble beats an equal bass
      {0.8, 0.1, 0.8, 1},      {0.1, 0.8, 0.8, 2},   {0.7, 0.9, 0.1, 2},
      {0.7, 0.1, 0.9, 5},      {0.65, 0.66, 0.1, 0},  // a passing treble beaten by a failing bass
  };
  for (const TChoiceCase& c : cases) {
    EXPECT_EQ(ChooseStartClef(c.treble, c.bass, c.c, 5), c.expected) << c.treble << " " << c.bass << " " << c.c;
  }
}

TEST(CClefKind, TheSymbolsPlaceInTheStaveGivesTheLine) {
  // Stave from 100 to 180: a quarter of its height is 20.
  const int cases[][3] = {{100, 180, 4}, {110, 170, 4}, {91, 171, 4}, {90, 170, 5},
                          {60, 140, 5},  {109, 189, 4}, {110, 190, 3}, {130, 200, 3}};
  for (const auto& c : cases) EXPECT_EQ(CClefKind(c[0], c[1], 100, 180), c[2]) << c[0] << " " << c[1];
}

struct TOffer {
  int left, right;
  double score;
  int code;
};

// The measures the change search looks into, between a stave's barlines
// from where its clef, key and time end: a stave 80 rows high (lines 20
// apart), a measure longer than 60 columns, the last one to the stave's end.
TEST(ClefMeasureSpans, MeasuresRunBetweenBarlinesAndShortOnesAreLeftOut) {
  struct TCase {
    const char* name;
    int lines;
    bool hasRow;
    std::vector<int> barlineEnds;
    int xEnd;
    std::vector<std::pair<int, int>> measures;
  };
  const TCase cases[] = {
      {"no barline row", 5, false, {}, 900, {}},
      {"four lines", 4, true, {300}, 900, {}},
      {"no barlines: the whole stave", 5, true, {}, 900, {{150, 900}}},
      {"a short measure skipped", 5, true, {300, 340, 600}, 900, {{150, 300}, {340, 600}, {600, 900}}},
      {"a barline at the line start", 5, true, {120, 500}, 900, {{150, 500}, {500, 900}}},
      {"the stave ends at its last barline", 5, true, {120, 500}, 510, {{150, 500}}},
  };
  for (const TCase& c : cases) {
    TStaveRecord stave;
    stave.xStart = 100;
    stave.xEnd = c.xEnd;
    stave.samples[0].count = c.lines;
    for (int k = 0; k < c.lines; ++k) stave.samples[0].y[k] = 100 + 20 * k;
    TBarlineRow row;
    for (int x : c.barlineEnds) ASSERT_TRUE(row.Add(x - 3, 100, x, 180, 1)) << c.name;
    std::vector<std::pair<int, int>> found;
    for (const TClefMeasure& m : ClefMeasureSpans(stave, c.hasRow ? &row : nullptr, 150)) {
      EXPECT_EQ(m.H, 80) << c.name;
      found.emplace_back(m.start, m.end);
    }
    EXPECT_EQ(found, c.measures) << c.name;
  }
}

TEST(ClefChangeQueue, OverlappingCandidatesGiveOneRecordAndDisjointOnesTwo) {
  struct TCase {
    const char* name;
    std::vector<TOffer> offers;
    std::vector<std::pair<int, int>> emitted;  // left, code
  };
  const TCase cases[] = {
      {"higher of two overlapping", {{100, 140, 0.9, 1}, {120, 160, 0.95, 2}}, {{120, 2}}},
      {"later of two equal", {{100, 140, 0.9, 1}, {120, 160, 0.9, 2}}, {{120, 2}}},
      {"lower later one dropped", {{100, 140, 0.95, 1}, {120, 160, 0.9, 2}}, {{100, 1}}},
      {"disjoint in order", {{100, 140, 0.9, 1}, {200, 240, 0.87, 2}}, {{100, 1}, {200, 2}}},
      {"at the change score nothing", {{100, 140, 0.86, 1}}, {}},
  };
  for (const TCase& c : cases) {
    std::vector<std::pair<int, int>> emitted;
    CClefChangeQueue queue([&emitted](const TRleRect& r, int code) { emitted.emplace_back(r.left, code); });
    for (const TOffer& o : c.offers) {
      queue.Offer(TRleRect{static_cast<int16_t>(o.left), 10, static_cast<int16_t>(o.right), 90}, o.score, o.code);
    }
    queue.Flush();
    EXPECT_EQ(emitted, c.emitted) << c.name;
  }
}

TEST(StartClef, AStaveOfLinesAloneHasNoClefAndTheRectangleNeverStartsBeforeItsLines) {
  TMarksPage page({100});
  TPageState& state = page.Load();
  const TStaveRecord& stave = state.staveTable->staves[0];
  TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
  TRleRect out{10, 1, 20, 2};
  EXPECT_EQ(ClefReaderOf(state).LocateStartClef(out, buffers, stave, 0), 0);
  EXPECT_EQ(out, (TRleRect{static_cast<int16_t>(stave.xStart), 1, 20, 2}));
}

TEST(StartClef, TwoShortBarsAreThePercussionClef) {
  TMarksPage page({100});
  // Bars from the second line to the fourth (a = 20), 12 columns apart.
  page.Fill(70, 121, 73, 159);
  page.Fill(82, 121, 85, 159);
  TPageState& state = page.Load();
  const TStaveRecord& stave = state.staveTable->staves[0];
  TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
  TRleRect out{};
  EXPECT_EQ(ClefReaderOf(state).LocateStartClef(out, buffers, stave, 0), 10);
  EXPECT_EQ(out.top, 120);
  EXPECT_EQ(out.bottom, 160);
  EXPECT_GE(out.left, 70);
  EXPECT_LE(out.right, 85);

  // Bars as a font draws them, from the second line's top to the fourth
  // line's bottom, both lines whole inside them: the columns of the whole
  // stave count both outer lines too, those of its middle half only the bar.
  TMarksPage font({100});
  font.Fill(70, 120, 76, 162);
  font.Fill(84, 120, 90, 162);
  TPageState& drawn = font.Load();
  TRleRect bars{};
  EXPECT_EQ(ClefReaderOf(drawn).LocateStartClef(bars, buffers, drawn.staveTable->staves[0], 0), 10);
  EXPECT_GE(bars.left, 70);
  EXPECT_LE(bars.right, 90);

  // Bars too long for the stave's middle are none.
  TMarksPage tall({100});
  tall.Fill(70, 95, 73, 185);
  tall.Fill(82, 95, 85, 185);
  TPageState& other = tall.Load();
  TRleRect none{};
  EXPECT_EQ(ClefReaderOf(other).LocateStartClef(none, buffers, other.staveTable->staves[0], 0), 0);
}

// The bass and treble scorers take a candidate up to twice the stave's
// height wide, not a column more.
TEST(ClefScorers, ACandidateWiderThanTwiceTheStaveIsNotScored) {
  TMarksPage page({100}, 20, 800);
  // Two strokes through the stave, rising above it as a treble clef does,
  // joined below it into one glyph.
  page.Fill(150, 75, 165, 205);
  page.Fill(190, 75, 205, 205);
  page.Fill(165, 195, 190, 200);
  TPageState& state = page.Load();
  const TStaveRecord& stave = state.staveTable->staves[0];
  TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
  for (int extra : {0, 1}) {
    TRleRect treble{100, 100, static_cast<int16_t>(100 + 160 + extra), 180};
    TRleRect bass = treble;
    const double sG = ClefReaderOf(state).ScoreTrebleClef(treble, buffers.scratch, 1);
    const double sF = ClefReaderOf(state).ScoreBassClef(bass, buffers.scratch, 1, stave);
    if (extra == 0) {
      EXPECT_GT(sG, 0) << "treble at 2t";
      EXPECT_GT(sF, 0) << "bass at 2t";
    } else {
      EXPECT_EQ(sG, 0) << "treble at 2t + 1";
      EXPECT_EQ(sF, 0) << "bass at 2t + 1";
    }
  }
}

}  // namespace

namespace {

struct TThresholdCase {
  int height;     // of the window
  int blockRows;  // ink rows of a block in the window
  bool scored;
};

// A treble clef is one glyph: ink that blank columns part in two (the
// staff lines left out) is refused, however well its outline fits, while
// the same strokes joined below the stave are scored.
TEST(ClefScorers, InkPartedByBlankColumnsIsNoTrebleClef) {
  TMarksPage page({100}, 20, 800);
  for (int x : {150, 450}) {
    page.Fill(x, 75, x + 15, 205);
    page.Fill(x + 30, 75, x + 45, 205);
  }
  page.Fill(465, 195, 480, 200);
  TPageState& state = page.Load();
  TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
  TRleRect apart{130, 100, 215, 180};
  TRleRect joined{430, 100, 515, 180};
  for (int mode : {0, 1}) {
    TRleRect a = apart, j = joined;
    EXPECT_EQ(ClefReaderOf(state).ScoreTrebleClef(a, buffers.scratch, mode), 0) << "apart, mode " << mode;
    EXPECT_GT(ClefReaderOf(state).ScoreTrebleClef(j, buffers.scratch, mode), 0) << "joined, mode " << mode;
  }
}

// The treble finder's peak threshold is (5H + 8) / 16, one more under 30
// rows: a block of exactly the threshold gives no candidate at all.
TEST(ClefFinders, TheTreblePeakThresholdRisesByOneUnderThirtyRows) {
  const TThresholdCase cases[] = {{28, 10, false}, {28, 11, true}, {30, 10, true}, {30, 9, false}};
  for (const TThresholdCase& c : cases) {
    TMarksPage page({});
    page.Fill(100, 300, 110, 300 + c.blockRows);
    TPageState& state = page.Load();
    TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
    TClefSearch search;
    search.window = TRleRect{80, 300, 160, static_cast<int16_t>(300 + c.height)};
    search.leftBounds = search.rightBounds = search.window;
    search.scratch = buffers.scratch;
    search.profile = buffers.profile.data();
    int min = 0, max = 0, mean = 0;
    state.rleImage.GetColumnProfile(search.window, min, max, mean, search.profile);
    search.minimum = min;
    ClefReaderOf(state).FindTrebleClef(search);
    EXPECT_EQ(search.bestScore >= 0, c.scored) << c.height << " " << c.blockRows;
  }
}

// The C finder looks at the middle half of the window only, against the
// same (5H + 8) / 16.
TEST(ClefFinders, NoCCandidateWithoutAColumnAboveTheThreshold) {
  const TThresholdCase cases[] = {{40, 13, false}, {40, 14, true}};
  for (const TThresholdCase& c : cases) {
    TMarksPage page({});
    // A quarter down the window: inside its middle half.
    page.Fill(100, 310, 112, 310 + c.blockRows);
    TPageState& state = page.Load();
    TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
    TClefSearch search;
    search.window = TRleRect{80, 300, 160, static_cast<int16_t>(300 + c.height)};
    search.leftBounds = search.rightBounds = search.window;
    search.scratch = buffers.scratch;
    search.profile = buffers.profile.data();
    ClefReaderOf(state).FindCClef(search);
    EXPECT_EQ(search.bestScore >= 0, c.scored) << c.height << " " << c.blockRows;
  }
}

}  // namespace

namespace {

// A C clef's middle row lies on its staff line. Arms that lean back towards
// the bars as they leave the middle line are what the arm features weigh;
// the line through the notch is no arm, and a trace that took it for one
// lost the arms at once.
TEST(ClefScorers, TheCArmsAreFollowedBeyondTheLineThroughTheNotch) {
  TMarksPage page({100});
  page.Fill(60, 100, 68, 182);  // thick bar
  page.Fill(71, 100, 74, 182);  // thin bar
  for (int k = 0; k <= 34; ++k) {
    const int up = 138 - k, down = 143 + k, x = 100 - k * 24 / 34;
    page.Fill(x, up, x + 6, up + 1);
    page.Fill(x, down, x + 6, down + 1);
  }
  TPageState& state = page.Load();
  TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
  TRleRect candidate{60, 100, 108, 180};
  // Both arms' rules whole: well above the start search's 0.55; the line
  // taken for the arms left them at nothing, and the clef at 0.5.
  EXPECT_GT(ClefReaderOf(state).ScoreCClef(candidate, buffers.scratch), 0.8);
}

// A page of low resolution, enlarged, loses parts of its thin staff lines to
// the threshold: a line with gaps fills less of its row than a whole one, and
// a line that mostly vanished leaves pieces. An arm that reaches the outer
// line took such a row for its own outermost row, the turn of its curl, and
// lost its whole curl (the alto clefs of 150-dpi pages then read as treble or
// bass clefs): a row three quarters full where the stave puts a line is the
// line, and a row whose ink runs on past the reach of an arm is none.
TEST(ClefScorers, CArmsReachingStaffLinesThatLostPiecesKeepTheirCurl) {
  struct TCase {
    const char* name;
    std::function<void(TMarksPage&)> damage;
  };
  const TCase cases[] = {
      {"lines whole", [](TMarksPage&) {}},
      {"top line with a gap every sixth column",
       [](TMarksPage& page) {
         for (int x = 53; x < 550; x += 6) page.Clear(x, 100, x + 1, 102);
       }},
      {"bottom line left as a piece beside the clef",
       [](TMarksPage& page) {
         page.Clear(50, 180, 96, 182);
         page.Clear(200, 180, 550, 182);
       }},
  };
  for (const TCase& c : cases) {
    TMarksPage page({100});
    page.Fill(60, 100, 68, 182);  // thick bar
    page.Fill(71, 100, 74, 182);  // thin bar
    // Arms from the notch out to the rows beside the outer lines.
    for (int k = 0; k <= 36; ++k) {
      const int up = 138 - k, down = 143 + k, x = 100 - k * 24 / 36;
      page.Fill(x, up, x + 6, up + 1);
      page.Fill(x, down, x + 6, down + 1);
    }
    c.damage(page);
    TPageState& state = page.Load();
    TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
    TRleRect candidate{60, 100, 108, 180};
    EXPECT_GT(ClefReaderOf(state).ScoreCClef(candidate, buffers.scratch), 0.8) << c.name;
  }
}

}  // namespace

namespace {

// An alto clef's two bars with its upper arm beside them pass the F body's
// rules, and only the dots are missing: without dots, a candidate that
// begins with two bars through the stave is refused; one bar (a barline
// before the clef) or found dots leave it scored.
TEST(ClefScorers, TwoBarsThroughTheStaveWithoutDotsAreNoBassClef) {
  struct TCase {
    const char* name;
    int bars;
    bool dots;
    bool refused;
  };
  const TCase cases[] = {{"two bars, no dots", 2, false, true},
                         {"one bar, no dots", 1, false, false},
                         {"two bars with dots", 2, true, false}};
  for (const TCase& c : cases) {
    TMarksPage page({100});
    page.Fill(60, 100, 68, 182);
    if (c.bars == 2) page.Fill(71, 100, 74, 182);
    // A body of an F clef's weight in the upper half, narrowing downwards.
    for (int y = 102; y < 160; ++y) {
      const int x0 = 80 + (y - 102) / 3;
      page.Fill(x0, y, std::min(110, x0 + 30 - (y - 102) / 4), y + 1);
    }
    if (c.dots) {
      page.Fill(113, 108, 118, 113);
      page.Fill(113, 127, 118, 132);
    }
    TPageState& state = page.Load();
    TClefBuffers buffers(page.drawn.page.Width(), page.drawn.page.Height());
    TRleRect candidate{60, 100, 111, 180};
    const TStaveRecord& stave = state.staveTable->staves[0];
    const double score = ClefReaderOf(state).ScoreBassClef(candidate, buffers.scratch, 1, stave);
    if (c.refused) {
      EXPECT_EQ(score, 0) << c.name;
    } else {
      EXPECT_GT(score, 0) << c.name;
    }
  }
}

// Engraved C clefs: each arm spreads right from the notch beside an inner
// tip and only then curls back, and the finder's range cuts off the rim of
// the curl. Read by its outer run from the turn outwards, each arm is whole
// for its rules, whether the candidate holds the rim or ends a few columns
// short of it; a probe led from the notch followed the tip and left the
// clef at 0.58.
TEST(ClefScorers, EngravedCArmsAreReadFromWhereTheirCurlTurnsBack) {
  int scored = 0;
  for (unsigned seed : {1u, 2u}) {
    const CTruthPage truth(300, seed, 6, 630, ETruthContent::kClefs);
    const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage&) {
      TClefBuffers buffers(state.bitmap.width, state.bitmap.height);
      const CClefReader reader = ClefReaderOf(state);
      for (const TTruthSymbol& s : truth.Symbols()) {
        if (s.kind != ETruthKind::kClef || s.second != 0 || s.code < 3 || s.code > 5) continue;
        const TTruthStave& stave = truth.Staves()[static_cast<size_t>(s.stave)];
        for (int cut : {0, 4}) {
          TRleRect candidate{static_cast<int16_t>(s.box.left), static_cast<int16_t>(stave.top),
                             static_cast<int16_t>(s.box.right + 1 - cut),
                             static_cast<int16_t>(stave.top + 4 * stave.spacing)};
          EXPECT_GT(reader.ScoreCClef(candidate, buffers.scratch), 0.85) << "kind " << s.code << " cut " << cut;
          ++scored;
        }
      }
    });
  }
  EXPECT_GE(scored, 8);
}

}  // namespace
