#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <new>
#include <stdexcept>
#include <set>
#include <string_view>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "images/ImageFixtures.h"
#include "images/library/ImageRec.h"
#include "notation/DurationChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/OssiaChunkData.h"
#include "recognition/classifiers/PageImages.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/OssiaPage.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/pipeline/TwoStavePage.h"
#include "recognition/pipeline/WorkerRig.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/MeasureSpan.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

using namespace fixtures;

namespace {

class PageRecognizer : public ::testing::Test {
 protected:
  void TearDown() override {
    SetStaveDetection({});
    SetSymbolSequence({});
  }
};

}  // namespace

TEST_F(PageRecognizer, ResolutionGivesTheLengthsOfThePage) {
  struct Case {
    int32_t ppm;
    int16_t dpi, unit, sixth;
  };
  // 11811 * 254.023 / 10000 = 300.02; no resolution counts as 300 dpi.
  for (const Case& c : {Case{11811, 300, 4, 50}, Case{3937, 100, 1, 16}, Case{7874, 200, 3, 33}, Case{0, 300, 4, 50}}) {
    CPageRecognizer recogniser;
    CPageRun pageRun{recogniser};
    pageRun.State().SetResolution(c.ppm, c.ppm);
    EXPECT_EQ(pageRun.State().dpi, c.dpi) << c.ppm;
    EXPECT_EQ(pageRun.State().unit, c.unit) << c.ppm;
    EXPECT_EQ(pageRun.State().sixth, c.sixth) << c.ppm;
  }
}

TEST_F(PageRecognizer, ThePageSetUpIsTheBitmapInLayoutUnits) {
  WorkerRig rig(2551, 3300);
  // The set-up does not depend on what the page holds.
  TPageBitmap seen;
  SetStaveDetection([&seen](TPageState& page, TStaveTable& staves) {
    seen = page.bitmap;
    FillSystems(staves, {1});
    return 1;
  });
  EXPECT_EQ(rig.Recognise(), EPageResult::kRecognised);
  EXPECT_EQ(seen.stride, 320);
  EXPECT_EQ(seen.polarity, 1);
  EXPECT_EQ(rig.builder->GetPageSetup().Width, 2551 * 9144 / 300);
  EXPECT_EQ(rig.builder->GetPageSetup().Height, 3300 * 9144 / 300);
}

TEST_F(PageRecognizer, ASkewOnTheFirstAttemptEndsItBeforeTheBarlines) {
  WorkerRig rig;
  SetStaveDetection([](TPageState&, TStaveTable& staves) {
    FillSystems(staves, {2});
    staves.skew = -7;
    return 1;
  });
  // Barline detection measures every stave's line weight: on a blank page the
  // histogram's bound, 20 + 20 / 4.
  std::vector<int> weights;
  SetSymbolSequence([&weights](TPageState& page, TRecogJob&) {
    weights.push_back(page.staveTable->staves[0].lineWeight);
    return 1;
  });
  EXPECT_EQ(rig.Recognise(), EPageResult::kFailed);
  EXPECT_EQ(rig.job.skewRequest, -7);
  EXPECT_TRUE(weights.empty());
  EXPECT_EQ(rig.builder->GetPageCounter(), -1);
  EXPECT_EQ(rig.builder->GetPageSystems().size(), 0u);

  // The retry takes the page as it is.
  rig.job.skewRequest = 0;
  rig.job.firstAttempt = 0;
  EXPECT_EQ(rig.Recognise(), EPageResult::kRecognised);
  EXPECT_EQ(rig.job.skewRequest, 0);
  EXPECT_EQ(weights, std::vector<int>{25});
  EXPECT_EQ(rig.builder->GetPagesFinished(), 1);
  EXPECT_EQ(rig.builder->GetSystemCountFound(), 1);
}

TEST_F(PageRecognizer, FailedStepsFailThePageAndFinishWhatWasSetUp) {
  for (int failing : {0, 3}) {
    WorkerRig rig;
    SetStaveDetection([failing](TPageState&, TStaveTable& staves) {
      FillSystems(staves, {1});
      return failing == 0 ? 0 : 1;
    });
    SetSymbolSequence([failing](TPageState&, TRecogJob&) { return failing == 3 ? 0 : 1; });
    EXPECT_EQ(rig.Recognise(), EPageResult::kFailed) << failing;
    // Once set up, the page is finished whatever the outcome.
    EXPECT_EQ(rig.builder->GetPagesFinished(), failing == 0 ? 0 : 1) << failing;
    EXPECT_EQ(rig.builder->GetPageState(), CScoreCursor::kStatePart) << failing;
  }
}

