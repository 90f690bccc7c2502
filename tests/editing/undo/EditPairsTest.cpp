// Short sequences of edits that once left the history stuck or the undone
// score different: each undoes step by step to the sample and redoes again.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiNote.h"
#include "notation/NoteChunk.h"
#include "support/SampleEdits.h"

namespace {

// The names are looked up in the shared table of sample edits and applied in order, one command
// per name.
struct Sequence {
  const char* name;
  std::vector<const char*> edits;
};

// Gives null for a name that is not in the table, which the test asserts on so that a misspelt
// entry fails instead of being skipped.
const SampleEdit* EditNamed(const char* name) {
  for (const SampleEdit& edit : SampleEdits()) {
    if (std::strcmp(edit.name, name) == 0) return &edit;
  }
  return nullptr;
}

const Sequence kSequences[] = {
    {"SplitThenJoin", {"SplitColumn", "DeleteBarline"}},
    {"InsertHeadThenDeleteChord", {"InsertHead", "DeleteChord"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Sequence; failures then print the name instead of raw bytes.
void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

class EditPairs : public ::testing::TestWithParam<Sequence> {};

TEST_P(EditPairs, EveryStepUndoesToTheStateBeforeItAndRedoesAgain) {
  FileDocument d;
  BuildRichSampleScore(d);
  // Index i of both lists holds the score after i edits, with the untouched sample at 0. Two edits
  // give three entries.
  std::vector<std::string> described{DescribeScore(*d.score)};
  std::vector<ScoreState> states{StateOf(d)};
  for (const char* name : GetParam().edits) {
    const SampleEdit* edit = EditNamed(name);
    ASSERT_NE(edit, nullptr) << name;
    {
      // The inner scope closes the level, and so records the step, before the state after the edit
      // is captured.
      CEditLevel level(d.Transaction(), 1);
      ASSERT_TRUE(edit->apply(d)) << name;
    }
    described.push_back(DescribeScore(*d.score));
    states.push_back(StateOf(d));
  }
  // The loops below pair one undo or redo with one entry, which holds only if every edit recorded
  // exactly one step.
  ASSERT_EQ(d.History().GetUndoCount(), GetParam().edits.size());
  // With three entries this undoes at i = 2 and i = 1, comparing with entries 1 and 0. The index
  // is unsigned, so the loop must stop before 0.
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(d.History().Undo()) << "undo of step " << i;
    EXPECT_EQ(DescriptionDifference(described[i - 1], DescribeScore(*d.score)), "") << "undo of step " << i;
    EXPECT_TRUE(StateOf(d) == states[i - 1]) << "undo of step " << i;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(d.History().Redo()) << "redo of step " << i;
    EXPECT_EQ(DescriptionDifference(described[i], DescribeScore(*d.score)), "") << "redo of step " << i;
    EXPECT_TRUE(StateOf(d) == states[i]) << "redo of step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, EditPairs, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// A routine that makes a head and then places it is one step even when no
// level was open: one undo takes the whole head away.
TEST(InsertNote, WithoutAnOpenLevelIsOneStepAndSoundsAtItsPlace) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStemChunk* chord = nullptr;
  // Looks for a column whose voice 0 holds a chord with at least one head; rests and other chunks
  // there fail the cast or the head check and the search goes on.
  for (CMeasureChunk* chunk : d.Measure(0, 1)->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (chord && chord->GetFirstHead()) break;
  }
  ASSERT_NE(chord, nullptr);
  const ScoreState before = StateOf(d);
  const std::string described = DescribeScore(*d.score);
  const std::size_t heads = chord->GetHeads().size();
  // No CEditLevel is open here on purpose: the routine itself has to group its operations, or the
  // count below would exceed 1.
  CNoteChunk* head = CNoteChunk::InsertNote(d.Transaction(), chord, chord->GetFirstHead()->GetPosition() + 4);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  EXPECT_EQ(chord->GetHeads().size(), heads + 1);
  auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject());
  ASSERT_NE(note, nullptr);
  // The sounding note must have the pitch of the place the head ended up at, not of where it was
  // first made.
  EXPECT_EQ(note->GetPitch(), head->GetMidiPitch(false));
  ASSERT_TRUE(d.History().Undo());
  // After the undo the head is out of the chord, so the checks read the chord and the score and no
  // longer use head or note.
  EXPECT_EQ(chord->GetHeads().size(), heads);
  EXPECT_EQ(DescriptionDifference(described, DescribeScore(*d.score)), "");
  EXPECT_TRUE(StateOf(d) == before);
}

}  // namespace
