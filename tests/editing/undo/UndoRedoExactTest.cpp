// Every undoable change, made on the shared rich sample and taken back:
// nothing of the score or its MIDI twin is lost or changed on the way.

#include <gtest/gtest.h>

#include <functional>

#include "editing/undo/EditLevel.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "score/file/ScoreFileTestSupport.h"
#include "support/SampleEdits.h"

namespace {

// One case of the table: a name and a function that makes the change on a freshly built sample.
// The test opens an edit level around the call, so a function may use several routines and still
// leave one step. A failed ASSERT inside it returns from the function alone; the test itself goes
// on.
struct Edit {
  const char* name;
  std::function<void(FileDocument&, RichSample&)> apply;
};

CEditTransaction& T(FileDocument& d) { return d.Transaction(); }

// Gives the first time column in the measure's chunk order, or null when there is none. Other
// chunks, such as clefs, share the list and are passed over. Grace columns are not told apart, so
// one of them can be the result.
CVerticalEventChunk* FirstColumn(CMeasure& measure) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (auto* column = dynamic_cast<CVerticalEventChunk*>(chunk)) return column;
  }
  return nullptr;
}

// The position has to match exactly; a clef elsewhere in the measure is ignored, and null means
// that none stands there.
CClefChunk* ClefAt(CMeasure& measure, int32_t position) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    auto* clef = dynamic_cast<CClefChunk*>(chunk);
    if (clef && clef->GetPosition() == position) return clef;
  }
  return nullptr;
}

// The measure must hold a column, as FirstColumn's result is used without a check. Null comes back
// when voice 0 of that column holds no stem chunk.
CStemChunk* FirstChord(CMeasure& measure) { return dynamic_cast<CStemChunk*>(FirstColumn(measure)->GetVoiceChunk(0)); }

// The search ends at the first grace column, even if voice 0 there holds no stem chunk and the
// result is null.
CStemChunk* FirstGraceChord(CMeasure& measure) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    if (column && column->IsGrace()) return dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0));
  }
  return nullptr;
}

// The array parameter accepts a literal of four characters and its terminator, so a tag of another
// length does not compile.
CMeasureChunk* ChunkOfTag(CMeasure& measure, const char (&tag)[5]) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetTag() == MakeTag(tag)) return chunk;
  }
  return nullptr;
}

// Spans are kept by the staff and not by a measure, hence the separate look-up; the first one with
// the tag wins.
CLongChunkData* SpanOfTag(const CStaff& staff, const char (&tag)[5]) {
  for (CLongChunkData* span : staff.GetSpans()) {
    if (span->GetTag() == MakeTag(tag)) return span;
  }
  return nullptr;
}

// A missing span gives false, so the ASSERT_TRUE around the call reports a sample that lacks it as
// well as a deletion that fails.
bool DeleteSpan(FileDocument& d, const char (&tag)[5], int staff = 0) {
  CLongChunkData* span = SpanOfTag(*d.grid->GetStaff(staff), tag);
  return span && span->DeleteUndoable(T(d), 0);
}

// The first chord of the bass's tremolo.
CStemChunk* TremoloChord(FileDocument& d) {
  // Measure takes the staff first and then the system, so this is the first measure of staff 1,
  // the staff on which DeleteTremolo looks for its span. Just voice 0 of each column is examined.
  for (CMeasureChunk* chunk : d.Measure(1, 0)->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    auto* chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (chord && chord->HasTremolo()) return chord;
  }
  return nullptr;
}

// The fret number on the tablature's lowest string.
CTabulatureNoteChunk* LowTabNote(FileDocument& d) {
  // Any missing link ends in null: no column at 0x2000, no tablature chord in voice 0, or no note
  // on string 0.
  CVerticalEventChunk* column = d.Measure(2, 0)->FindColumnAtPosition(0x2000, true, false);
  auto* chord = column ? dynamic_cast<CTabulatureStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
  return chord ? chord->NoteOnString(0) : nullptr;
}