TEST_F(PageRecognizer, ACancelEndsThePageAtTheNextStageAndAFullPageFillsItsProgress) {
  {
    WorkerRig rig;
    SetStaveDetection([](TPageState&, TStaveTable& staves) {
      FillSystems(staves, {1});
      return 1;
    });
    CProgressTask task(nullptr, nullptr, 0);
    EXPECT_EQ(rig.Recogniser().RecognizePage(rig.job, &task), EPageResult::kRecognised);
    EXPECT_DOUBLE_EQ(task.GetFraction(), 1.0);
    EXPECT_EQ(task.GetStageDepth(), 0U);
    // Every stage ran and has its time.
    std::vector<std::string_view> ran;
    for (const TStageTime& time : rig.Recogniser().GetStageTimes()) {
      ran.push_back(time.name);
      EXPECT_GE(time.seconds, 0.0) << time.name;
    }
    std::vector<std::string_view> all;
    for (const TPageStage& stage : GetPageStages()) all.push_back(stage.name);
    EXPECT_EQ(ran, all);
  }
  // Cancelled while the staves are found: no barline and no symbol is
  // looked for, and the page fails as an unrecognised one.
  WorkerRig rig;
  CProgressTask task(nullptr, nullptr, 0);
  SetStaveDetection([&task](TPageState&, TStaveTable& staves) {
    FillSystems(staves, {1});
    task.Cancel();
    return 1;
  });
  bool symbolsSought = false;
  SetSymbolSequence([&symbolsSought](TPageState&, TRecogJob&) {
    symbolsSought = true;
    return 1;
  });
  EXPECT_EQ(rig.Recogniser().RecognizePage(rig.job, &task), EPageResult::kFailed);
  EXPECT_FALSE(symbolsSought);
  EXPECT_EQ(rig.job.failure, kJobFailed);
  EXPECT_EQ(task.GetStageDepth(), 0U);
  EXPECT_LT(task.GetFraction(), 1.0);
  ASSERT_EQ(rig.Recogniser().GetStageTimes().size(), 1U);
  EXPECT_EQ(rig.Recogniser().GetStageTimes()[0].name, "analyse page");
}

TEST_F(PageRecognizer, APageWithoutStavesHasNoSymbolsToRecognise) {
  WorkerRig rig;
  SetStaveDetection([](TPageState&, TStaveTable&) { return 1; });
  bool inspected = false;
  SetSymbolSequence([&inspected](TPageState&, TRecogJob&) {
    inspected = true;
    return 1;
  });
  EXPECT_EQ(rig.Recognise(), EPageResult::kFailed);
  EXPECT_FALSE(inspected);
  // The set-up page is finished all the same.
  EXPECT_EQ(rig.builder->GetPagesFinished(), 1);
}

TEST_F(PageRecognizer, AFaultInsideAPageFailsThatPageAloneAndTheNextOneGoesOn) {
  for (int fault : {0, 1, 2}) {
    WorkerRig rig;
    SetStaveDetection([](TPageState&, TStaveTable& staves) {
      FillSystems(staves, {1});
      return 1;
    });
    SetSymbolSequence([fault](TPageState& page, TRecogJob&) -> int {
      // Something the page left behind that the clearing must take away.
      page.locPage->rests.AddRest(0, RECT{10, 10, 20, 30}, 4, 0);
      if (fault == 0) throw CLocExc_BadNumStave(77);
      if (fault == 1) throw std::bad_alloc();
      throw std::runtime_error("broken page");
    });
    EXPECT_EQ(rig.Recognise(), EPageResult::kFailed) << fault;
    EXPECT_EQ(rig.builder->GetPagesFinished(), 1) << fault;
    // The fault is told with the stage it happened in.
    EXPECT_EQ(rig.Recogniser().GetFailedStep(), "finish symbols") << fault;
    // The next page starts from a localiser page of its own.
    int restsLeft = -1;
    SetSymbolSequence([&restsLeft](TPageState& page, TRecogJob&) {
      restsLeft = page.locPage->rests.GetCount();
      return 1;
    });
    EXPECT_EQ(rig.Recognise(), EPageResult::kRecognised) << fault;
    EXPECT_EQ(restsLeft, 0) << fault;
    EXPECT_TRUE(rig.Recogniser().GetFailedStep().empty()) << fault;
    SetSymbolSequence({});
  }
}

