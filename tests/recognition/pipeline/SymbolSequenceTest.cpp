// The symbol sequence of a page as a whole: what it does without staves,
// when cancelled, with ossia staves inserted after barline detection, and
// the measure columns its division finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "images/ImageFixtures.h"
#include "images/library/ImageRec.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/PageStages.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/pipeline/TwoStavePage.h"
#include "recognition/pipeline/WorkerRig.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/MeasureColumns.h"
#include "recognition/systems/MeasureDivider.h"
#include "recognition/systems/MeasureSpan.h"
#include "recognition/systems/MeasureTable.h"
#include "score/model/Score.h"

using namespace fixtures;

namespace {

// Counts the message boxes a worker asks for.
class CCountingRequests : public IWorkerRequests {
 public:
  int WorkerMessageBox(const std::string&, const std::string&) override { return ++boxes, 1; }
  void SetBusy(bool) override {}
  int boxes = 0;
};

// The worker rig with a page open for the symbol steps called alone, the
// seams of a case put back as it ends.
struct SequenceRig : WorkerRig {
  ~SequenceRig() {
    SetStaveDetection({});
    SetSymbolSequence({});
  }
  CPageRun pageRun{Recogniser()};
};

TEST(SymbolSequence, APageWithoutStavesGivesZeroWithoutAMessage) {
  CCountingRequests requests;
  IWorkerRequests* before = SetWorkerRequests(&requests);
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  TStaveTable staves{};
  TBarlineTable blocks(4);
  TRecogJob job{};
  EXPECT_EQ(recogniser.RecognizeSymbols(pageRun.State(), staves, blocks, job, nullptr), 0);
  EXPECT_EQ(requests.boxes, 0);
  SetWorkerRequests(before);
}

TEST(SymbolSequence, ACancelAsTheMeasuresBeginEndsThePageBeforeThemAndTheStaveSteps) {
  SystemPage drawn(1200, 600);
  TStaveTable given{};
  FillSystems(given, {2});
  TStaveTable& staves = drawn.Load(given);
  CProgressTask task(nullptr, nullptr, 0);
  bool staveScans = false;
  SetSymbolStepSeam([&task, &staveScans](std::string_view step, TPageState&) {
    if (step == "measures") task.Cancel();
    staveScans = staveScans || step == "stave scans";
  });
  TBarlineTable blocks(1);
  TRecogJob job{};
  EXPECT_EQ(drawn.recogniser.RecognizeSymbols(drawn.pageRun.State(), staves, blocks, job, &task), 0);
  SetSymbolStepSeam({});
  EXPECT_FALSE(staveScans);
  // The division never ran: the stage before it was the last one timed.
  const std::vector<std::string> names = PageStageNames();
  const auto measures = std::find(names.begin(), names.end(), "measures");
  ASSERT_TRUE(measures != names.end() && measures != names.begin());
  ASSERT_FALSE(drawn.recogniser.GetStageTimes().empty());
  EXPECT_EQ(drawn.recogniser.GetStageTimes().back().name, *(measures - 1));
  EXPECT_EQ(task.GetStageDepth(), 0U);
}

TEST(SymbolSequence, ACancelledSequenceGivesZeroAndEmitsNothing) {
  SequenceRig rig;
  TStaveTable staves{};
  FillSystems(staves, {1});
  TBarlineTable blocks(1);
  blocks[0].Add(550, 200, 553, 280, 1);
  // Something a step found that only the emission would carry on.
  rig.pageRun.State().locPage->rests.AddRest(0, RECT{300, 210, 320, 250}, 4, 0);
  bool inspected = false;
  SetSymbolSequence([&inspected](TPageState&, TRecogJob&) { return inspected = true, 1; });
  CProgressTask task(nullptr, nullptr, 0);
  task.Cancel();
  EXPECT_EQ(rig.Recogniser().RecognizeSymbols(rig.pageRun.State(), staves, blocks, rig.job, &task), 0);
  EXPECT_FALSE(inspected);
  EXPECT_EQ(rig.pageRun.State().locPage->rests.GetCount(), 0);
  EXPECT_EQ(task.GetStageDepth(), 0U);
}

TEST(SymbolSequence, AnOssiaStaveUsesTheBarlineBlockOfTheStaveItBelongsTo) {
  IPropertiesOwner app;
  app.CreateSettingsSet(false);
  app.DeclareBool(529, false, true);
  IPropertiesOwner* before = SetAppSettings(&app);
  SequenceRig rig;
  DrawTwoStavesOfOneSystem(rig.page.get());
  SetOssiaCheck([](const TMeasureSpan&, int32_t stave, TStaveRecord& ossia) {
    if (stave != 1) return false;
    ossia = MakeStave(330, 5, 10, 300, 500);
    return true;
  });
  std::vector<const TBarlineRow*> seen;
  const TBarlineRow* second = nullptr;
  SetSymbolSequence([&](TPageState& page, TRecogJob&) {
    for (int n = 0; n < 4; ++n) seen.push_back(page.GetBarlineBlockOf(n));
    second = &page.staveBarlines[1];
    return 1;
  });
  EXPECT_EQ(rig.Recogniser().RecognizePage(rig.job, nullptr), EPageResult::kRecognised);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], second - 1);
  // The ossia (stave 1) stands before stave 2 and shares its block.
  EXPECT_EQ(seen[1], second);
  EXPECT_EQ(seen[2], second);
  // No stave 3: the page has three.
  EXPECT_EQ(seen[3], nullptr);
  SetOssiaCheck({});
  SetAppSettings(before);
}

