// The symbol columns of a measure on a small drawn stave: what counts as a
// column group, what an accounted-for rectangle hides, and the list limit.

#include "recognition/systems/MeasureColumns.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/systems/MeasureSpan.h"

namespace {

constexpr int kTop = 100;
constexpr int kColumnSpacing = 20;

TRleRect Box(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

std::vector<std::vector<int>> MeasureEntries(const TRunList& list) {
  std::vector<std::vector<int>> entries;
  for (int at = list.First(); at < list.End(); at += 4) {
    const int16_t* e = list.Entry(at);
    entries.push_back({e[0], e[1], e[2], e[3]});
  }
  return entries;
}

// One stave of five lines two pixels thick (lines 100 to 181), a measure
// from x 60 to 740: the first band the stave with a spacing above and
// below, the second the strip above it, the third the strip below.
struct TColumnPage {
  TColumnPage() {
    for (int l = 0; l < 5; ++l) drawn.page.FillRect(40, kTop + l * kColumnSpacing, 760, kTop + l * kColumnSpacing + 2);
  }
  void Fill(int left, int top, int right, int bottom) { drawn.page.FillRect(left, top, right, bottom); }
  int Run() {
    TStaveTable table{};
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(kTop, 5, kColumnSpacing, 40, 760);
    table.staves[0].lineWeight = 10;
    TStaveTable& loaded = drawn.Load(table);
    TStaveContext context;
    context.staves.current = &loaded.staves[0];
    TMeasureSpan span;
    span.rect = Box(60, 80, 740, 202);
    span.bands[0] = span.rect;
    span.bands[1] = Box(60, 30, 740, 80);
    span.bands[2] = Box(60, 202, 740, 260);
    return CMeasureColumns(drawn.pageRun.State()).FindMeasureSymbolColumns(context, *buffers, span);
  }

  SystemPage drawn{800, 400};
  std::unique_ptr<TMeasureColumnBuffers> buffers = std::make_unique<TMeasureColumnBuffers>(800);
};

TEST(MeasureColumns, StaffLinesAloneGiveNoColumnGroup) {
  TColumnPage page;
  ASSERT_EQ(page.Run(), 1);
  for (const TRunList& band : page.buffers->bands) EXPECT_TRUE(MeasureEntries(band).empty());
  EXPECT_TRUE(MeasureEntries(page.buffers->merged).empty());
}

TEST(MeasureColumns, AStemBecomesOneGroupCentredOnItsInk) {
  TColumnPage page;
  page.Fill(300, 90, 303, 170);
  ASSERT_EQ(page.Run(), 1);
  // Widened by half a unit on the left and a unit on the right (unit 4).
  ASSERT_EQ(MeasureEntries(page.buffers->merged).size(), 1u);
  const std::vector<int> group = MeasureEntries(page.buffers->merged)[0];
  EXPECT_EQ(group[0], 298);
  EXPECT_EQ(group[1], 7);
  // The stem's rows 90 to 169; the bottom line lies ten empty rows below.
  EXPECT_EQ(group[3], 130);
  // The band's own entry: the stem's 80 rows and the bottom line's two, and
  // the band's middle row.
  EXPECT_EQ(MeasureEntries(page.buffers->bands[0]), (std::vector<std::vector<int>>{{300, 3, 82, 141}}));
}

TEST(MeasureColumns, InkInsideAnExcludedRectangleWidenedByASpacingFormsNoGroup) {
  struct TCase {
    const char* what;
    int list;
    TRleRect excluded;
    size_t groups;
  };
  const TCase cases[] = {
      {"rectangle over the stem", 0, Box(295, 80, 310, 202), 0},
      {"rectangle a spacing right of the stem", 0, Box(318, 80, 340, 202), 0},
      {"rectangle beyond a spacing", 0, Box(330, 80, 350, 202), 1},
      {"rectangle in the third band's list only", 1, Box(295, 80, 310, 202), 1},
  };
  for (const TCase& c : cases) {
    TColumnPage page;
    page.Fill(300, 90, 303, 170);
    page.buffers->Exclude(c.list, c.excluded);
    ASSERT_EQ(page.Run(), 1) << c.what;
    EXPECT_EQ(MeasureEntries(page.buffers->merged).size(), c.groups) << c.what;
  }
}

// The threshold rests on the band's own mean: a dense excluded block does
// not raise it so far that a stem elsewhere is missed.
TEST(MeasureColumns, AnExcludedBlockDoesNotHideAStemElsewhere) {
  TColumnPage page;
  page.Fill(500, 82, 540, 200);
  page.Fill(300, 90, 303, 170);
  page.buffers->Exclude(0, Box(500, 82, 540, 200));
  ASSERT_EQ(page.Run(), 1);
  const auto groups = MeasureEntries(page.buffers->merged);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0][0], 298);
}

TEST(MeasureColumns, AnEmptyFirstBandEndsAtOnce) {
  TColumnPage page;
  TStaveTable table{};
  table.count = 1;
  table.staves[0] = fixtures::MakeStave(kTop, 5, kColumnSpacing, 40, 760);
  TStaveTable& loaded = page.drawn.Load(table);
  TStaveContext context;
  context.staves.current = &loaded.staves[0];
  TMeasureSpan span;
  span.bands[0] = Box(900, 80, 950, 202);  // right of the page
  EXPECT_EQ(CMeasureColumns(page.drawn.pageRun.State()).FindMeasureSymbolColumns(context, *page.buffers, span),
            0);
}

TEST(MeasureColumns, ABandListStopsGrowingAtAThousandWords) {
  // 400 one-column runs, far more than the list holds.
  std::vector<uint16_t> profile(800, 0);
  for (size_t c = 0; c < profile.size(); c += 2) profile[c] = 9;
  TRunList list;
  CollectColumnGroups(5, Box(0, 0, 800, 20), profile.data(), list);
  EXPECT_EQ(list.End(), 1000);
  EXPECT_EQ(list.EntryCount(), 249);
  // A later measure appends nothing to a full list.
  CollectColumnGroups(5, Box(0, 0, 800, 20), profile.data(), list);
  EXPECT_EQ(list.End(), 1000);
  EXPECT_EQ(list.First(), 1000);
}

}  // namespace
