// Staves cut from pages that a peer engraver printed at 300 dpi, recognised
// through the driver as Begin Recognition recognises a page file, and held
// against what was printed on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "notation/DurationCodes.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {

struct CropAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

// What the recognised score holds: its heads, its chords of half notes, its
// dotted half rests, its rests with a fermata, and the value of each chord
// in the order of the staff ("q." a dotted quarter, "16" a sixteenth).
struct TCropCount {
  int heads = 0;
  int halfChords = 0;
  int dottedHalfRests = 0;
  int restFermatas = 0;
  std::string chordValues;
};

std::string ValueName(const CDurationChunk& event) {
  static const char* const kNames[] = {"?", "ww", "w", "h", "q", "8", "16", "32", "64", "128"};
  const int32_t code = event.GetDurationCode();
  std::string name = code >= 1 && code <= kDuration128th ? kNames[code] : "?";
  return name + std::string(static_cast<size_t>(std::max(event.GetDots(), 0)), '.');
}

void CountEvent(const CDurationChunk& event, TCropCount& count) {
  if (const auto* chord = DynCast<CStemChunk>(&event)) {
    count.heads += static_cast<int>(chord->GetHeads().size());
    if (chord->GetDurationCode() == kDurationHalf) ++count.halfChords;
    count.chordValues += (count.chordValues.empty() ? "" : " ") + ValueName(event);
  } else if (DynCast<CRestChunk>(&event)) {
    if (event.GetDurationCode() == kDurationHalf && event.GetDots() == 1) ++count.dottedHalfRests;
    if (event.GetFermata() != 0) ++count.restFermatas;
  }
}

TCropCount CountChords(const CScore& score) {
  TCropCount count;
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
      for (int staff = 0; staff < grid->CountRegularStaves(); ++staff) {
        const CMeasure* measure = grid->GetSystem(c)->GetRegularMeasure(staff);
        if (!measure) continue;
        for (const CMeasureChunk* chunk : measure->GetChunks()) {
          const auto* column = DynCast<CVerticalEventChunk>(chunk);
          for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
            if (const CDurationChunk* event = column->GetVoiceChunk(slot)) CountEvent(*event, count);
          }
        }
      }
    }
  }
  return count;
}

// The crop (a TIFF page file under tests/data) recognised into a new score.
TCropCount RecogniseCrop(const std::string& name) {
  CropAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  CRecogList list;
  const std::string path = std::string(TEST_DATA_DIR) + "/recognition/engraved/" + name;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(path, 1));
  EXPECT_TRUE(item->Load(true)) << name;
  list.WidenLargestPage(*item);
  CVarentolio4Doc recognised;
  recognised.SetScore(std::make_unique<CScore>());
  CMultiProgressTask task(1, static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
  CRecognitionDriver driver(recognised.GetScore(), &list, task.GetExtra());
  EXPECT_EQ(driver.RunWorkers(&task), EStepResult::kDone) << name;
  SetWorkerRequests(previous);
  return CountChords(*recognised.GetScore());
}

// The white box between a barline and the stem after it, closed by two staff
// lines, and the gaps of a final barline, once passed for hollow heads: a
// half note where none was printed, and a four-head half chord at the end.
TEST(EngravedCrops, NoHeadIsFoundBetweenABarlineAndAStem) {
  struct Case {
    const char* crop;
    int heads;
    int halfChords;
  };
  // Beamed eighths and sixteenths after barlines; a quarter after a barline
  // with its stem down; each staff ends with a final barline.
  const Case cases[] = {{"beams-staff.tif", 39, 3}, {"rests-staff.tif", 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crop);
    const TCropCount count = RecogniseCrop(c.crop);
    EXPECT_EQ(count.heads, c.heads);
    EXPECT_EQ(count.halfChords, c.halfChords);
  }
}

// A rest's dot and its fermata, once left to a stand-in that found neither:
// the crop's staff holds a dotted half rest and, in its last bars, a half
// and a whole rest under fermatas.
TEST(EngravedCrops, RestsKeepTheirDotsAndFermatas) {
  const TCropCount count = RecogniseCrop("rests-staff.tif");
  EXPECT_EQ(count.dottedHalfRests, 1);
  EXPECT_EQ(count.restFermatas, 2);
}

// Flags read where they meet the stem, and a flag's tail or a rest's knob
// beside a head no dot: an eighth whose flag touches the eighth rest after
// it was once a dotted quarter, single eighths and eighth chords (with long
// stems above the staff too) sixteenths, sixteenths with a rest after them
// eighths.
TEST(EngravedCrops, FlagsAreCountedAndTheirTailsAreNoDots) {
  struct Case {
    const char* crop;
    const char* values;
  };
  const Case cases[] = {
      {"notes-staff.tif", "w h h q q q q h. q q h 8 8 8 8 q. 8 h 16 16 q"},
      {"rests-staff.tif", "q q q 8 8 16 h h 8 w"},
      {"long-stems-staff.tif", "q q q q 8 8 h 8 8 16 8 8 8 8 q. h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crop);
    EXPECT_EQ(RecogniseCrop(c.crop).chordValues, c.values);
  }
}

}  // namespace
