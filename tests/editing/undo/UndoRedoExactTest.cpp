#include <gtest/gtest.h>

#include <functional>

#include "editing/undo/EditLevel.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TieChunkData.h"
#include "support/EditSampleScore.h"

namespace {

struct Edit {
  const char* name;
  std::function<void(FileDocument&, EditSample&)> apply;
};

CEditTransaction* T(FileDocument& d) { return &d.Transaction(); }

CVerticalEventChunk* FirstColumn(CMeasure& measure) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (auto* column = dynamic_cast<CVerticalEventChunk*>(chunk)) return column;
  }
  return nullptr;
}

CClefChunk* ClefAt(CMeasure& measure, int32_t position) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    auto* clef = dynamic_cast<CClefChunk*>(chunk);
    if (clef && clef->GetPosition() == position) return clef;
  }
  return nullptr;
}

CStemChunk* FirstChord(CMeasure& measure) { return dynamic_cast<CStemChunk*>(FirstColumn(measure)->GetVoiceChunk(0)); }

const Edit kEdits[] = {
    {"DeletePart", [](FileDocument& d, EditSample& s) { d.score->DeletePart(s.piano, T(d)); }},
    {"DeleteDrumPart", [](FileDocument& d, EditSample& s) { d.score->DeletePart(s.drums, T(d)); }},
    {"InsertPart", [](FileDocument& d, EditSample&) { ASSERT_NE(d.score->InsertPart(T(d), 1), nullptr); }},
    {"DeleteStaffWithClefChange", [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.grid->GetStaff(1)->Delete(T(d))); }},
    {"DeleteStaffWithTie", [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.grid->GetStaff(0)->Delete(T(d))); }},
    {"DeleteTablatureStaff", [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.grid->GetStaff(2)->Delete(T(d))); }},
    {"InsertStaff", [](FileDocument& d, EditSample&) { ASSERT_NE(d.grid->InsertStaff(T(d), 0, 1), nullptr); }},
    {"DeleteFirstColumn", [](FileDocument& d, EditSample&) { d.grid->GetSystem(0)->Delete(T(d)); }},
    {"DeleteMiddleColumn", [](FileDocument& d, EditSample&) { d.grid->GetSystem(1)->Delete(T(d)); }},
    {"DeleteLastColumn", [](FileDocument& d, EditSample&) { d.grid->GetSystem(3)->Delete(T(d)); }},
    {"InsertColumn", [](FileDocument& d, EditSample&) { ASSERT_NE(d.grid->InsertSystem(T(d), 2, 0), nullptr); }},
    {"DeleteBarline",
     [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.grid->GetSystem(0)->GetRightBarline()->Delete(T(d))); }},
    {"DeleteEndingBarline",
     [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.grid->GetSystem(1)->GetRightBarline()->Delete(T(d))); }},
    {"DeleteLastBarline",
     [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.grid->GetSystem(2)->GetRightBarline()->Delete(T(d))); }},
    {"ChangeBarline",
     [](FileDocument& d, EditSample&) { d.grid->GetSystem(0)->GetRightBarline()->ChangeParam(T(d), 0, 2); }},
    {"ClearMeasure", [](FileDocument& d, EditSample&) { d.Measure(0, 0)->Clear(T(d), true); }},
    {"HideMeasure", [](FileDocument& d, EditSample&) { d.Measure(2, 1)->SetVisible(T(d), false); }},
    {"RepeatLastOff", [](FileDocument& d, EditSample&) { d.Measure(0, 3)->MakeRepeatLast(T(d), false); }},
    {"MeasureParam",
     [](FileDocument& d, EditSample&) { d.Measure(1, 1)->ChangeParam(T(d), CMeasure::kParamLineCount, 1); }},
    {"DeleteTimeColumn", [](FileDocument& d, EditSample&) { ASSERT_TRUE(FirstColumn(*d.Measure(0, 0))->Delete(T(d), 0)); }},
    {"MoveChunk", [](FileDocument& d, EditSample&) { FirstColumn(*d.Measure(1, 1))->Move(T(d), 0x3000); }},
    {"DeleteNote",
     [](FileDocument& d, EditSample&) { ASSERT_TRUE(FirstChord(*d.Measure(0, 0))->GetFirstHead()->Delete(T(d), 0)); }},
    {"ChangeAccidental",
     [](FileDocument& d, EditSample&) { FirstChord(*d.Measure(0, 0))->GetFirstHead()->ChangeAccidental(T(d), -1); }},
    {"DeleteGraceChord", [](FileDocument& d, EditSample&) { ASSERT_TRUE(FirstChord(*d.Measure(0, 1))->Delete(T(d), 0)); }},
    {"DeleteChord", [](FileDocument& d, EditSample&) { ASSERT_TRUE(FirstChord(*d.Measure(0, 0))->Delete(T(d), 0)); }},
    {"InsertClef",
     [](FileDocument& d, EditSample&) {
       ASSERT_NE(InsertClef(T(d), d.Measure(0, 2), 0x4000, T(d)->NewObjectId()), nullptr);
     }},
    {"DeleteClefChange", [](FileDocument& d, EditSample&) { ASSERT_TRUE(ClefAt(*d.Measure(1, 1), 0x4000)->Delete(T(d), 0)); }},
    {"ChangeClef",
     [](FileDocument& d, EditSample&) { ClefAt(*d.Measure(1, 0), 0)->SetClefType(T(d), CClefChunk::kTreble); }},
    {"ChangeKey", [](FileDocument& d, EditSample&) { d.Measure(0, 0)->GetKeySignature()->ChangeKey(T(d), 3, 1, 0); }},
    {"DeleteKey", [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.Measure(0, 2)->GetKeySignature()->Delete(T(d), 0)); }},
    {"InsertKey",
     [](FileDocument& d, EditSample&) {
       ASSERT_NE(InsertKeySignature(T(d), T(d)->NewObjectId(), d.Measure(1, 1)), nullptr);
     }},
    {"ChangeTimeSignature", [](FileDocument& d, EditSample&) { d.grid->GetSystem(1)->SetTimeSignature(T(d), 6, 8); }},
    {"DeleteTimeSignature",
     [](FileDocument& d, EditSample&) { ASSERT_TRUE(d.grid->GetSystem(2)->GetTimeSignature()->Delete(*T(d))); }},
    {"Tie", [](FileDocument& d, EditSample& s) { ASSERT_NE(s.tiedTo->TieToDefault(T(d), s.spare, false), nullptr); }},
    {"DeleteTie",
     [](FileDocument& d, EditSample& s) {
       ASSERT_TRUE(s.tiedFrom->GetTie(CNoteBaseChunk::kTieOut)->DeleteUndoable(T(d), 0));
     }},
    {"MidiDivision", [](FileDocument& d, EditSample&) { d.doc.GetMidi()->ChangeDivisionUndoable(T(d), 480); }},
    {"InsertInstrument",
     [](FileDocument& d, EditSample&) {
       ASSERT_NE(InsertMidiInstrument(T(d), d.doc.GetMidi(), 10, 0, 3, false, false), nullptr);
     }},
    {"ChangeInstrument", [](FileDocument& d, EditSample& s) { s.instrument->ChangeProgramUndoable(T(d), 41); }},
    {"DeleteInstrument", [](FileDocument& d, EditSample& s) { ASSERT_TRUE(s.instrument->DeleteUndoable(T(d))); }},
};

void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.name; }

class UndoRedoExact : public ::testing::TestWithParam<Edit> {};

// Apply, undo, redo, undo: each state is the one before or after, byte for
// byte, and the undone score reads the same field by field.
TEST_P(UndoRedoExact, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
  FileDocument d;
  EditSample sample = BuildEditSample(d);
  ASSERT_NE(sample.tiedFrom, nullptr);
  const EditState before = StateOf(d);
  const std::string describedBefore = DescribeScore(*d.score);
  {
    CEditLevel level(T(d), 1);
    GetParam().apply(d, sample);
  }
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  const EditState after = StateOf(d);
  ASSERT_FALSE(after == before) << "the edit changed nothing";

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeScore(*d.score), describedBefore);
  EXPECT_EQ(DescribeBeyondFile(d.doc), before.beyond);
  EXPECT_TRUE(StateOf(d) == before) << "undo";
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(DescribeBeyondFile(d.doc), after.beyond);
  EXPECT_TRUE(StateOf(d) == after) << "redo";
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeScore(*d.score), describedBefore);
  EXPECT_TRUE(StateOf(d) == before) << "undo again";
}

INSTANTIATE_TEST_SUITE_P(Edits, UndoRedoExact, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

}  // namespace
