// A chord brought back by undoing its column's deletion is anchored again
// in the lines over it, and plays with them, without a rebuild.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "midi/MidiNote.h"
#include "midi/MidiTrill.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "score/file/ScoreFileTestSupport.h"

namespace {

// Returns the first trill in the order of the staff's spans, or null if there is none.
CTrillChunkData* TrillOf(const CStaff& staff) {
  for (CLongChunkData* span : staff.GetSpans()) {
    if (auto* trill = dynamic_cast<CTrillChunkData*>(span)) return trill;
  }
  return nullptr;
}

// Compares note pointers, not pitches, and looks at the chord's first head only. A missing twin,
// head or note counts as not held.
bool TwinHoldsNote(const CTrillChunkData& trill, const CStemChunk& chord) {
  const CMidiTrill* twin = trill.GetMidiTrill();
  const CMidiNote* note = chord.GetFirstHead() ? chord.GetFirstHead()->GetMidiNote() : nullptr;
  if (!twin || !note) return false;
  const auto& notes = twin->GetNotes();
  return std::find(notes.begin(), notes.end(), note) != notes.end();
}

}  // namespace

TEST(RestoredChordLines, UndoingAColumnDeletionPutsItsChordBackUnderTheTrill) {
  FileDocument d;
  BuildRichSampleScore(d);
  CTrillChunkData* trill = TrillOf(*d.grid->GetStaff(0));
  ASSERT_NE(trill, nullptr);
  ASSERT_EQ(trill->GetChords().size(), 2u);
  CVerticalEventChunk* column = d.Measure(0, 1)->FindColumnAtPosition(0x3000, true, false);
  ASSERT_NE(column, nullptr);
  // The id is kept, not the pointer, because the chord is looked up afresh from the trill after
  // the undo.
  const uint32_t chordId = column->GetVoiceChunk(0)->GetId();
  ASSERT_TRUE(TwinHoldsNote(*trill, *trill->GetChords().front()));

  {
    // The inner block closes the edit level before the history is asked to undo.
    CEditLevel level(d.Transaction(), 1);
    ASSERT_TRUE(column->Delete(d.Transaction(), 0));
  }
  ASSERT_EQ(trill->GetChords().size(), 1u);
  ASSERT_TRUE(d.History().Undo());

  ASSERT_EQ(trill->GetChords().size(), 2u);
  // The restored chord has to return to its place ahead of the remaining one; appended at the end,
  // it would fail the id check.
  CStemChunk* back = trill->GetChords().front();
  EXPECT_EQ(back->GetId(), chordId);
  // Comparing the whole list catches a missing link back to the trill as well as a doubled one.
  EXPECT_EQ(back->GetTrillLines(), std::vector<CTrillChunkData*>{trill});
  EXPECT_TRUE(TwinHoldsNote(*trill, *back));

  // Redone and undone again: still one line, one entry each way.
  ASSERT_TRUE(d.History().Redo());
  // The count goes from 2 to 1 and back to 2; an anchor left behind by the redo would show here or
  // as a third entry below.
  EXPECT_EQ(trill->GetChords().size(), 1u);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_EQ(trill->GetChords().size(), 2u);
  EXPECT_TRUE(TwinHoldsNote(*trill, *trill->GetChords().front()));
}
