// A page's state saved once the stages before the symbol run ran, and the
// later stages run from it: the symbol run on a saved state without drawing
// or analysing a page, the file's exact round trip, the resumed page equal
// to the whole page's run, and the reader's answer to damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/progress/ProgressTask.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/SavedPageJob.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"

namespace {

std::string DataFile(const std::string& name) { return std::string(TEST_DATA_DIR) + "/recognition/" + name; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The saved states, written once from the truth pages beside them with
// zidtool --page-state PAGE "hand over barlines" OUT.
struct TStateCase {
  const char* state;
  const char* page;
};
constexpr TStateCase kStates[] = {
    {"state/short-staff-hand-over.state", "short-staff-300.tif"},
    {"state/last-system-hand-over.state", "last-system-300.tif"},
};

// What the localiser page held once the symbol run's steps ran: its
// description, and the heads on each stave's stems.
struct TSymbolRunResult {
  EPageResult result = EPageResult::kFailed;
  std::string failure;
  std::string described;
  std::vector<int> stemsPerStave;
  std::vector<int> headsPerStave;
};

void KeepLocPage(CLocPage& page, TSymbolRunResult& out) {
  out.described = DescribeLocPage(page);
  for (int n = 0; n < page.GetStaveCount(); ++n) {
    const CLocStave& stave = *page.GetStave(n);
    int heads = 0;
    for (int i = 0; i < stave.GetStemCount(); ++i) heads += stave.GetStem(i)->noteCount;
    out.stemsPerStave.push_back(stave.GetStemCount());
    out.headsPerStave.push_back(heads);
  }
}

// The stages after the state's own run on it by a recogniser of its own.
TSymbolRunResult ResumeFrom(const TSavedPageState& saved) {
  TSymbolRunResult out;
  CSavedPageJob job(saved);
  EXPECT_TRUE(job.IsMade());
  if (!job.IsMade()) return out;
  SymbolSequenceFunction previous = SetSymbolSequence([&out](TPageState& page, TRecogJob&) {
    KeepLocPage(*page.locPage, out);
    return 1;
  });
  CPageRecognizer recogniser;
  out.result = recogniser.ResumePage(job.Job(), saved, nullptr);
  out.failure = recogniser.GetFailure();
  SetSymbolSequence(std::move(previous));
  return out;
}

// The whole page's run, from its file.
TSymbolRunResult RecogniseWhole(const std::string& page) {
  TSymbolRunResult out;
  SymbolSequenceFunction previous = SetSymbolSequence([&out](TPageState& page, TRecogJob&) {
    KeepLocPage(*page.locPage, out);
    return 1;
  });
  out.result = RecognisePageAlone(page, 1).result;
  SetSymbolSequence(std::move(previous));
  return out;
}

bool LoadState(const std::string& path, TSavedPageState& saved) {
  std::string error;
  const bool read = ReadPageState(ReadBytes(path), saved, error);
  EXPECT_TRUE(read) << path << ": " << error;
  return read;
}

}  // namespace

// The short staff's one bar holds four quarter notes; the full system above
// the last one holds four bars of four, the last system one bar of four.
// From the saved state alone the symbol run finds each head on a stem of its
// own.
TEST(SavedPageState, TheSymbolRunOnASavedStateFindsTheStemsAndHeads) {
  struct TCase {
    const char* state;
    std::vector<int> heads;
  };
  const TCase cases[] = {
      {"state/short-staff-hand-over.state", {4}},
      {"state/last-system-hand-over.state", {16, 4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.state);
    TSavedPageState saved;
    ASSERT_TRUE(LoadState(DataFile(c.state), saved));
    EXPECT_EQ(saved.afterStage, "hand over barlines");
    const TSymbolRunResult run = ResumeFrom(saved);
    ASSERT_EQ(run.result, EPageResult::kRecognised) << run.failure;
    EXPECT_EQ(run.headsPerStave, c.heads) << run.described;
    EXPECT_EQ(run.stemsPerStave, c.heads) << run.described;
  }
}

// A few rows from the saved state: the symbol run up to the heads along
// the stems, ended before the note pass, has already found the four heads
// of the short staff on four stems.
TEST(SavedPageState, TheRowsUpToTheStemHeadsFindTheHeadsOnTheirStems) {
  TSavedPageState saved;
  ASSERT_TRUE(LoadState(DataFile(kStates[0].state), saved));
  CSavedPageJob job(saved);
  ASSERT_TRUE(job.IsMade());
  TSymbolRunResult kept;
  CProgressTask task(nullptr, nullptr, 0);
  SymbolStepSeam previous = SetSymbolStepSeam([&](std::string_view stage, TPageState& page) {
    if (stage != "note pass") return;
    KeepLocPage(*page.locPage, kept);
    task.Cancel();
  });
  CPageRecognizer recogniser;
  const EPageResult result = recogniser.ResumePage(job.Job(), saved, &task);
  SetSymbolStepSeam(std::move(previous));
  // Ended before the page was judged: no recognised page.
  EXPECT_EQ(result, EPageResult::kFailed);
  ASSERT_FALSE(recogniser.GetStageTimes().empty());
  EXPECT_EQ(recogniser.GetStageTimes().front().name, "symbol engine");
  EXPECT_EQ(recogniser.GetStageTimes().back().name, "stem heads");
  EXPECT_EQ(kept.headsPerStave, std::vector<int>{4}) << kept.described;
  EXPECT_EQ(kept.stemsPerStave, std::vector<int>{4}) << kept.described;
}

// A state read and written again is the same file, byte for byte.
TEST(SavedPageState, AStateReadAndWrittenAgainIsTheSameFile) {
  for (const TStateCase& c : kStates) {
    SCOPED_TRACE(c.state);
    const std::vector<uint8_t> bytes = ReadBytes(DataFile(c.state));
    TSavedPageState saved;
    ASSERT_TRUE(LoadState(DataFile(c.state), saved));
    EXPECT_EQ(WritePageState(saved), bytes);
  }
}

// Taken after any stage before the symbol run, the state carries all the
// later stages read: the page resumed from it holds what the whole page's
// run leaves on the localiser page.
TEST(SavedPageState, APageResumedAfterAnyStageBeforeTheSymbolRunEndsAsTheWholeRun) {
  const std::string page = DataFile("last-system-300.tif");
  const TSymbolRunResult whole = RecogniseWhole(page);
  ASSERT_EQ(whole.result, EPageResult::kRecognised);
  for (const char* stage : {"analyse page", "set up page", "barlines", "system barlines", "hand over barlines"}) {
    SCOPED_TRACE(stage);
    std::string failure;
    const std::unique_ptr<TSavedPageState> saved = SavePageStateAlone(page, 1, stage, failure);
    ASSERT_TRUE(saved) << failure;
    // Through the file, as a test would load it.
    TSavedPageState loaded;
    std::string error;
    ASSERT_TRUE(ReadPageState(WritePageState(*saved), loaded, error)) << error;
    const TSymbolRunResult resumed = ResumeFrom(loaded);
    EXPECT_EQ(resumed.result, EPageResult::kRecognised) << resumed.failure;
    EXPECT_EQ(resumed.described, whole.described);
  }
}

// No state is taken, or resumed, inside the symbol run: what its steps hand
// on is not in the file.
TEST(SavedPageState, AStateOfTheSymbolRunIsRefused) {
  std::string failure;
  EXPECT_FALSE(SavePageStateAlone(DataFile("short-staff-300.tif"), 1, "symbol engine", failure));
  EXPECT_NE(failure.find("symbol engine"), std::string::npos) << failure;
  EXPECT_FALSE(SavePageStateAlone(DataFile("short-staff-300.tif"), 1, "no such stage", failure));
  TSavedPageState saved;
  ASSERT_TRUE(LoadState(DataFile(kStates[0].state), saved));
  saved.afterStage = "stave scans";
  const TSymbolRunResult run = ResumeFrom(saved);
  EXPECT_EQ(run.result, EPageResult::kFailed);
  EXPECT_NE(run.failure.find("stave scans"), std::string::npos) << run.failure;
  EXPECT_TRUE(run.described.empty());
}

namespace {

// A small state of known layout: a page of 32 x 4 pixels, one stave.
std::vector<uint8_t> SmallState(const std::function<void(TSavedPageState&)>& change = {}) {
  TSavedPageState state;
  state.afterStage = "hand over barlines";
  state.xPixelsPerMetre = state.yPixelsPerMetre = 11811;
  state.dpi = 300, state.unit = 6, state.sixth = 2;
  EXPECT_TRUE(DescribePageBitmap(32, 4, 4, state.bitmap, 1));
  state.bits.assign(state.bitmap.size, 0xFF);
  state.bits[5] = 0x0F;
  state.staves->count = 1;
  state.staves->staves[0].sampleCount = 1;
  state.staves->staves[0].samples[0].count = 5;
  state.staveBarlines.assign(1, TBarlineRow{});
  state.staveBarlines[0].entries[0].x0 = 1;
  state.gapBarlines.assign(1, TBarlineRow{});
  state.barlines.push_back({0, 10, 0, 12, 4, 1, 1});
  if (change) change(state);
  return WritePageState(state);
}

// Magic, version and the file's length come first (10 bytes), then the
// stage's name and the page's fixed fields (42 bytes): the first row's mark.
constexpr size_t kFirstRowMark = 10 + 4 + 18 + 4 + 42;

}  // namespace

// A state whose rows fall short of its page is written with the missing rows
// clear rather than read past its bits.
TEST(SavedPageState, RowsAStateLacksAreWrittenClear) {
  const std::vector<uint8_t> bytes = SmallState([](TSavedPageState& s) { s.bits.resize(6); });
  TSavedPageState saved;
  std::string error;
  ASSERT_TRUE(ReadPageState(bytes, saved, error)) << error;
  ASSERT_EQ(saved.bits.size(), 16U);
  EXPECT_EQ(saved.bits[5], 0x0F);
  EXPECT_EQ(saved.bits[6], 0x00);
  EXPECT_EQ(saved.bits[15], 0x00);
}

// A damaged file is refused with the section and byte where it fails, and
// none makes the reader read outside the file.
TEST(SavedPageState, ADamagedStateIsRefusedWithWhereItFails) {
  struct TCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::vector<uint8_t> bytes;
    const char* expected;
  };
  const TCase cases[] = {
      {"too short", [](std::vector<uint8_t>& b) { b.resize(3); }, SmallState(), "header: ends early"},
      {"another file", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, SmallState(), "header: not a page state"},
      {"another version", [](std::vector<uint8_t>& b) { b[4] = 9; }, SmallState(), "version 9 is not read here"},
      {"one byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }, SmallState(), "file: says"},
      {"a section past the file", [](std::vector<uint8_t>& b) { b[13] = 1; }, SmallState(),
       "stage: length 16777234 runs past the file"},
      {"a name too long", [](std::vector<uint8_t>& b) { b[10] = 200; }, SmallState(), "stage: a name of 200 bytes"},
      {"an unknown row mark", [](std::vector<uint8_t>& b) { b[kFirstRowMark] = 7; }, SmallState(),
       "page: row 0 has the unknown mark 7"},
      {"a stave of 99 samples", {}, SmallState([](TSavedPageState& s) { s.staves->staves[0].sampleCount = 99; }),
       "staves: stave 0 has 99 samples"},
      {"a sample of 40 lines", {}, SmallState([](TSavedPageState& s) { s.staves->staves[0].samples[3].count = 40; }),
       "staves: stave 0 has a sample of 40 lines"},
      {"a stave count past the table", {}, SmallState([](TSavedPageState& s) { s.staves->count = kMaxStaves + 1; }),
       "staves: stave count"},
      {"a barline row of 999 entries", {},
       SmallState([](TSavedPageState& s) { s.gapBarlines[0].entries[0].x0 = 999; }),
       "gap barlines: row 0 counts 999 entries"},
      {"a barline of stave 99", {}, SmallState([](TSavedPageState& s) { s.barlines[0].stave = 99; }),
       "barline items: a barline of stave 99"},
      // Places and lengths the later stages index the page and its tables with.
      {"a committed state with a line far below its page",
       [](std::vector<uint8_t>& b) { std::fill(b.begin() + 3088, b.begin() + 3092, 0xFF); },
       ReadBytes(DataFile(kStates[0].state)), "staves: stave 0 sample 1 has line 4 at y -16776999"},
      {"a sample right of the page", {}, SmallState([](TSavedPageState& s) { s.staves->staves[0].samples[0].x = 40000; }),
       "stave 0 sample 0 lies at x 40000, off the page"},
      {"lines upside down", {}, SmallState([](TSavedPageState& s) { s.staves->staves[0].samples[0].y[1] = -1; }),
       "stave 0 sample 0 has line 1 at y -1"},
      {"a counted stave without samples", {}, SmallState([](TSavedPageState& s) { s.staves->staves[0].sampleCount = 0; }),
       "stave 0 has 0 samples"},
      {"samples out of order", {},
       SmallState([](TSavedPageState& s) {
         TStaveRecord& stave = s.staves->staves[0];
         stave.xEnd = 30, stave.sampleCount = 2, stave.samples[0].x = 20, stave.samples[1] = stave.samples[0];
         stave.samples[1].x = 10;
       }),
       "stave 0 sample 1 lies left of the sample before it"},
      {"a stave longer than the page", {}, SmallState([](TSavedPageState& s) { s.staves->staves[0].xEnd = 33; }),
       "stave 0 runs from x 0, 33"},
      {"a current stave past the table", {}, SmallState([](TSavedPageState& s) { s.staves->current = kMaxStaves; }),
       "around the current one"},
      {"a barline entry wider than the page", {},
       SmallState([](TSavedPageState& s) {
         s.staveBarlines[0].entries[0].x0 = 2;
         s.staveBarlines[0].entries[1] = {4, 0, 40, 4, 1};
       }),
       "stave barlines: row 0 entry 1 from 4, 0 to 40, 4 is not a rectangle of the page"},
      {"a barline below the page", {}, SmallState([](TSavedPageState& s) { s.barlines[0].bottom = 5; }),
       "barline items: a barline from 10, 0 to 12, 5 is not a rectangle of the page"},
      {"a barline of a stave not counted", {}, SmallState([](TSavedPageState& s) { s.barlines[0].stave = 1; }),
       "barline items: a barline of stave 1"},
      {"an image scale that is no number", {},
       SmallState([](TSavedPageState& s) { s.imageScale = std::numeric_limits<double>::quiet_NaN(); }),
       "page: an image scale of"},
      // A blank page of 16000 x 16000 pixels takes 17 KB as a state.
      {"a page larger than recognition takes", {},
       SmallState([](TSavedPageState& s) {
         ASSERT_TRUE(DescribePageBitmap(16000, 16000, 2000, s.bitmap, 1));
         s.bits.assign(s.bitmap.size, 0);
       }),
       "page: a page of 16000 x 16000 pixels, more than the 150 million recognition takes"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = c.bytes;
    if (c.damage) c.damage(bytes);
    TSavedPageState saved;
    std::string error;
    EXPECT_FALSE(ReadPageState(bytes, saved, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("(byte "), std::string::npos) << error;
  }
  // Every cut of a whole file fails, each where its bytes end.
  const std::vector<uint8_t> whole = SmallState();
  TSavedPageState saved;
  std::string error;
  ASSERT_TRUE(ReadPageState(whole, saved, error)) << error;
  for (size_t size = 0; size < whole.size(); ++size) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(ReadPageState(cut, saved, error)) << size;
  }
}
