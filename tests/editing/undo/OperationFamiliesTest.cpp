// The undoable steps of the chords, rests and heads and of the score as a
// whole, on the shared rich sample: each applies, its inverse restores the
// value it replaced, and merged drags are one step.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/NoteOperations.h"
#include "editing/undo/ScoreOperations.h"
#include "editing/undo/SpanOperations.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiNote.h"
#include "midi/MidiTrack.h"
#include "notation/LongChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Tags.h"
#include "support/DrumTracks.h"

namespace {

CEditTransaction& Tx(FileDocument& d) { return d.Transaction(); }

CVerticalEventChunk* FirstColumnOf(CMeasure& measure) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (auto* column = dynamic_cast<CVerticalEventChunk*>(chunk)) return column;
  }
  return nullptr;
}

bool RunStep(FileDocument& d, std::unique_ptr<COperation> op) {
  CEditLevel level(Tx(d), 1);
  return Tx(d).Execute(std::move(op));
}

struct Sample : ::testing::Test {
  FileDocument d;
  RichSample s = BuildRichSampleScore(d);
  CVerticalEventChunk* column = FirstColumnOf(*d.Measure(0, 0));
  CStemChunk* chord = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0));
};

// ---- chords, rests and heads ----

TEST_F(Sample, AChunkOfAnyOtherTagIsNeverCreated) {
  const int32_t voice = column->FindFreeVoice();
  ASSERT_GE(voice, 0);
  const uint32_t id = Tx(d).NewObjectId();
  const std::string before = DescribeScore(*d.score);
  COpStemIns clef(column, voice, tags::kClef, 4, id);
  EXPECT_FALSE(clef.Apply());
  EXPECT_EQ(column->FindChildById(id), nullptr);
  EXPECT_EQ(DescribeScore(*d.score), before);
}

TEST_F(Sample, AVoiceChangeOntoAHeldSlotSwapsTheChunksAndUndoSwapsThemBack) {
  const int32_t free = column->FindFreeVoice();
  ASSERT_GE(free, 1);
  ASSERT_TRUE(RunStep(d, std::make_unique<COpStemIns>(column, free, tags::kRest, 4, Tx(d).NewObjectId())));
  CDurationChunk* rest = column->GetVoiceChunk(free);
  ASSERT_NE(rest, nullptr);
  const std::string before = DescribeScore(*d.score);

  ASSERT_TRUE(RunStep(d, std::make_unique<COpDurationChunkVoice>(chord, free)));
  EXPECT_EQ(column->GetVoiceChunk(free), chord);
  EXPECT_EQ(column->GetVoiceChunk(0), rest);
  EXPECT_EQ(rest->GetVoice(), 0);

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(column->GetVoiceChunk(0), chord);
  EXPECT_EQ(column->GetVoiceChunk(free), rest);
  EXPECT_EQ(DescribeScore(*d.score), before);
}

// A move to another column whose slot is taken fails and leaves the chunk
// where it was, in its voice: no chunk is ever lost on the way.
TEST_F(Sample, AMoveThatTheOtherColumnRefusesKeepsTheChunkInPlace) {
  CVerticalEventChunk* other = FirstColumnOf(*d.Measure(0, 1));
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other->GetVoiceChunk(0), nullptr);
  const std::string before = DescribeScore(*d.score);
  COpDurationChunkChangeVe move(chord, other, 0);
  EXPECT_FALSE(move.Apply());
  EXPECT_EQ(chord->GetColumn(), column);
  EXPECT_EQ(column->GetVoiceChunk(0), chord);
  EXPECT_EQ(DescribeScore(*d.score), before);

  // The chunk's own fallback when the column refuses it.
  EXPECT_FALSE(chord->MoveToColumn(other, 0));
  EXPECT_EQ(column->GetVoiceChunk(0), chord);
  EXPECT_EQ(chord->GetVoice(), 0);
  EXPECT_EQ(DescribeScore(*d.score), before);
}

TEST_F(Sample, StemLengthChangesOfOneCommandAreOneStepThatUndoesToTheFirstValue) {
  chord->SetStemLength(1792);
  const size_t steps = d.History().GetUndoCount();
  {
    CEditLevel level(Tx(d), 1);
    ASSERT_TRUE(Tx(d).Execute(std::make_unique<COpStemHeight>(chord, 2048)));
    ASSERT_TRUE(Tx(d).Execute(std::make_unique<COpStemHeight>(chord, 2304)));
  }
  EXPECT_EQ(chord->GetStoredStemLength(), 2304);
  ASSERT_EQ(d.History().GetUndoCount(), steps + 1);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(chord->GetStoredStemLength(), 1792);
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(chord->GetStoredStemLength(), 2304);
}