TEST(PageStages, EachStageReadsOnlyWhatTheJobGivesOrAnEarlierStageWrote) {
  EPageData known = EPageData::kJob | EPageData::kPageBits;
  std::set<std::string_view> names;
  for (const TPageStage& stage : GetPageStages()) {
    EXPECT_TRUE(Includes(known, stage.reads)) << stage.name;
    EXPECT_TRUE(names.insert(stage.name).second) << stage.name;
    EXPECT_NE(stage.run, nullptr) << stage.name;
    known = known | stage.writes;
  }
  // The symbol stages open the symbol run first; the symbols go into the
  // page builder before the last stage judges the page.
  const std::span<const TPageStage> symbols = GetSymbolStages();
  ASSERT_GE(symbols.size(), 3U);
  EXPECT_EQ(symbols.front().name, "symbol engine");
  EXPECT_EQ(symbols.back().name, "finish symbols");
  EXPECT_EQ(symbols[symbols.size() - 2].name, "emission");
  EXPECT_EQ(&symbols.back(), &GetPageStages().back());
}

TEST_F(PageRecognizer, BarlinesAndTheGapPiecesNearThemGoToTheLocaliserPage) {
  WorkerRig rig;
  // The page is blank: barline detection finds no run in any band and leaves
  // the rows as they are given here.
  SetStaveDetection([](TPageState& page, TStaveTable& staves) {
    FillSystems(staves, {1, 1});
    TBarlineTable& barlines = page.staveBarlines;
    TBarlineTable& gaps = page.gapBarlines;
    // Stave 0 has no barline, only a gap piece.
    barlines[0].entries[0].x0 = 1;
    gaps[0].Add(100, 10, 102, 20, 1);
    for (int x : {100, 300}) barlines[1].Add(x, 400, x + 3, 480, 2);
    // 2 units are 8 pixels at 300 dpi.
    for (int x : {92, 95, 109, 300}) gaps[1].Add(x, 380, x + 3, 400, 1);
    return 1;
  });
  std::vector<CLocMgrBarline::TBarlineRecord> handed;
  SetSymbolSequence([&handed](TPageState& page, TRecogJob&) {
    handed = page.locPage->GetBarlineManager().GetBarlines();
    return 1;
  });
  EXPECT_EQ(rig.Recognise(), EPageResult::kRecognised);
  std::vector<int> lefts;
  std::vector<int> systemLefts;
  for (const auto& record : handed) {
    EXPECT_EQ(record.stave, 1);
    EXPECT_EQ(record.style, 1);
    (record.flag == 1 ? lefts : systemLefts).push_back(record.left);
  }
  // The system pass hands on the stave's last barline, which is no closing
  // one, counted from the stave's start.
  EXPECT_EQ(systemLefts, (std::vector<int>{300 - 100}));
  // The barline at the stave's start is centred on it, 2 units wide. A piece
  // beyond the first barline's reach ends the visit for it; the second
  // barline visits the pieces again. The page's emission has gone through
  // them from right to left when the sequence looks.
  EXPECT_EQ(lefts, (std::vector<int>{300, 300, 95, 94, 92}));
}

