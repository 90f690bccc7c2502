// The clef-change search on a staff a peer engraver printed at 300 dpi:
// beamed eighths on stems down, each pair's second head a fourth or fifth
// above the first and a slur from the first head over it to the quarter
// after. The slur's arc, the second head and its stem crossing the lines
// once scored as a treble clef change, and every bar after it was read a
// treble clef off. The staff is the first system of the page printed from
// slur-pairs-bass-staff.musicxml.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/ClefChunk.h"
#include "notation/ClefKinds.h"
#include "notation/NoteChunk.h"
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

// The clef kinds in the order they take force (the start clef first) and
// each bar's pitches, grace notes left out, in the order of the staff.
struct TStaffRead {
  std::vector<int32_t> clefs;
  std::vector<std::vector<int32_t>> pitches;
};

TStaffRead ReadStaff(const CScore& score) {
  TStaffRead read;
  const CSystemManager* grid = score.GetPartAt(0)->GetGrid();
  for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
    const CMeasure* measure = grid->GetSystem(c)->GetRegularMeasure(0);
    if (!measure) continue;
    if (const CClefChunk* start = measure->GetStartClef(); start && read.clefs.empty()) {
      read.clefs.push_back(start->GetKind());
    }
    read.pitches.emplace_back();
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      if (const auto* clef = DynCast<CClefChunk>(chunk)) {
        if (read.clefs.empty() || read.clefs.back() != clef->GetKind()) read.clefs.push_back(clef->GetKind());
        continue;
      }
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      const auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
      if (!chord || chord->IsGrace()) continue;
      for (const CNoteChunk* head : chord->GetHeads()) read.pitches.back().push_back(head->GetMidiPitch(true));
    }
  }
  return read;
}

TEST(ClefChangeStems, AHeadOnAStemUnderASlurIsNoTrebleClef) {
  TStaffRead read;
  RecogniseEngravedPage(std::string(TEST_DATA_DIR) + "/recognition/engraved/slur-pairs-bass-staff.tif",
                        [&read](const CScore& score) { read = ReadStaff(score); });
  EXPECT_EQ(read.clefs, std::vector<int32_t>{kClefBass});
  ASSERT_EQ(read.pitches.size(), 7u);
  // Bar 2, where the clef was found after its first chord: D3 G3 B3, then
  // G2 D3 F3; bar 3 under the clef taken for a treble clef: E3 A3 C4, then
  // A2 E3 C3; and the last bar of the staff.
  EXPECT_EQ(read.pitches[1], (std::vector<int32_t>{50, 55, 59, 43, 50, 53}));
  EXPECT_EQ(read.pitches[2], (std::vector<int32_t>{52, 57, 60, 45, 52, 48}));
  EXPECT_EQ(read.pitches[6], (std::vector<int32_t>{48, 53, 57, 45, 52, 48}));
}

}  // namespace