TEST(SymbolSequence, DividingAStaveFindsTheSymbolColumnsOfItsMeasures) {
  SystemPage drawn(1200, 400);
  for (int l = 0; l < 5; ++l) drawn.page.FillRect(100, 100 + 20 * l, 1000, 102 + 20 * l);
  // Barlines at 550 and 900; two stems in each measure, of which the later
  // lies beyond two stave heights (160) of the measure's start and is not
  // looked at.
  for (int x : {550, 900}) drawn.page.FillRect(x, 100, x + 3, 182);
  for (int x : {200, 300, 650, 750}) drawn.page.FillRect(x, 90, x + 3, 170);
  TStaveTable given{};
  given.count = 1;
  given.staves[0] = MakeStave(100, 5, 20, 100, 1000);
  given.staves[0].lineWeight = 2;
  TStaveTable& staves = drawn.Load(given);
  TBarlineTable blocks(1);
  blocks[0].Add(550, 100, 553, 182, 1);
  blocks[0].Add(900, 100, 903, 182, 1);
  const std::vector<TStaveBlock> map = MapStaveBlocks(staves, 1);
  std::vector<TMeasureSlot> measures = MakeMeasureTable(LargestBarlineCount(blocks, map));
  auto columns = std::make_unique<TMeasureColumnBuffers>(1200);
  ASSERT_TRUE(CMeasureDivider(drawn.pageRun.State()).DivideMeasures(staves, blocks, measures, map, *columns));
  std::vector<int> starts;
  for (int at = 4; at < columns->merged.End(); at += 4) starts.push_back(columns->merged.Entry(at)[0]);
  // Widened by half a unit on the left (unit 4).
  EXPECT_EQ(starts, (std::vector<int>{198, 648}));
}

}  // namespace

namespace {

TRleRect Rows(int top, int bottom) {
  TRleRect r;
  r.Set(104, top, 550, bottom);
  return r;
}

}  // namespace