// With the built-in player as output, a new head marks the first unmarked
// instrument that its track plays; the inverse finds it again by id in the
// document's set and clears the mark.
TEST_F(Sample, ANewHeadMarksItsInstrumentByIdAndItsDeletionClearsTheMark) {
  CMidi* midi = d.doc.GetMidi();
  ASSERT_NE(midi, nullptr);
  midi->SetNativePlayerMode(true);
  // The mode marks what the track plays already; an instrument that is not
  // marked yet is what a new head's sound brings.
  CMidiNote* sound = chord->GetFirstHead()->GetMidiNote();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->GetTrack(), nullptr);
  sound->GetTrack()->AddNoteInstrumentUse(s.instrument);
  s.instrument->SetNativePlayerFlag(0);
  const uint32_t id = Tx(d).NewObjectId();
  COpNoteIns insert(chord, id);
  insert.SetContext(&d.doc);
  ASSERT_TRUE(insert.Apply());
  ASSERT_NE(chord->FindChildById(id), nullptr);
  const uint32_t marked = insert.GetFlaggedInstrumentId();
  ASSERT_EQ(marked, s.instrument->GetId());
  CMidiInstrument* instrument = midi->GetInstrumentSet()->FindById(marked);
  ASSERT_NE(instrument, nullptr);
  EXPECT_TRUE(instrument->IsNativePlayer());

  std::unique_ptr<COperation> remove = insert.CreateInverse();
  ASSERT_TRUE(remove->Apply());
  EXPECT_EQ(chord->FindChildById(id), nullptr);
  EXPECT_FALSE(instrument->IsNativePlayer());
}

TEST_F(Sample, WithoutTheBuiltInPlayerANewHeadMarksNothing) {
  d.doc.GetMidi()->SetNativePlayerMode(false);
  COpNoteIns insert(chord, Tx(d).NewObjectId());
  ASSERT_TRUE(insert.Apply());
  EXPECT_EQ(insert.GetFlaggedInstrumentId(), 0u);
}

// ---- the symbols of a measure ----

TEST_F(Sample, OnlyTheBareKindsOfAMeasureAreMadeFromATag) {
  CMeasure* measure = d.Measure(0, 2);
  const struct {
    uint32_t tag;
    bool made;
  } cases[] = {{tags::kClef, false}, {MakeTag("keys"), false}, {MakeTag("guch"), false},
               {tags::kText, true},  {tags::kMeta, true},      {MakeTag("ctrl"), true}};
  for (const auto& c : cases) {
    const uint32_t id = Tx(d).NewObjectId();
    COpMeasureChunkIns insert(measure, c.tag, 0x2000, id);
    EXPECT_EQ(insert.Apply(), c.made) << std::hex << c.tag;
    EXPECT_EQ(measure->FindChunkById(id) != nullptr, c.made) << std::hex << c.tag;
  }
}

// ---- spans ----

CSlurChunkData* FirstSlur(FileDocument& d) {
  for (CLongChunkData* span : d.grid->GetStaff(0)->GetSpans()) {
    if (auto* slur = dynamic_cast<CSlurChunkData*>(span)) return slur;
  }
  return nullptr;
}

TEST_F(Sample, ASlurTakesNoAnchorByAssociation) {
  CSlurChunkData* slur = FirstSlur(d);
  ASSERT_NE(slur, nullptr);
  COpLongChunkAssociate link(slur, chord);
  EXPECT_FALSE(link.Apply());
  COpLongChunkAssociate linkHead(slur, chord->GetFirstHead());
  EXPECT_FALSE(linkHead.Apply());
}

// A deletion that finds its span already gone is no failure, and its undo
// brings back nothing that it did not delete.
TEST_F(Sample, DeletingASpanAlreadyGoneSucceedsAndItsUndoMakesNothing) {
  CSlurChunkData* slur = FirstSlur(d);
  ASSERT_NE(slur, nullptr);
  CStaff* staff = slur->GetStaff();
  const uint32_t id = slur->GetId();
  COpLongChunkDel first(slur);
  COpLongChunkDel second(slur);
  first.SetContext(&d.doc);
  second.SetContext(&d.doc);
  ASSERT_TRUE(first.Apply());
  ASSERT_EQ(staff->FindSpanById(id), nullptr);
  const std::string without = DescribeScore(*d.score);
  EXPECT_TRUE(second.Apply());
  EXPECT_EQ(DescribeScore(*d.score), without);
  EXPECT_TRUE(second.CreateInverse()->Apply());
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
  ASSERT_TRUE(first.CreateInverse()->Apply());
  EXPECT_NE(staff->FindSpanById(id), nullptr);
}