// Each entry runs on its own sample, so one may delete what another needs. An entry has to alter
// the state that the test compares, because an edit that changes nothing counts as a failure.
// Objects are looked up inside the functions, since they exist only once the sample has been
// built.
const Edit kEdits[] = {
    {"DeletePart", [](FileDocument& d, RichSample& s) { d.score->DeletePart(s.piano, T(d)); }},
    {"DeleteViolinPart", [](FileDocument& d, RichSample& s) { d.score->DeletePart(s.violin, T(d)); }},
    {"DeleteDrumPart", [](FileDocument& d, RichSample& s) { d.score->DeletePart(s.drums, T(d)); }},
    {"InsertPart", [](FileDocument& d, RichSample&) { ASSERT_NE(d.score->InsertPart(T(d), 1), nullptr); }},
    {"DeleteStaffWithClefChange", [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.grid->GetStaff(1)->Delete(T(d))); }},
    {"DeleteStaffWithSpans", [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.grid->GetStaff(0)->Delete(T(d))); }},
    {"DeleteTablatureStaff", [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.grid->GetStaff(2)->Delete(T(d))); }},
    // The new staff's voices hold fresh instruments of its own.
    {"InsertStaff",
     [](FileDocument& d, RichSample&) {
       const CStaff* staff = d.grid->InsertStaff(T(d), 0, 1);
       ASSERT_NE(staff, nullptr);
       for (int v = 0; v < CStaff::kVoices; ++v) ASSERT_NE(staff->GetSlotInstrument(v), nullptr) << v;
     }},
    {"DeleteFirstColumn", [](FileDocument& d, RichSample&) { d.grid->GetSystem(0)->Delete(T(d)); }},
    {"DeleteMiddleColumn", [](FileDocument& d, RichSample&) { d.grid->GetSystem(1)->Delete(T(d)); }},
    {"DeleteLastColumn", [](FileDocument& d, RichSample&) { d.grid->GetSystem(3)->Delete(T(d)); }},
    {"InsertColumn", [](FileDocument& d, RichSample&) { ASSERT_NE(d.grid->InsertSystem(T(d), 2, 0), nullptr); }},
    {"DeleteBarline",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.grid->GetSystem(0)->GetRightBarline()->Delete(T(d))); }},
    {"DeleteEndingBarline",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.grid->GetSystem(1)->GetRightBarline()->Delete(T(d))); }},
    {"DeleteRepeatBarline",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.grid->GetSystem(2)->GetRightBarline()->Delete(T(d))); }},
    {"ChangeBarline",
     [](FileDocument& d, RichSample&) { d.grid->GetSystem(0)->GetRightBarline()->ChangeParam(T(d), 0, 2); }},
    {"ClearMeasure", [](FileDocument& d, RichSample&) { d.Measure(0, 0)->Clear(T(d), true); }},
    {"ClearMeasureWithSpanMarkers", [](FileDocument& d, RichSample&) { d.Measure(0, 1)->Clear(T(d), true); }},
    {"SplitMeasure",
     [](FileDocument& d, RichSample&) {
       CMeasure* measure = d.Measure(0, 0);
       // The split point is derived from the measure's own width, so it lies inside the measure
       // whatever width the sample has.
       measure->Split(measure->GetColumnWidth() / 3, d.Measure(0, 1), T(d));
     }},
    {"DeleteColumnsAndFixSpanMarkers",
     [](FileDocument& d, RichSample&) {
       // Two routines in one edit: the level opened by the test joins them, and a single undo has
       // to reverse both, the later one included.
       CMeasure* measure = d.Measure(0, 1);
       measure->DeleteColumns(T(d));
       measure->FixSpanMarkersAtStart(T(d), nullptr);
     }},
    {"DeleteChunksInRangeForced",
     [](FileDocument& d, RichSample&) { d.Measure(0, 1)->DeleteChunksInRange(T(d), 0, 0, 0x8000, true, false); }},
    {"InsertNoteAtFraction",
     [](FileDocument& d, RichSample&) { ASSERT_NE(d.Measure(0, 2)->InsertNoteAt(T(d), 62, 0.75, 64, 3), nullptr); }},
    {"ArpeggioSpread", [](FileDocument& d, RichSample&) { d.Measure(0, 0)->SetArpeggioProperty(T(d), 7); }},
    {"DynamicsVolume", [](FileDocument& d, RichSample&) { d.Measure(0, 0)->SetDynamicsVolumes(T(d), 50, 5); }},
    {"TempoWords",
     [](FileDocument& d, RichSample&) {
       // Eight calls, over four systems on each of staves 0 and 1, still have to end up as one
       // step.
       for (int32_t c = 0; c < 4; ++c) d.Measure(0, c)->SetTempoSymbols(T(d), 100, 5);
       for (int32_t c = 0; c < 4; ++c) d.Measure(1, c)->SetTempoSymbols(T(d), 100, 5);
     }},
    {"DeleteHiddenTempoMarks",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.Measure(0, 2)->DeleteHiddenTempoMarks(T(d))); }},
    {"MoveTextsAndTempos",
     [](FileDocument& d, RichSample&) {
       // The three calls name the same measure (1, 3), so one step has to reverse several changes
       // that share a measure.
       for (int32_t c = 0; c < 3; ++c) d.Measure(1, c)->MoveTextsAndTempos(T(d), d.Measure(1, 3));
     }},
    {"HideMeasure", [](FileDocument& d, RichSample&) { d.Measure(0, 0)->SetVisible(T(d), false); }},
    {"ShowMeasure", [](FileDocument& d, RichSample&) { d.Measure(2, 1)->SetVisible(T(d), true); }},
    {"RepeatLastOff", [](FileDocument& d, RichSample&) { d.Measure(1, 3)->MakeRepeatLast(T(d), false); }},
    {"MeasureParam",
     [](FileDocument& d, RichSample&) { d.Measure(1, 1)->ChangeParam(T(d), CMeasure::kParamLineCount, 1); }},
    {"DeleteTimeColumn", [](FileDocument& d, RichSample&) { ASSERT_TRUE(FirstColumn(*d.Measure(0, 0))->Delete(T(d), 0)); }},
    {"MoveChunk", [](FileDocument& d, RichSample&) { FirstColumn(*d.Measure(1, 1))->Move(T(d), 0x3000); }},
    {"DeleteStoredChunk",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(ChunkOfTag(*d.Measure(1, 1), "guch")->Delete(T(d), 0)); }},
    {"DeleteNote",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(FirstChord(*d.Measure(0, 0))->GetFirstHead()->Delete(T(d), 0)); }},
    {"ChangeAccidental",
     [](FileDocument& d, RichSample&) { FirstChord(*d.Measure(0, 0))->GetFirstHead()->ChangeAccidental(T(d), -1); }},
    {"DeleteGraceChord", [](FileDocument& d, RichSample&) { ASSERT_TRUE(FirstGraceChord(*d.Measure(0, 0))->Delete(T(d), 0)); }},
    {"DeleteChord", [](FileDocument& d, RichSample&) { ASSERT_TRUE(FirstChord(*d.Measure(0, 0))->Delete(T(d), 0)); }},
    {"InsertClef",
     [](FileDocument& d, RichSample&) {
       // The id is drawn once, when the edit is made; Redo replays the recorded step and does not
       // come through here again.
       ASSERT_NE(InsertClef(T(d), d.Measure(0, 2), 0x4000, T(d).NewObjectId()), nullptr);
     }},
    {"DeleteClefChange", [](FileDocument& d, RichSample&) { ASSERT_TRUE(ClefAt(*d.Measure(1, 1), 0x4000)->Delete(T(d), 0)); }},
    {"ChangeClef",
     [](FileDocument& d, RichSample&) { ClefAt(*d.Measure(1, 0), 0)->SetClefType(T(d), CClefChunk::kTreble); }},
    {"ChangeKey", [](FileDocument& d, RichSample&) { d.Measure(0, 0)->GetKeySignature()->ChangeKey(T(d), 3, 1, 0); }},
    {"DeleteKey", [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.Measure(0, 1)->GetKeySignature()->Delete(T(d), 0)); }},
    {"InsertKey",
     [](FileDocument& d, RichSample&) {
       ASSERT_NE(InsertKeySignature(T(d), T(d).NewObjectId(), d.Measure(1, 1)), nullptr);
     }},
    {"ChangeTimeSignature", [](FileDocument& d, RichSample&) { d.grid->GetSystem(1)->SetTimeSignature(T(d), 6, 8); }},
    {"DeleteTimeSignature",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(d.grid->GetSystem(1)->GetTimeSignature()->Delete(T(d))); }},
    {"Tie",
     [](FileDocument& d, RichSample& s) { ASSERT_NE(s.untiedFrom->TieToDefault(T(d), s.untiedTo, false), nullptr); }},
    {"DeleteTie",
     [](FileDocument& d, RichSample& s) {
       // The tie is reached through the outgoing side of the note it starts from.
       ASSERT_TRUE(s.tiedFrom->GetTie(CNoteBaseChunk::kTieOut)->DeleteUndoable(T(d), 0));
     }},
    {"DeleteGlissando", [](FileDocument& d, RichSample&) { ASSERT_TRUE(DeleteSpan(d, "gli-")); }},
    {"DeleteTabNote", [](FileDocument& d, RichSample&) { ASSERT_TRUE(LowTabNote(d)->Delete(T(d), 0)); }},
    // Out of reach of its string, the note finds the string the other holds:
    // the column fingers both anew.
    {"TabNoteOntoAHeldString", [](FileDocument& d, RichSample&) { LowTabNote(d)->SetMidiPitch(73, T(d)); }},
    {"DeleteTremolo", [](FileDocument& d, RichSample&) { ASSERT_TRUE(DeleteSpan(d, "tre-", 1)); }},
    {"DeleteTremoloChord", [](FileDocument& d, RichSample&) { ASSERT_TRUE(TremoloChord(d)->Delete(T(d), 0)); }},
    {"DeleteTremoloColumn",
     [](FileDocument& d, RichSample&) { ASSERT_TRUE(TremoloChord(d)->GetColumn()->Delete(T(d), 0)); }},
    {"DeleteTrilledColumn",
     [](FileDocument& d, RichSample&) {
       CMeasureChunk* column = d.Measure(0, 1)->FindColumnAtPosition(0x3000, true, false);
       // Checked before use, so that a sample without this column fails the case instead of
       // crashing the whole run.
       ASSERT_NE(column, nullptr);
       ASSERT_TRUE(column->Delete(T(d), 0));
     }},
    {"DeleteOctaveLine", [](FileDocument& d, RichSample&) { ASSERT_TRUE(DeleteSpan(d, "al8-")); }},
    {"DeleteSlur", [](FileDocument& d, RichSample&) { ASSERT_TRUE(DeleteSpan(d, "slu-")); }},
    {"DeleteBeam", [](FileDocument& d, RichSample&) { ASSERT_TRUE(DeleteSpan(d, "bea-")); }},
    {"DeleteTuplet", [](FileDocument& d, RichSample&) { ASSERT_TRUE(DeleteSpan(d, "tup-")); }},
    {"DeleteOssia", [](FileDocument& d, RichSample&) { ASSERT_TRUE(DeleteSpan(d, "oss-")); }},
    {"MidiDivision", [](FileDocument& d, RichSample&) { d.doc.GetMidi()->ChangeDivisionUndoable(T(d), 480); }},
    {"InsertInstrument",
     [](FileDocument& d, RichSample&) {
       ASSERT_NE(InsertMidiInstrument(T(d), d.doc.GetMidi(), 10, 0, 3, false, false), nullptr);
     }},
    {"ChangeInstrument", [](FileDocument& d, RichSample& s) { s.instrument->ChangeProgramUndoable(T(d), 41); }},
    {"DeleteInstrument", [](FileDocument& d, RichSample& s) { ASSERT_TRUE(s.instrument->DeleteUndoable(T(d))); }},
};

