// What the end of a command works off: each chord its steps changed is laid
// out once, and only the bars of the columns the steps named (and the bars a
// changed clef reaches) are laid out again and rebuilt in the MIDI twin.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "notation/ChordLayoutQueue.h"
#include "notation/ClefChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "support/EditSequences.h"
#include "support/LongScore.h"
#include "support/RichSampleScore.h"

namespace {

CMeasure* PianoMeasure(FileDocument& d, int32_t staff, int32_t column) {
  CSystem* system = d.score->GetPartAt(0)->GetGrid()->GetSystem(column);
  return system ? system->GetMeasure(staff) : nullptr;
}

// The notes the part's heads make (a group's own notes aside), in the bar
// columns from `first` to `last`.
int64_t NotesOfColumns(const CPart& part, int32_t first, int32_t last) {
  int64_t notes = 0;
  const CSystemManager* grid = part.GetGrid();
  for (int32_t column = first; column <= last; ++column) {
    const CSystem* system = grid->GetSystem(column);
    for (int32_t staff = 0; system && staff < grid->GetStaffCount(); ++staff) {
      const CMeasure* measure = system->GetMeasure(staff);
      const CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr;
      for (const CMidiTrackEvent* event : twin ? twin->GetEvents() : std::vector<CMidiTrackEvent*>{}) {
        const auto* note = dynamic_cast<const CMidiNote*>(event);
        notes += note && !note->GetGenerator() ? 1 : 0;
      }
    }
  }
  return notes;
}

// Every bar of every staff starts with the clef the bar before it ends with,
// or with its own clef at its start. Empty when it holds.
std::string BarsStartingWithoutTheClefInForce(const CScore& score) {
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int32_t s = 0; s < grid->GetStaffCount(); ++s) {
      const CStaff* staff = grid->GetStaff(s);
      for (int32_t m = 1; m < staff->GetMeasureCount(); ++m) {
        const CMeasure* before = staff->GetMeasure(m - 1);
        const CMeasure* measure = staff->GetMeasure(m);
        if (!before || !measure || !before->GetEndClef()) continue;
        const CClefChunk* own = measure->FindStartClefChunk();
        if (measure->GetStartClef() != (own ? own : before->GetEndClef())) {
          return "part " + std::to_string(p) + " staff " + std::to_string(s) + " bar " + std::to_string(m);
        }
      }
    }
  }
  return "";
}

TEST(CommandEnd, APitchedNoteLaysOutItsChordOnceWhenTheCommandCloses) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  CMeasure* measure = PianoMeasure(*d, 0, 2);
  ASSERT_NE(measure, nullptr);
  const uint64_t before = GetChordLayoutCount();
  {
    CEditLevel level(d->Transaction(), 1);
    ASSERT_NE(measure->InsertNoteAt(d->Transaction(), 62, 0.75, 64, 3), nullptr);
    EXPECT_EQ(GetChordLayoutCount(), before);
  }
  EXPECT_EQ(GetChordLayoutCount() - before, 1u);
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");
  // Without a history, as an import adds it, the note lays out its chord at
  // every change of its heads.
  std::unique_ptr<FileDocument> other = MakeRichSampleDocument();
  CEditTransaction scratch(&other->doc, nullptr, other->doc.GetIdCounter());
  const uint64_t start = GetChordLayoutCount();
  {
    CEditLevel level(scratch, 1);
    ASSERT_NE(PianoMeasure(*other, 0, 2)->InsertNoteAt(scratch, 62, 0.75, 64, 3), nullptr);
  }
  EXPECT_GT(GetChordLayoutCount() - start, 1u);
}

// Two heads a second apart: the upper one stands on the other side of the
// stem, which a read inside the command already sees.
TEST(CommandEnd, AReadInsideTheCommandSeesTheChordLaidOut) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  CMeasure* measure = PianoMeasure(*d, 0, 2);
  ASSERT_NE(measure, nullptr);
  CEditLevel level(d->Transaction(), 1);
  CNoteChunk* lower = measure->InsertNoteAt(d->Transaction(), 60, 0.75, 64, 3);
  ASSERT_NE(lower, nullptr);
  CStemChunk* chord = lower->GetStem();
  EXPECT_FALSE(chord->HasDisplacedHeads());
  CNoteChunk* upper = CNoteChunk::InsertNote(d->Transaction(), chord, lower->GetPosition() + 1);
  ASSERT_NE(upper, nullptr);
  EXPECT_TRUE(chord->HasDisplacedHeads());
  EXPECT_NE(lower->IsLeftColumn(), upper->IsLeftColumn());
}

// A note added in the third bar column of a long score rebuilds the notes
// of that column's bars (the new one made and then refreshed with its bar)
// and no note of the many bars after it.
TEST(CommandEnd, OnlyTheBarsOfTheNamedColumnAreRebuilt) {
  FileDocument d;
  const TLongScoreShape shape;
  CPart* part = BuildLongScore(d.doc, shape);
  ASSERT_NE(part, nullptr);
  d.History().DeleteAll();
  CMeasure* measure = LongScoreMeasure(*part, 1, 2);
  ASSERT_NE(measure, nullptr);
  const uint64_t before = GetMidiNoteBuildCount();
  {
    CEditLevel level(d.Transaction(), 1);
    ASSERT_NE(measure->InsertNoteAt(d.Transaction(), 62, 0.75, 64, 3), nullptr);
  }
  const auto built = static_cast<int64_t>(GetMidiNoteBuildCount() - before);
  EXPECT_LE(built, NotesOfColumns(*part, 2, 2) + 1);
  // What a walk to the end of the part would have built, many times more.
  EXPECT_GT(NotesOfColumns(*part, 3, shape.bars - 1), 4 * built);
  EXPECT_EQ(TwinDifferenceFromFreshBuild(d), "");
}

// A clef added, removed or changed in one bar reaches the bars after it, and
// its undo and redo take it back and bring it again.
class ClefReach : public ::testing::TestWithParam<const char*> {};

TEST_P(ClefReach, EveryLaterBarStartsWithTheClefInForce) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  {
    CEditLevel level(d->Transaction(), 1);
    ASSERT_TRUE(SampleEditNamed(GetParam())->apply(*d));
  }
  EXPECT_EQ(BarsStartingWithoutTheClefInForce(*d->score), "");
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");
  for (const bool undo : {true, false}) {
    ASSERT_TRUE(undo ? d->History().Undo() : d->History().Redo());
    EXPECT_EQ(BarsStartingWithoutTheClefInForce(*d->score), "") << (undo ? "undo" : "redo");
    EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "") << (undo ? "undo" : "redo");
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, ClefReach, ::testing::Values("InsertClef", "DeleteClefChange", "ChangeClef"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
