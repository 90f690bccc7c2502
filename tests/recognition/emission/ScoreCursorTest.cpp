/*
 * Drives a page builder with tables of made-up staves and checks the systems, measures, barlines,
 * margins and note heads that it puts into a score. A test takes a builder from a Pages fixture,
 * hands it page setup and staves, and then finishes the page. Checks on splitting, slots and raw
 * distances run between those last two steps, because finishing derives the margins and changes
 * the stored distances. Expected values are given in image pixels or, converted by Layout, in the
 * score's layout units. The builders of one fixture share a document and its results, which the
 * last test uses to run several of them in parallel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "notation/BarlineChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "score/layout/PageLayout.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

using namespace fixtures;

namespace {

constexpr int32_t kDpi = 300;

// Converts pixels to layout units at 9144 units per 300 pixels, cutting the fraction off towards
// zero: 20 pixels give 609, not 609.6. Because of the cut, the difference of two converted values
// can be one unit off the converted difference, so expectations must convert in the same order as
// the builder.
int32_t Layout(int32_t pixels) { return pixels * 9144 / kDpi; }

// Page builders of one document, each with its part, on letter pages at 300 dpi.
struct Pages {
  Pages() {
    // The score has to be set first, since the results are constructed with the pointer that
    // GetScore returns.
    doc.SetScore(std::make_unique<CScore>());
    results = std::make_unique<CRecogResults>(doc.GetScore(), 0);
  }

  // The pointer comes from the results, so tests use it only while the fixture lives and don't
  // delete it.
  CScoreCursor* NewBuilder() {
    CScoreCursor* builder = results->NewPage();
    builder->NewPart();
    return builder;
  }

  // One page of the stave table on the builder, not yet finished.
  static void SetUp(CScoreCursor& builder, const TStaveTable& staves) {
    TPageSetup setup;
    setup.Width = Layout(2550);
    setup.Height = Layout(3300);
    builder.SetUpPage(nullptr, 1, setup, kDpi);
    builder.TakeStaves(staves);
  }

  // Takes one stave count per system, so {2, 3, 3} means eight staves in three systems, and runs
  // the whole sequence up to FinishPage. Tests that look at the builder before the page is
  // finished call SetUp themselves. The same builder is returned so that calls can be nested.
  static CScoreCursor* Page(CScoreCursor* builder, std::initializer_list<int> systems) {
    TStaveTable staves{};
    FillSystems(staves, systems);
    SetUp(*builder, staves);
    builder->FinishPage();
    return builder;
  }

  // Declared before the results so that it is destroyed after them; they were given a pointer to
  // its score.
  CVarentolio4Doc doc;
  std::unique_ptr<CRecogResults> results;
};

// Counts the visible measures of each system. The number of measures alone would not do, as a
// system with fewer staves than the grid holds hidden measures for the unused ones.
std::vector<int32_t> InUseCounts(const CSystemManager& grid) {
  std::vector<int32_t> counts;
  for (int32_t i = 0; i < grid.GetSystemCount(); ++i) {
    const CSystem* system = grid.GetSystem(i);
    int32_t n = 0;
    for (int32_t k = 0; k < system->GetMeasureCount(); ++k) n += system->GetMeasure(k)->IsVisible() ? 1 : 0;
    counts.push_back(n);
  }
  return counts;
}

}  // namespace

TEST(ScoreCursor, SystemsOfAPageAndTheirStatistics) {
  Pages pages;
  CScoreCursor* builder = Pages::Page(pages.NewBuilder(), {2, 3, 3});
  EXPECT_EQ(builder->GetSystemCountFound(), 3);
  EXPECT_EQ(builder->GetLargestStaves(), 3);
  // Counts how many systems have the largest size: two of the three have 3 staves, and one has the
  // smallest size of 2.
  EXPECT_EQ(builder->GetLargestCount(), 2);
  EXPECT_EQ(builder->GetLargestPage(), 1);
  EXPECT_EQ(builder->GetSmallestStaves(), 2);
  EXPECT_EQ(builder->GetSmallestCount(), 1);
  EXPECT_EQ(builder->GetSmallestPage(), 1);
  EXPECT_EQ(builder->GetPagesFinished(), 1);

  const CSystemManager& grid = *builder->GetPart()->GetGrid();
  EXPECT_EQ(grid.CountRegularStaves(), 3);
  // Without part linking the smaller system takes the lower staves.
  EXPECT_EQ(InUseCounts(grid), (std::vector<int32_t>{2, 3, 3}));
  // The two-stave system fills measures 1 and 2 of three, which leaves measure 0 hidden.
  EXPECT_FALSE(grid.GetSystem(0)->GetMeasure(0)->IsVisible());
  // Staves 0 and 1 belong to the first system, so this is stave 4 of the table. Its rectangle is
  // 80 pixels high, four gaps of 20 between five lines.
  const CMeasure* measure = grid.GetSystem(1)->GetMeasure(2);
  EXPECT_EQ(measure->GetPageImageRect().left, 100);
  EXPECT_EQ(measure->GetPageImageRect().right, 1000);
  EXPECT_EQ(measure->GetPageImageRect().top, 1000);
  EXPECT_EQ(measure->GetPageImageRect().bottom, 1080);
  // Page indices in image rectangles count from 0, while the page numbers in the statistics count
  // from 1.
  EXPECT_EQ(measure->GetPageImageRect().pageIndex, 0);
  EXPECT_EQ(measure->GetParam(CMeasure::kParamLineDistance), Layout(20));
  EXPECT_EQ(grid.GetSystem(1)->GetWidth(), Layout(900));
  EXPECT_EQ(builder->GetPart()->GetLayout().Setups.back().Name, "Recognized page 1");
  // The part is laid out on the page it was measured on.
  EXPECT_EQ(builder->GetPart()->GetLayout().Mode, kLayoutFromRecognition);

  // Two such pages: the summary counts the pages in order.
  Pages::Page(pages.NewBuilder(), {2, 3, 3});
  TRecogSummary summary;
  pages.results->CollectStatistics(summary);
  EXPECT_EQ(summary.systems, 6);
  EXPECT_EQ(summary.pages, 2);
  EXPECT_EQ(summary.largestStaves, 3);
  // Both pages have systems of 3 staves, so their counts add up, 2 + 2, while the page reported is
  // the first one to reach that size.
  EXPECT_EQ(summary.largestCount, 4);
  EXPECT_EQ(summary.largestPage, 1);
  EXPECT_EQ(summary.smallestStaves, 2);
  EXPECT_EQ(summary.smallestCount, 2);
  EXPECT_EQ(summary.smallestPage, 1);
}

TEST(ScoreCursor, TheFirstGroupReusesThePartsOnlySystem) {
  Pages pages;
  CScoreCursor* builder = pages.NewBuilder();
  // Fetched before the staves are taken, so that the check below compares identity and would
  // notice a replaced system.
  const CSystem* only = builder->GetPart()->GetGrid()->GetSystem(0);
  Pages::Page(builder, {1});
  EXPECT_EQ(builder->GetPart()->GetGrid()->GetSystemCount(), 1);
  ASSERT_EQ(builder->GetPageSystems().size(), 1u);
  EXPECT_EQ(builder->GetPageSystems()[0], only);
}

TEST(ScoreCursor, ABarlineNearAnEndSplitsNothingAndOneFurtherInSplitsTheSystem) {
  Pages pages;
  CScoreCursor* builder = pages.NewBuilder();
  TStaveTable staves{};
  FillSystems(staves, {2});
  Pages::SetUp(*builder, staves);
  CSystemManager& grid = *builder->GetPart()->GetGrid();
  CSystem* system = grid.GetSystem(0);
  builder->SelectStave(1, 0);
  // Half the first stave's height is 40 pixels; x counts from the staves'
  // left end at 100.
  EXPECT_EQ(builder->SplitAtBarline(1, 30, -1), system->GetLeftBarline());
  // The staves are 900 pixels wide, so 870 lies 30 from the right end, within the limit of 40, and
  // the existing barline comes back.
  EXPECT_EQ(builder->SplitAtBarline(1, 870, -1), system->GetRightBarline());
  EXPECT_EQ(grid.GetSystemCount(), 1);

  // Kept from before the split, because afterwards the first system ends at the new barline and
  // the old right one belongs to the second system.
  CBarlineChunk* right = system->GetRightBarline();
  CBarlineChunk* split = builder->SplitAtBarline(1, 300, -1);
  ASSERT_EQ(grid.GetSystemCount(), 2);
  CSystem* second = grid.GetSystem(1);
  EXPECT_EQ(split, second->GetLeftBarline());
  EXPECT_EQ(split, system->GetRightBarline());
  EXPECT_EQ(second->GetRightBarline(), right);
  EXPECT_EQ(system->GetWidth(), Layout(300));
  // The second width is what remains of the whole, 27432 - 9144 = 18288, so the two parts add up
  // to the old width without a rounding gap.
  EXPECT_EQ(second->GetWidth(), Layout(900) - Layout(300));
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(system->GetMeasure(k)->GetPageImageRect().right, 400);
    EXPECT_EQ(second->GetMeasure(k)->GetPageImageRect().left, 400);
    EXPECT_EQ(second->GetMeasure(k)->GetPageImageRect().right, 1000);
    EXPECT_TRUE(second->GetMeasure(k)->IsVisible());
    EXPECT_EQ(second->GetMeasure(k)->GetParam(CMeasure::kParamLineDistance), Layout(20));
  }
  // The measure of the second stave at x 700 is the split one's.
  int32_t inside = 0;
  ASSERT_TRUE(builder->SelectStave(1, 1));
  // Unlike SplitAtBarline, this takes x from the page's left edge and in layout units. The offset
  // is 21336 - 3048 for the staves' start - 9144 for the first system = 9144, or 300 pixels into
  // the second one.
  EXPECT_EQ(builder->FindChunkAtX(1, Layout(700), inside), second->GetMeasure(1));
  EXPECT_EQ(inside, Layout(700) - Layout(100) - system->GetWidth());
  // A minimum keeps the last short stretch of the page.
  EXPECT_EQ(builder->SplitAtBarline(1, 800, 120), second->GetRightBarline());
  EXPECT_EQ(grid.GetSystemCount(), 2);
  builder->FinishPage();
}

TEST(ScoreCursor, StavesOfFewLinesReachAsFarAsFiveLines) {
  Pages pages;
  CScoreCursor* builder = pages.NewBuilder();
  TStaveTable staves{};
  staves.count = 3;
  staves.staves[0] = MakeStave(200, 2, 20);
  staves.staves[1] = MakeStave(600, 1, 20);
  staves.staves[2] = MakeStave(1000, 5, 20);
  Pages::SetUp(*builder, staves);
  struct Expected {
    int top, bottom, lines;
  };
  const Expected expected[] = {{200 - 30, 220 + 30, 3}, {600 - 40, 600 + 40, 1}, {1000, 1080, 5}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(builder->SelectStave(0, i));
    const TStaveEntry* entry = builder->GetStaff(0);
    EXPECT_EQ(entry->top, expected[i].top) << i;
    EXPECT_EQ(entry->bottom, expected[i].bottom) << i;
    EXPECT_EQ(entry->staveIndex, i);
    // Two lines are kept as three with the middle one hidden.
    EXPECT_EQ(builder->GetSlotMeasure(0)->GetLineCount(), expected[i].lines) << i;
  }
  // Slot 0 still stands on the five-line stave that the loop selected last.
  EXPECT_EQ(builder->GetSlotMeasure(0)->GetParam(CMeasure::kParamLineDistance), Layout(20));
  builder->FinishPage();
}

TEST(ScoreCursor, ConnectionBitsComeFromLinksAndJoins) {
  struct Case {
    int32_t links, bracket, brace;
    uint32_t bits;
  };
  // A staff starts with bits 7.
  const Case cases[] = {
      {0, 0, 0, 0x7},       {4, 0, 0, 0x3},         {8, 0, 0, 0x5},           {12, 0, 0, 0x1},
      {0, 4, 0, 0x37},      {0, 8, 0, 0x57},        {0, 12, 0, 0x17},         {0, 0, 4, 0x307},
      {0, 0, 8, 0x507},     {4, 12, 12, 0x113},
  };
  // A link value of 4 clears bit 0x4, 8 clears 0x2 and 12 clears both. A nonzero bracket word sets
  // 0x10, with 0x20 added for 4 or 0x40 for 8, but neither for 12. The brace word does the same
  // four bits higher. So {4, 12, 12} gives 0x3 + 0x10 + 0x100 = 0x113. A fresh fixture for each
  // case keeps bits from carrying over.
  for (const Case& c : cases) {
    Pages pages;
    CScoreCursor* builder = pages.NewBuilder();
    TStaveTable staves{};
    FillSystems(staves, {1});
    staves.staves[0].linkFlags = c.links;
    staves.staves[0].bracketWords[0] = c.bracket;
    staves.staves[0].bracketWords[2] = c.brace;
    Pages::SetUp(*builder, staves);
    EXPECT_EQ(builder->GetPart()->GetGrid()->GetStaff(0)->GetBracketFlags(), c.bits)
        << c.links << " " << c.bracket << " " << c.brace;
    builder->FinishPage();
  }
}

TEST(ScoreCursor, MarginsComeFromTheSpaceAroundTheSystems) {
  struct Case {
    int y;
    int32_t top, bottom;
  };
  // A stave far from both edges leaves the most; one beyond the bottom edge
  // leaves no bottom margin; one at the top edge no top margin.
  for (const Case& c : {Case{1500, 6858, 6858}, Case{3280, 6858, 0}, Case{0, 0, 6858}}) {
    Pages pages;
    CScoreCursor* builder = pages.NewBuilder();
    TStaveTable staves{};
    FillSystems(staves, {1}, c.y);
    // Moves the left end away from the usual 100, so that the left margin is seen to follow the
    // stave.
    staves.staves[0].samples[0].x = 160;
    Pages::SetUp(*builder, staves);
    const CMeasure* measure = builder->GetPart()->GetGrid()->GetSystem(0)->GetMeasure(0);
    // Read before FinishPage, which takes the margins out of these distances. For y 3280 the stave
    // ends at 3360, below the page, so the distance below is negative, the bottom margin is 0 and
    // the distance stays as it was.
    const int32_t above = measure->GetParam(CMeasure::kParamTopDistance);
    const int32_t below = measure->GetParam(CMeasure::kParamBottomDistance);
    EXPECT_EQ(above, Layout(c.y));
    EXPECT_EQ(below, Layout(3300) - Layout(c.y + 80));
    builder->FinishPage();
    const TPageSetup& setup = builder->GetPageSetup();
    EXPECT_EQ(setup.TopMargin, c.top) << c.y;
    EXPECT_EQ(setup.BottomMargin, c.bottom) << c.y;
    EXPECT_EQ(measure->GetParam(CMeasure::kParamTopDistance), above - c.top);
    EXPECT_EQ(measure->GetParam(CMeasure::kParamBottomDistance), below - c.bottom);
    const CSystem* system = builder->GetPageSystems()[0];
    EXPECT_EQ(setup.LeftMargin, Layout(160));
    EXPECT_EQ(system->GetParam(kSystemLeftIndent), 0);
    EXPECT_EQ(system->GetParam(kSystemNameOffset), 2286 - Layout(160));
    EXPECT_EQ(system->GetParam(kSystemRightIndent), 0);
  }
}

TEST(ScoreCursor, StavesTogetherShareTheGapBetweenThem) {
  Pages pages;
  CScoreCursor* builder = pages.NewBuilder();
  TStaveTable staves{};
  FillSystems(staves, {2});
  // The second stave reaches 10 pixels into the first.
  staves.staves[1] = MakeStave(270);
  Pages::SetUp(*builder, staves);
  const CSystem* system = builder->GetPageSystems()[0];
  const CMeasure* upper = system->GetMeasure(0);
  const CMeasure* lower = system->GetMeasure(1);
  // The overlap is converted from the pixel difference, -10, which gives -304; converting both
  // edges first would give -305. It is stored on the lower staff, and the distances facing each
  // other become 0.
  EXPECT_EQ(lower->GetStaff()->GetOverlap(), Layout(270 - 280));
  EXPECT_EQ(upper->GetStaff()->GetOverlap(), 0);
  EXPECT_EQ(upper->GetParam(CMeasure::kParamBottomDistance), 0);
  EXPECT_EQ(lower->GetParam(CMeasure::kParamTopDistance), 0);
  builder->FinishPage();
}

TEST(ScoreCursor, SlotsWalkTheGroupsAndStaves) {
  Pages pages;
  CScoreCursor* builder = pages.NewBuilder();
  TStaveTable staves{};
  FillSystems(staves, {2, 3, 3});
  Pages::SetUp(*builder, staves);
  EXPECT_EQ(builder->GetSystemCount(), 3);
  // The systems hold staves 0 to 1, 2 to 4 and 5 to 7, so stave 4 is the third one of system 1.
  EXPECT_TRUE(builder->SelectStave(2, 4));
  EXPECT_EQ(builder->GetSlotSystem(2), 1);
  EXPECT_EQ(builder->GetSlotStave(2), 2);
  EXPECT_EQ(builder->GetStaff(2)->staveIndex, 4);
  EXPECT_EQ(builder->GetStaveGroupSize(2), 3);
  // Stepping past the last stave fails and leaves the slot without a stave, but its system
  // remains, so an index can be set again below.
  EXPECT_FALSE(builder->SetStaff(2, CScoreCursor::kNext));
  EXPECT_EQ(builder->GetSlotStave(2), -1);
  EXPECT_TRUE(builder->SetStaff(2, 0));
  EXPECT_FALSE(builder->SetStaff(2, CScoreCursor::kPrevious));
  builder->CopySlot(2, 0);
  EXPECT_EQ(builder->GetSlotSystem(0), 1);
  EXPECT_TRUE(builder->SetSystem(0, CScoreCursor::kNext));
  EXPECT_FALSE(builder->SetSystem(0, CScoreCursor::kNext));
  EXPECT_EQ(builder->GetSlotSystem(0), -1);
  // The table has eight staves, so 7 is the last valid index.
  EXPECT_FALSE(builder->SelectStave(1, 8));
  EXPECT_EQ(builder->CountRegularStaves(), 3);
  EXPECT_EQ(builder->ResetSlotStave(2), 2);
  EXPECT_EQ(builder->GetSlotStave(2), -1);
  builder->FinishPage();
}

TEST(ScoreCursor, NoteHeadsTakeAccidentalDirectionAndPageImage) {
  Pages pages;
  CScoreCursor* builder = Pages::Page(pages.NewBuilder(), {1});
  CStemChunk chord(1, 4, 0);
  builder->SetCurrentChord(&chord);
  struct Case {
    int32_t accidental, direction, kept, flag;
  };
  // An accidental of 1 or 4 alone is dropped, yet 4 survives next to a higher value, as in 132 and
  // 12. Only the sign of the direction matters: zero, positive and negative each have their own
  // flag. The flags lie above the position's bits, so 12 with direction 5 gives 32652 + 65536 =
  // 98188.
  const Case cases[] = {{1, 0, 0, 0x80000},      {8, 5, 8, 0x10000},      {32, -1, 32, 0x200000},
                        {48, 0, 48, 0x80000},    {128, 1, 128, 0x10000},  {192, -9, 192, 0x200000},
                        {132, 1, 132, 0x10000},  {12, -1, 12, 0x200000},  {4, 0, 0, 0x80000}};
  for (const Case& c : cases) {
    CNoteChunk* note = builder->NewNoteChunk(12, c.accidental, c.direction, RECT{10, 20, 30, 40});
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetAccidental(), c.kept) << c.accidental;
    EXPECT_EQ(note->GetPosition(), (12 + 32640) | c.flag) << c.accidental;
    EXPECT_EQ(note->GetStem(), &chord);
    EXPECT_EQ(note->GetImageRect().pageIndex, builder->GetPageIndex());
    EXPECT_EQ(note->GetImageRect().right, 30);
    EXPECT_EQ(note->GetImageRect().bottom, 40);
  }
  // The chord is a local object, so the builder must not keep pointing to it; without a current
  // chord no note is made.
  builder->SetCurrentChord(nullptr);
  EXPECT_EQ(builder->NewNoteChunk(12, 8, 0, RECT{}), nullptr);
}

TEST(ScoreCursor, GuitarChordsLeaveNoTraceAndCentredRectangles) {
  Pages pages;
  CScoreCursor* builder = Pages::Page(pages.NewBuilder(), {1});
  CScoreObjectList before;
  pages.results->GetPage(0)->GetPageScore()->Collect(before);
  EXPECT_EQ(builder->StoreNothing(1, 2, 3, 4, 5), 0);
  CScoreObjectList after;
  pages.results->GetPage(0)->GetPageScore()->Collect(after);
  EXPECT_EQ(after, before);

  TLocRect rect;
  // Half the size is rounded down before it is subtracted: 100 - 5 / 2 = 98 and 50 - 7 / 2 = 47.
  EXPECT_EQ(MakeCentredLocRect(rect, 100, 50, 5, 7), (TLocRect{98, 47, 5, 7}));
  EXPECT_EQ(MakeCentredLocRect(rect, 100, 50, 4, 2), (TLocRect{98, 49, 4, 2}));
}

TEST(ScoreCursor, BuildersOfOneDocumentNeverShareAnId) {
  Pages pages;
  std::vector<CScoreCursor*> builders;
  // All builders are made on this thread before any other starts, so only the filling and
  // finishing of pages runs in parallel.
  for (int i = 0; i < 4; ++i) builders.push_back(pages.NewBuilder());
  std::vector<std::thread> threads;
  // The pointer is captured by value, because the loop variable changes while the threads are
  // running.
  for (CScoreCursor* builder : builders) threads.emplace_back([builder] { Pages::Page(builder, {2, 3, 3}); });
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> ids;
  size_t objects = 0;
  for (CScoreCursor* builder : builders) {
    CScoreObjectList list;
    builder->GetPageScore()->Collect(list);
    for (CScoreObject* object : list) ids.insert(object->GetId());
    objects += list.size();
  }
  // Guards the next check, which would also hold for empty lists.
  EXPECT_GT(objects, 40u);
  // A set drops duplicates, so an id given out twice, within a page or across pages, would make it
  // smaller than the object count.
  EXPECT_EQ(ids.size(), objects);
  // Each builder records into its own transaction, which the document's
  // history never sees.
  EXPECT_NE(&builders[0]->GetTransaction(), &builders[1]->GetTransaction());
  EXPECT_FALSE(builders[0]->GetTransaction().HasHistory());
  EXPECT_EQ(pages.doc.GetUndoHistory().GetUndoCount(), 0u);
}
