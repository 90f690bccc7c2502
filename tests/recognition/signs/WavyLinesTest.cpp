// Glissandos drawn as wavy lines, on a page a peer engraver printed at 300
// dpi: level ones between heads on one step, rising and falling ones, steep
// ones over a barline, one broken at the end of a system; and whole notes on
// ledger lines above and below the staff, which must stay whole notes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/EngravedPage.h"

namespace {

// Each bar's events in staff order: "w60" a whole note of MIDI pitch 60,
// "h" a half chord, "q" a quarter chord, "rh" a half rest, "rw" a whole
// rest and so on.
using TBars = std::vector<std::vector<std::string>>;

std::string ValueLetter(int32_t code) {
  switch (code) {
    case kDurationWhole:
      return "w";
    case kDurationHalf:
      return "h";
    case kDurationQuarter:
      return "q";
    default:
      return std::to_string(code);
  }
}

TBars ReadBars(const CScore& score) {
  TBars bars;
  const CSystemManager* grid = score.GetPartAt(0)->GetGrid();
  for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
    const CMeasure* measure = grid->GetSystem(c)->GetRegularMeasure(0);
    if (!measure) continue;
    std::vector<std::string>& bar = bars.emplace_back();
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      const CDurationChunk* event = column ? column->GetVoiceChunk(0) : nullptr;
      if (!event) continue;
      if (DynCast<CRestChunk>(event)) {
        bar.push_back("r" + ValueLetter(event->GetDurationCode()));
        continue;
      }
      const auto* chord = DynCast<CStemChunk>(event);
      if (!chord) continue;
      std::string name = ValueLetter(chord->GetDurationCode());
      // The whole notes name their pitch: a piece of a wavy line read as one
      // stands where the line crosses a step.
      if (chord->GetDurationCode() == kDurationWhole) {
        for (const CNoteChunk* head : chord->GetHeads()) name += std::to_string(head->GetMidiPitch(true));
      }
      bar.push_back(name);
    }
  }
  return bars;
}

// The turns of a zigzag passed for hollow whole-note heads, one or several
// where the line crossed a step, and its upright pieces for whole rests
// (three on the long falling line of bar 5); the whole notes on one and two
// ledger lines above and below the staff are read as before.
TEST(WavyLines, AGlissandoIsNeitherWholeNotesNorRests) {
  TBars bars;
  RecogniseEngravedPage(std::string(TEST_DATA_DIR) + "/recognition/engraved/glissandos-page.tif",
                        [&bars](const CScore& score) { bars = ReadBars(score); });
  ASSERT_GE(bars.size(), 15u);
  struct TCase {
    size_t bar;  // 1 the first
    std::vector<std::string> events;
  };
  const TCase cases[] = {
      // A level line from a half note to the next bar's quarter.
      {1, {"q", "q", "h"}},
      {2, {"q", "q", "rh"}},
      {4, {"w60"}},
      // The long falling line and the bar it ends in.
      {5, {"h", "h"}},
      {6, {"q", "rq", "rh"}},
      {7, {"w36"}},
      // Rising and falling lines between two half notes.
      {8, {"h", "h"}},
      {9, {"w63"}},
      {10, {"h", "h"}},
      // A line broken at the end of a system, its end after the next
      // system's key, and another into a barline.
      {11, {"q", "q", "h"}},
      {12, {"q", "q", "h"}},
      {13, {"h", "h"}},
      {14, {"w43"}},
      {15, {"q", "q", "q", "q"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("bar " + std::to_string(c.bar));
    EXPECT_EQ(bars[c.bar - 1], c.events);
  }
}

}  // namespace