// The bands of a measure: the stave widened by a spacing, then the strips
// above and below it, a stave height each, which stop halfway to a listed
// stave that shares the measure's columns and at the page's edges.
TEST(SymbolSequence, AMeasuresBandsAreItsStaveAndTheStripsAboveAndBelowIt) {
  struct Case {
    const char* name;
    int top;                  // of the stave measured; spacing 20
    std::vector<TStaveRecord> listed;
    TRleRect bands[3];
  };
  const Case cases[] = {
      {"alone", 300, {}, {Rows(280, 401), Rows(200, 280), Rows(401, 481)}},
      {"at the page's top", 30, {}, {Rows(10, 131), Rows(0, 10), Rows(131, 211)}},
      {"at the page's bottom", 700, {}, {Rows(680, 800), Rows(600, 680), Rows(800, 800)}},
      {"between two staves", 300, {MakeStave(100), MakeStave(300), MakeStave(520)},
       {Rows(280, 401), Rows(240, 280), Rows(401, 450)}},
      {"staves elsewhere in the page's columns",
       300,
       {MakeStave(100, 5, 20, 600, 1000), MakeStave(520, 5, 20, 560, 900)},
       {Rows(280, 401), Rows(200, 280), Rows(401, 481)}},
      {"a neighbour nearer than a spacing", 300, {MakeStave(200), MakeStave(300)},
       {Rows(290, 401), Rows(290, 290), Rows(401, 481)}},
  };
  CTestPage page(1200, 800);
  for (const Case& c : cases) {
    CPageRecognizer recogniser;
    CPageRun pageRun{recogniser};
    pageRun.State().SetResolution(kRig300DpiPpm, kRig300DpiPpm);
    pageRun.State().bitmap = page.Bitmap();
    TStaveTable listed{};
    for (const TStaveRecord& stave : c.listed) listed.staves[listed.count++] = stave;
    CMeasureSpans spans(pageRun.State());
    spans.FindMeasureSpanBands(listed);
    TStaffLines work = MakeStave(c.top).samples[0];
    work.x = 104;
    TBarlineRow row;
    row.Add(550, c.top, 553, c.top + 81, 1);
    TMeasureSpan span{};
    ASSERT_TRUE(spans.GetMeasureSpan(1, &work, span, row)) << c.name;
    EXPECT_EQ(span.rect, Rows(c.top, std::min(c.top + 81, 800))) << c.name;
    for (int b = 0; b < 3; ++b) EXPECT_EQ(span.bands[b], c.bands[b]) << c.name << " band " << b;
  }
}

// A stem in the stave, a mark in the strip above it and one in the strip
// below: each band of the measure finds the one in it.
TEST(SymbolSequence, EachBandOfAMeasureFindsTheSymbolColumnsInIt) {
  SystemPage drawn(1200, 800);
  for (int l = 0; l < 5; ++l) drawn.page.FillRect(100, 300 + 20 * l, 1000, 302 + 20 * l);
  drawn.page.FillRect(200, 290, 203, 370);
  drawn.page.FillRect(300, 215, 303, 265);
  drawn.page.FillRect(400, 415, 403, 465);
  TStaveTable given{};
  given.count = 1;
  given.staves[0] = MakeStave(300, 5, 20, 100, 1000);
  given.staves[0].lineWeight = 10;
  TStaveTable& staves = drawn.Load(given);
  CMeasureSpans spans(drawn.pageRun.State());
  spans.FindMeasureSpanBands(staves);
  TStaffLines work = staves.staves[0].samples[0];
  work.x = 104;
  TBarlineRow row;
  row.Add(550, 300, 553, 382, 1);
  TMeasureSpan span{};
  ASSERT_TRUE(spans.GetMeasureSpan(1, &work, span, row));
  TStaveContext context;
  context.staves.current = &staves.staves[0];
  auto columns = std::make_unique<TMeasureColumnBuffers>(1200);
  ASSERT_EQ(CMeasureColumns(drawn.pageRun.State()).FindMeasureSymbolColumns(context, *columns, span), 1);
  for (int b = 0; b < 3; ++b) {
    std::vector<int> starts;
    for (int at = columns->bands[b].First(); at < columns->bands[b].End(); at += 4) {
      starts.push_back(columns->bands[b].Entry(at)[0]);
    }
    EXPECT_EQ(starts, (std::vector<int>{200 + 100 * b})) << "band " << b;
  }
}