TEST_F(PageRecognizer, OssiasJoinTheStaveTableUntilItIsFull) {
  CLocPage page(nullptr, nullptr, nullptr);
  SetOssiaCheck([](const TMeasureSpan&, int32_t, TStaveRecord& ossia) {
    ossia = MakeStave(50, 5, 10);
    return true;
  });
  TStaveTable table{};
  FillSystems(table, {2, 1});
  TStaffLines work[2] = {};
  int32_t counter = 0;
  EXPECT_TRUE(page.InsertOssiaStave(work, {}, 1, counter, table, 1));
  ASSERT_EQ(table.count, 4);
  EXPECT_EQ(table.staves[1].ossiaMark, 1);
  EXPECT_NE(table.staves[1].groupFlags & kGroupContinued, 0);
  EXPECT_NE(table.staves[2].groupFlags & kGroupContinues, 0);
  EXPECT_EQ(table.staves[2].samples[0].y[0], 400);
  EXPECT_EQ(counter, 1);

  table.count = kMaxStaves;
  table.staves[kMaxStaves - 1].xEnd = 4242;
  EXPECT_FALSE(page.InsertOssiaStave(work, {}, 2, counter, table, 1));
  EXPECT_EQ(table.count, kMaxStaves);
  EXPECT_EQ(table.staves[kMaxStaves - 1].xEnd, 4242);
  EXPECT_EQ(table.staves[2].ossiaMark, 0);
  EXPECT_EQ(counter, 1);
  SetOssiaCheck({});
}

TEST_F(PageRecognizer, WithTheOssiaOptionOssiasFoundInMeasuresJoinThePart) {
  IPropertiesOwner app;
  app.CreateSettingsSet(false);
  app.DeclareBool(529, false, true);
  IPropertiesOwner* before = SetAppSettings(&app);
  WorkerRig rig;
  DrawTwoStavesOfOneSystem(rig.page.get());
  std::vector<int32_t> asked;
  SetOssiaCheck([&asked](const TMeasureSpan& span, int32_t stave, TStaveRecord& ossia) {
    asked.push_back(stave);
    // The measure begins after the start barline put at the stave's start.
    EXPECT_EQ(span.rect.left, 104);
    EXPECT_EQ(span.rect.right, 550);
    if (stave != 1) return false;
    ossia = MakeStave(330, 5, 10, 300, 500);
    return true;
  });
  EXPECT_EQ(rig.Recognise(), EPageResult::kRecognised);
  // Each stave's one measure is checked once.
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1}));
  const CSystemManager& grid = *rig.builder->GetPart()->GetGrid();
  ASSERT_EQ(grid.GetStaffCount(), 3);
  EXPECT_EQ(grid.GetStaff(1)->GetOssiaKind(), kOssiaAbove);
  const CMeasure* ossia = grid.GetSystem(0)->GetMeasure(1);
  EXPECT_TRUE(ossia->IsVisible());
  EXPECT_EQ(ossia->GetParam(CMeasure::kParamLineDistance), 40 * 9144 / 300 / 4);
  EXPECT_TRUE(grid.GetSystem(0)->GetMeasure(2)->IsVisible());
  SetOssiaCheck({});
  SetAppSettings(before);
}

