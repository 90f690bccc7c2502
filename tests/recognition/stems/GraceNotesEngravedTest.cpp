// Grace notes of a staff that a peer engraver printed at 300 dpi, recognised
// through the driver as Begin Recognition recognises a page file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The sounding pitch of every grace chord's head, in the order of the staff.
std::vector<int32_t> GracePitches(const CScore& score) {
  std::vector<int32_t> pitches;
  const CSystemManager* grid = score.GetPartAt(0)->GetGrid();
  for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
    const CMeasure* measure = grid->GetSystem(c)->GetRegularMeasure(0);
    if (!measure) continue;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
        if (!chord || !chord->IsGrace()) continue;
        for (const CNoteChunk* head : chord->GetHeads()) pitches.push_back(head->GetMidiPitch(true));
      }
    }
  }
  return pitches;
}

// A cello staff in D major: a slashed F sharp grace below the stave before
// a whole note and before a half note, and an E grace on a ledger line
// below before a whole note. The heads hang below the bottom line while the
// notes they lead to stand inside the stave.
TEST(GraceNotesEngraved, SlashedGracesBelowTheBassStaffAreFoundWithTheirPitches) {
  std::vector<int32_t> pitches;
  RecogniseEngravedPage(std::string(TEST_DATA_DIR) + "/recognition/engraved/grace-bass-staff.tif",
                        [&pitches](const CScore& score) { pitches = GracePitches(score); });
  EXPECT_EQ(pitches, (std::vector<int32_t>{42, 42, 40}));
}

}  // namespace