// googletest finds this overload through the argument's namespace and prints the name for a
// failing case; without it the struct would be shown as raw bytes.
void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.name; }

class UndoRedoExact : public ::testing::TestWithParam<Edit> {};

// Apply, undo, redo, undo: each state is the one before or after, byte for
// byte, and the undone score reads the same field by field.
TEST_P(UndoRedoExact, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
  FileDocument d;
  RichSample sample = BuildRichSampleScore(d);
  // The edits dereference these three pointers, so a gap in the sample is reported here and not as
  // a crash inside an edit.
  ASSERT_TRUE(sample.tiedFrom && sample.untiedFrom && sample.instrument);
  // The state is kept in two forms: one to compare for equality, and a description whose
  // difference can be printed when a check fails.
  const ScoreState before = StateOf(d);
  const std::string describedBefore = DescribeScore(*d.score);
  {
    // The block ends the level's lifetime, which closes the group, so the step is in the history
    // before the count is read.
    CEditLevel level(T(d), 1);
    GetParam().apply(d, sample);
  }
  // Exactly one step, even for edits that call several routines. It also shows that building the
  // sample left no steps of its own.
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  const ScoreState after = StateOf(d);
  const std::string describedAfter = DescribeScore(*d.score);
  // Without this, an edit that did nothing would pass all the undo and redo checks below.
  ASSERT_FALSE(after == before) << "the edit changed nothing";

  ASSERT_TRUE(d.History().Undo());
  // Compared ahead of the whole state because a mismatch here prints what differs, while the
  // equality check further down can only say that something does.
  EXPECT_EQ(DescriptionDifference(describedBefore, DescribeScore(*d.score)), "");
  // Covers separately the part of the state that lies outside the score file.
  EXPECT_EQ(DescribeBeyondFile(d.doc), before.beyond);
  EXPECT_TRUE(StateOf(d) == before) << "undo";
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(DescriptionDifference(describedAfter, DescribeScore(*d.score)), "");
  EXPECT_EQ(DescribeBeyondFile(d.doc), after.beyond);
  EXPECT_TRUE(StateOf(d) == after) << "redo";
  // Redo may have built objects anew; this second undo shows that the step still finds them and
  // leads back to the first state.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescriptionDifference(describedBefore, DescribeScore(*d.score)), "");
  EXPECT_TRUE(StateOf(d) == before) << "undo again";
}

// The case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Edits, UndoRedoExact, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

}  // namespace