// Every pixel of rows made a byte at a time, in the whole bytes and in the
// bits of a last partial byte, for both meanings of a set bit.
TEST_F(PageRecognizer, EngineBilevelImageMatchesEveryBit) {
  for (const int width : {7, 8, 21}) {
    TPageBitmap page;
    ASSERT_TRUE(DescribePageBitmap(width, 3, 4, page, 1));
    std::vector<uint8_t> bits(12);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 97 + 35);
    for (uint16_t polarity : {1, 0}) {
      page.polarity = polarity;
      const morvane::ImagePtr image = PageBitmapToImage(page, bits);
      ASSERT_NE(image, nullptr);
      for (int y = 0; y < 3; ++y) {
        const uint8_t* row = bits.data() + static_cast<size_t>(2 - y) * 4;
        for (int x = 0; x < width; ++x) {
          const bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
          EXPECT_EQ(image->At(x, y), set == (polarity != 0) ? 255 : 0) << width << " " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(PageRecognizer, EngineImagesHaveTheTopRowFirst) {
  TPageBitmap page;
  ASSERT_TRUE(DescribePageBitmap(10, 2, 4, page, 1));
  std::vector<uint8_t> bits(8, 0);
  bits[4] = 0x80;  // the top row, stored last: its first pixel set
  for (uint16_t polarity : {1, 0}) {
    page.polarity = polarity;
    const morvane::ImagePtr image = PageBitmapToImage(page, bits);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 10);
    EXPECT_EQ(image->height, 2);
    // Paper is 255 and ink 0 whichever bit value means paper.
    EXPECT_EQ(image->At(0, 0), polarity ? 255 : 0);
    EXPECT_EQ(image->At(1, 0), polarity ? 0 : 255);
    EXPECT_EQ(image->At(0, 1), polarity ? 0 : 255);
  }
  EXPECT_EQ(PageBitmapToImage(page, std::span<const uint8_t>(bits).first(7)), nullptr);

  RecordPtr grey = MakeRecord(3, 2, kPixelGrey, 200);
  ImageGetRow(grey.get(), 0)[1] = 7;
  TRecogJob job{};
  job.greyRecord = grey.get();
  CPageRecognizer recogniser;
  const morvane::ImagePtr copy = MakeGreyImage(job);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->At(1, 0), 7);
  EXPECT_EQ(copy->At(1, 1), 200);
  job.greyRecord = nullptr;
  EXPECT_EQ(MakeGreyImage(job), nullptr);
}

namespace {

// The chords of every measure of a staff, column by column.
std::vector<int> ChordsOfStaff(const CSystemManager& grid, int staff) {
  std::vector<int> chords;
  for (int c = 0; c < grid.GetSystemCount(); ++c) {
    const CMeasure* measure = grid.GetSystem(c)->GetMeasure(staff);
    int count = 0;
    for (const CMeasureChunk* chunk : measure ? measure->GetChunks() : std::vector<CMeasureChunk*>{}) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      for (int v = 0; column && v < CVerticalEventChunk::kVoiceCount; ++v) {
        const CDurationChunk* voice = column->GetVoiceChunk(v);
        count += voice && voice->GetTag() == tags::kStem;
      }
    }
    chords.push_back(count);
  }
  return chords;
}

}  // namespace

// A drawn page with a small stave over the middle measure of its first
// stave: with the ossia option it becomes an ossia staff above that stave
// holding the notes drawn on it; without the option, or without an ossia,
// the page gives its two staves as before.
TEST_F(PageRecognizer, APrintedOssiaBecomesAnOssiaStaffWithItsNotes) {
  struct Case {
    bool option;
    bool withOssia;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    IPropertiesOwner app;
    app.CreateSettingsSet(false);
    app.DeclareBool(529, false, c.option);
    IPropertiesOwner* before = SetAppSettings(&app);
    WorkerRig rig;
    DrawOssiaPage(rig.page.get(), c.withOssia);
    EXPECT_EQ(rig.Recognise(), EPageResult::kRecognised);
    SetAppSettings(before);
    const CSystemManager& grid = *rig.builder->GetPart()->GetGrid();
    const bool ossia = c.option && c.withOssia;
    ASSERT_EQ(grid.GetStaffCount(), ossia ? 3 : 2) << c.option << c.withOssia;
    ASSERT_EQ(grid.GetSystemCount(), 3);
    const int first = ossia ? 1 : 0;
    if (ossia) {
      EXPECT_EQ(grid.GetStaff(0)->GetOssiaKind(), kOssiaAbove);
      EXPECT_EQ(ChordsOfStaff(grid, 0), (std::vector<int>{0, 4, 0}));
      // Its range is the middle measure.
      const std::vector<CLongChunkData*>& spans = grid.GetStaff(0)->GetSpans();
      ASSERT_EQ(spans.size(), 1u);
      ASSERT_NE(dynamic_cast<const COssiaChunkData*>(spans[0]), nullptr);
      ASSERT_NE(spans[0]->GetStartMarker(), nullptr);
      ASSERT_NE(spans[0]->GetEndMarker(), nullptr);
      EXPECT_EQ(spans[0]->GetStartMarker()->GetMeasure(), grid.GetSystem(1)->GetMeasure(0));
      EXPECT_EQ(spans[0]->GetEndMarker()->GetMeasure(), grid.GetSystem(1)->GetMeasure(0));
    }
    for (int s = first; s < grid.GetStaffCount(); ++s) {
      EXPECT_EQ(grid.GetStaff(s)->GetOssiaKind(), 0) << s;
      EXPECT_EQ(ChordsOfStaff(grid, s), (std::vector<int>{2, 2, 3})) << c.option << c.withOssia << " staff " << s;
    }
  }
}