// One drag of point 1 in three moves is one step; a move of point 2 stays
// a step of its own; the inverse gives both points back.
TEST_F(Sample, DragsOfOneShapePointMergeAndOtherPointsStaySeparate) {
  CSlurChunkData* slur = FirstSlur(d);
  ASSERT_NE(slur, nullptr);
  const TArcPoints before = slur->GetPoints();
  CMultiOperation group(0u);
  const int32_t moves[][3] = {{1, 100, -200}, {1, 150, -250}, {1, 175, -300}, {2, 400, -100}};
  for (const auto& m : moves) {
    auto op = std::make_unique<COpArcChangePoint>(slur, m[0], m[1], m[2]);
    op->SetContext(&d.doc);
    ASSERT_TRUE(op->Apply());
    group.Add(std::move(op));
  }
  EXPECT_EQ(group.GetChildCount(), 2u);
  EXPECT_EQ(slur->GetPoint(1, false), 175);
  EXPECT_EQ(slur->GetPoint(1, true), -300);
  ASSERT_TRUE(group.CreateInverse()->Apply());
  EXPECT_TRUE(slur->GetPoints().values == before.values);
}

// ---- the score as a whole ----

struct ScoreStep {
  const char* name;
  std::function<std::unique_ptr<COperation>(FileDocument&, RichSample&)> make;
  // What the step changes, read from the score.
  std::function<std::string(FileDocument&)> read;
  std::string expectedAfter;
};

std::string TitleAndComposer(FileDocument& d) { return d.score->GetTitle() + "|" + d.score->GetComposer(); }

std::string DrumTrack(FileDocument& d) {
  const CPart* part = d.score->GetDrumPart();
  std::string text = part ? part->GetName() : "-";
  for (const CDrumStyle& entry : d.score->GetAutoDrumTrack().GetEntries()) text += "|" + entry.GetName();
  return text;
}

CAutoDrumTrack Settings(const char* name) { return DrumTrackOf(name); }

const ScoreStep kScoreSteps[] = {
    {"TitleOnly",
     [](FileDocument& d, RichSample&) {
       return std::make_unique<COpScoreTitleComposer>(d.score, "New title", d.score->GetComposer());
     },
     TitleAndComposer, "New title|"},
    {"DrumTrackToViolin",
     [](FileDocument& d, RichSample& s) {
       return std::make_unique<COpScoreDrumTrack>(d.score, Settings("Rock"), s.violin);
     },
     DrumTrack, "Violin|Rock"},
    {"DrumTrackToNoPart",
     [](FileDocument& d, RichSample&) {
       return std::make_unique<COpScoreDrumTrack>(d.score, Settings("Waltz"), nullptr);
     },
     DrumTrack, "-|Waltz"},
    {"ParamZero",
     [](FileDocument& d, RichSample&) { return std::make_unique<COpScoreParam>(d.score, 0, 1); },
     [](FileDocument& d) { return std::to_string(d.score->GetParam(0)); }, "1"},
};

class ScoreSteps : public ::testing::TestWithParam<ScoreStep> {};

TEST_P(ScoreSteps, ApplyInverseAndRedoGiveEachStateExactly) {
  FileDocument d;
  RichSample s = BuildRichSampleScore(d);
  d.score->SetComposer("");
  d.score->SetParamDirect(0, 0);
  const std::string before = GetParam().read(d);
  const ScoreState stateBefore = StateOf(d);
  ASSERT_TRUE(RunStep(d, GetParam().make(d, s)));
  EXPECT_EQ(GetParam().read(d), GetParam().expectedAfter);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(GetParam().read(d), before);
  EXPECT_TRUE(StateOf(d) == stateBefore);
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(GetParam().read(d), GetParam().expectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Score, ScoreSteps, ::testing::ValuesIn(kScoreSteps),
                         [](const ::testing::TestParamInfo<ScoreStep>& info) { return info.param.name; });

TEST(ScoreStepValues, ADrumTrackWithoutPartKeepsMinusOneAndUnknownParamsChangeNothing) {
  FileDocument d;
  BuildRichSampleScore(d);
  COpScoreDrumTrack none(d.score, Settings("Rock"), nullptr);
  EXPECT_EQ(none.GetNewPartId(), -1);

  const ScoreState before = StateOf(d);
  COpScoreParam third(d.score, 3, 7);
  EXPECT_TRUE(third.Apply());
  EXPECT_EQ(d.score->GetParam(3), 0);
  EXPECT_TRUE(StateOf(d) == before);
}

// The drum part goes with its part and is found again by id when the
// deletion is undone and the setting re-applied.
TEST(ScoreStepValues, TheDrumPartIsFoundByIdAfterItsPartCameBack) {
  FileDocument d;
  RichSample s = BuildRichSampleScore(d);
  const uint32_t violinId = s.violin->GetId();
  ASSERT_TRUE(RunStep(d, std::make_unique<COpScoreDrumTrack>(d.score, Settings("Rock"), s.violin)));
  {
    CEditLevel level(Tx(d), 1);
    d.score->DeletePart(s.violin, Tx(d));
  }
  EXPECT_EQ(d.score->GetDrumPart(), nullptr);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_TRUE(d.History().Undo());
  ASSERT_TRUE(d.History().Redo());
  ASSERT_NE(d.score->GetDrumPart(), nullptr);
  EXPECT_EQ(d.score->GetDrumPart()->GetId(), violinId);
}

}  // namespace
