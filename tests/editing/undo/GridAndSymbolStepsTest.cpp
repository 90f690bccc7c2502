// The steps on the grid of a part and on the symbols of its measures, on the
// shared rich sample: drags in one command merge into one step whose inverse
// gives the first value back, steps whose target is gone or not allowed
// refuse and change nothing, and swaps undo themselves.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/undo/ArpeggioOperations.h"
#include "editing/undo/BarlineOperations.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ColumnOperations.h"
#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/MeasureOperations.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/SystemOperations.h"
#include "editing/undo/TimeSignatureOperations.h"
#include "notation/ArpeggioChunk.h"
#include "notation/MetaEvChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Tags.h"

namespace {

// The index counts columns alone: the decrement is evaluated only after the cast succeeded, so
// other chunks in between are passed over. Gives null when the measure has fewer columns.
CVerticalEventChunk* ColumnAt(CMeasure& measure, int index) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    if (column && index-- == 0) return column;
  }
  return nullptr;
}

// One dragged value: what reads it and the step that sets it.
struct Drag {
  // Names the test case, so it must be unique in the table and made of letters, digits or
  // underscores.
  const char* name;
  std::function<int32_t(FileDocument&)> read;
  // Takes the document instead of a target, so each call finds its object afresh in the sample
  // built for that test.
  std::function<std::unique_ptr<CScoreAtomOperation>(FileDocument&, int32_t)> step;
  // The first value is set before the drag and is what the inverse must give back; the rest are
  // the drag's steps, and the last is what must remain.
  std::vector<int32_t> values;
  // What must hold once the drag is done.
  std::function<bool(FileDocument&)> after;
};

// Found by index on every read, so the dragged positions must leave this column the first one of
// its measure; otherwise the read would report another column.
CVerticalEventChunk* DraggedColumn(FileDocument& d) { return ColumnAt(*d.Measure(0, 2), 0); }

// Equal positions count as sorted. Starting from -1 lets a first chunk at position 0 pass.
bool ChunksSorted(CMeasure& measure) {
  int32_t last = -1;
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetPosition() < last) return false;
    last = chunk->GetPosition();
  }
  return true;
}

const Drag kDrags[] = {
    {"BarColumnWidth", [](FileDocument& d) { return d.grid->GetSystem(1)->GetWidth(); },
     [](FileDocument& d, int32_t v) { return std::make_unique<COpSystemResize>(d.grid->GetSystem(1), v); },
     {10668, 12000, 13000}, [](FileDocument&) { return true; }},
    {"ChunkPosition", [](FileDocument& d) { return DraggedColumn(d)->GetPosition(); },
     [](FileDocument& d, int32_t v) { return std::make_unique<COpMeasureChunkMove>(DraggedColumn(d), v); },
     {0x1000, 0x1800, 0x2000}, [](FileDocument& d) { return ChunksSorted(*d.Measure(0, 2)); }},
};

class Drags : public ::testing::TestWithParam<Drag> {};

// For the widths, 10668 is applied outside the group, then 12000 and 13000 go into it. The group
// must end up with one child, and its inverse must lead from 13000 straight to 10668.
TEST_P(Drags, StepsOfOneDragAreOneAndItsInverseGivesTheFirstValue) {
  FileDocument d;
  BuildRichSampleScore(d);
  const Drag& drag = GetParam();
  // The first value is where the drag starts.
  auto start = drag.step(d, drag.values.front());
  // These steps are applied directly and not through a transaction, so the test has to give them
  // their document itself.
  start->SetContext(&d.doc);
  ASSERT_TRUE(start->Apply());
  ASSERT_EQ(drag.read(d), drag.values.front());
  const ScoreState before = StateOf(d);

  CMultiOperation group(0u);
  for (size_t i = 1; i < drag.values.size(); ++i) {
    auto step = drag.step(d, drag.values[i]);
    step->SetContext(&d.doc);
    // Applied before it is added, because Add may merge the step into the one already there and
    // takes ownership of it.
    ASSERT_TRUE(step->Apply());
    group.Add(std::move(step));
  }
  EXPECT_EQ(group.GetChildCount(), 1u);
  EXPECT_EQ(drag.read(d), drag.values.back());
  EXPECT_TRUE(drag.after(d));
  std::unique_ptr<COperation> inverse = group.CreateInverse();
  // No SetContext is called on the inverse, so CreateInverse has to return an operation that is
  // ready to apply.
  ASSERT_TRUE(inverse->Apply());
  EXPECT_EQ(drag.read(d), drag.values.front());
  // The order of chunks must hold on the way back too, not just the value.
  EXPECT_TRUE(drag.after(d));
  EXPECT_TRUE(StateOf(d) == before);
}

INSTANTIATE_TEST_SUITE_P(Grid, Drags, ::testing::ValuesIn(kDrags),
                         [](const ::testing::TestParamInfo<Drag>& info) { return info.param.name; });

// A new arpeggio on the first column of the measure without one.
CArpeggioChunk* NewArpeggio(FileDocument& d, CMeasure& measure) {
  // The loop ends when ColumnAt runs out of columns, in which case the result is null.
  for (int i = 0; CVerticalEventChunk* column = ColumnAt(measure, i); ++i) {
    if (column->GetArpeggio()) continue;
    // Applied directly, so the new arpeggio is part of the prepared score and leaves no step in
    // the history.
    COpArpeggioIns insert(column, d.Transaction().NewObjectId(), 0);
    insert.SetContext(&d.doc);
    return insert.Apply() ? column->GetArpeggio() : nullptr;
  }
  return nullptr;
}

// Steps whose target is gone, or that the target does not allow, refuse
// and leave the score as it was.
struct Refusal {
  const char* name;
  // May return null when the sample cannot supply the needed targets; the test treats that as a
  // failure.
  std::function<std::unique_ptr<COperation>(FileDocument&)> step;
};

const Refusal kRefusals[] = {
    {"BarlineGone",
     [](FileDocument& d) {
       // The refusal depends on the sample having no object under this second id.
       return std::make_unique<COpBarlineParam>(d.grid->GetPart()->GetId(), 0x7FFFFFF0u, 0, 2, 0);
     }},
    {"ArpeggiosOfDifferentBarColumns",
     [](FileDocument& d) -> std::unique_ptr<COperation> {
       CArpeggioChunk* upper = nullptr;
       CArpeggioChunk* lower = nullptr;
       for (int32_t c = 0; c < 4 && !lower; ++c) {
         // The reference picks the variable to fill: upper until it is set, then lower. As c grows
         // on each pass, the two never share a bar column: if c = 0 yields upper from Measure(0,
         // 0), lower is first tried in Measure(1, 1).
         CArpeggioChunk*& next = upper ? lower : upper;
         next = NewArpeggio(d, *d.Measure(upper ? 1 : 0, c));
       }
       // Null here stops the test at its assertion, so a sample without room for two arpeggios
       // cannot pass as a refusal.
       if (!upper || !lower) return nullptr;
       return std::make_unique<COpArpeggioConnect>(upper, lower, true);
     }},
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, ChangeNothing) {
  FileDocument d;
  BuildRichSampleScore(d);
  std::unique_ptr<COperation> step = GetParam().step(d);
  ASSERT_NE(step, nullptr);
  step->SetContext(&d.doc);
  // Captured after the step is built, since building it may itself add arpeggios to the score.
  const ScoreState before = StateOf(d);
  EXPECT_FALSE(step->Apply());
  EXPECT_TRUE(StateOf(d) == before);
}

INSTANTIATE_TEST_SUITE_P(Grid, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(GridSteps, SwappingTwoMeasuresTwiceLeavesTheGridAsItWas) {
  FileDocument d;
  BuildRichSampleScore(d);
  const ScoreState before = StateOf(d);
  const std::string described = DescribeScore(*d.score);
  CStaff* staff = d.grid->GetStaff(0);
  // Both measures are on the same staff, in the first and third bar columns.
  COpSwapMeasures swap(staff, d.grid->GetSystem(0), staff, d.grid->GetSystem(2));
  swap.SetContext(&d.doc);
  ASSERT_TRUE(swap.Apply());
  // Shows that the swap changed the score; without this, a swap that did nothing would pass the
  // checks below.
  EXPECT_NE(DescribeScore(*d.score), described);
  std::unique_ptr<COperation> back = swap.CreateInverse();
  ASSERT_TRUE(back->Apply());
  EXPECT_EQ(DescribeScore(*d.score), described);
  EXPECT_TRUE(StateOf(d) == before);
}

// The symbol form of common time keeps denominator 0 through a change and
// its undo; 4/4 would be another signature.
TEST(GridSteps, CommonTimeChangedAndUndoneKeepsItsSymbolForm) {
  FileDocument d;
  BuildRichSampleScore(d);
  CTimeSignatureChunk* signature = d.grid->GetSystem(0)->GetTimeSignature();
  ASSERT_NE(signature, nullptr);
  // Set directly and not by a step, so 4 with denominator 0 is the starting point that the change
  // to 3/4 must remember.
  signature->SetSignature(4, 0, signature->GetCourtesy());
  COpTimeSignatureChg change(signature, 3, 4, signature->GetCourtesy());
  change.SetContext(&d.doc);
  ASSERT_TRUE(change.Apply());
  EXPECT_EQ(signature->GetStoredDenominator(), 4);
  // The temporary inverse lives until the end of this full expression, long enough for Apply.
  ASSERT_TRUE(change.CreateInverse()->Apply());
  EXPECT_EQ(signature->GetNumerator(), 4);
  // Compares the stored value, since a denominator turned into 4 would mean the symbol was lost.
  EXPECT_EQ(signature->GetStoredDenominator(), 0);
}

// ---- the symbols of a measure ----

// Each step on the sample's first time column, recorded as one command:
// what it reads afterwards, and the undo gives the sample back.
struct ColumnStep {
  const char* name;
  std::function<std::unique_ptr<COperation>(CVerticalEventChunk&)> step;
  // Condenses the part of the column the step affects into text, compared before the step, after
  // it, after the undo and after the redo.
  std::function<std::string(const CVerticalEventChunk&)> read;
  // Left empty when the result cannot be written down beforehand; the test then requires just that
  // the text has changed.
  std::string expectedAfter;
};

// Writes one entry per voice slot, a dash for a free one. Chunks with ids 2017 and 1005 in the
// first and third slots, with the second free, give a text starting "17 - 5". Ids that differ by a
// multiple of 1000 read alike.
std::string Slots(const CVerticalEventChunk& column) {
  std::string text;
  for (int32_t v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) {
    const CDurationChunk* chunk = column.GetVoiceChunk(v);
    text += chunk ? std::to_string(chunk->GetId() % 1000) : "-";
    text += ' ';
  }
  return text;
}

// Gives the number of entries in the lyric list, not their texts, so it shows growth and shrinking
// but not a changed syllable.
std::string Verses(const CVerticalEventChunk& column) { return std::to_string(column.GetLyricCount()); }

// The entry's own verse stays 3 whatever index a caller stores it at. An empty entry serves to
// shorten the list, a filled one to extend it.
TVerticalText Syllable(bool empty) {
  TVerticalText entry;
  entry.text = empty ? "" : "la";
  entry.verse = 3;
  entry.empty = empty;
  return entry;
}

// The lyric case starts from one verse and stores at index 3, so the list must grow to indexes 0
// to 3, hence "4".
const ColumnStep kColumnSteps[] = {
    {"LyricOfVerseThreeGrowsTheList",
     [](CVerticalEventChunk& c) { return std::make_unique<COpVeLyric>(&c, 3, Syllable(false)); }, Verses, "4"},
    {"ReorderVoices",
     [](CVerticalEventChunk& c) {
       // Slots 0 and 2 are both occupied and both affected by this order, so the slot text must
       // change. The ids come from the document's counter, so no fixed text is expected.
       return std::make_unique<COpVeReorderVoices>(&c, COpVeReorderVoices::TOrder{2, 0, 1, 3});
     },
     Slots, ""},
};

class ColumnSteps : public ::testing::TestWithParam<ColumnStep> {};

TEST_P(ColumnSteps, ApplyAndUndo) {
  FileDocument d;
  BuildRichSampleScore(d);
  // A column of one verse with a chord in slot 0 and a rest in slot 2.
  CVerticalEventChunk* column = ColumnAt(*d.Measure(0, 2), 0);
  ASSERT_NE(column, nullptr);
  while (column->GetLyricCount() > 1) column->StoreLyric(Syllable(true), column->GetLyricCount() - 1);
  if (column->GetLyricCount() == 0) column->StoreLyric(TVerticalText{"a", ' ', 0, 0, false}, 0);
  // One verse is the needed start: with four already there, storing at index 3 would leave the
  // count at 4 and the step would seem to do nothing. The loop above relies on an empty entry at
  // the last index shortening the list, or it would not end.
  ASSERT_EQ(column->GetLyricCount(), 1);
  // A rest is added only if the slot is free, so that the voice reordering has a second chunk to
  // move.
  if (column->IsVoiceFree(2)) {
    CEditLevel level(d.Transaction(), 1);
    ASSERT_TRUE(d.Transaction().Execute(
        std::make_unique<COpStemIns>(column, 2, tags::kRest, 4, d.Transaction().NewObjectId())));
  }
  // Drops the step the preparation may have recorded, so that the undo below can take back nothing
  // but the step under test.
  d.History().DeleteAll();
  const ScoreState before = StateOf(d);
  const std::string readBefore = GetParam().read(*column);
  {
    CEditLevel level(d.Transaction(), 1);
    ASSERT_TRUE(d.Transaction().Execute(GetParam().step(*column)));
  }
  const std::string readAfter = GetParam().read(*column);
  if (!GetParam().expectedAfter.empty()) {
    EXPECT_EQ(readAfter, GetParam().expectedAfter);
  }
  // Guards against a step that reports success but changes nothing, for which the undo checks
  // would pass trivially.
  EXPECT_NE(readAfter, readBefore);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(GetParam().read(*column), readBefore);
  EXPECT_TRUE(StateOf(d) == before);
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(GetParam().read(*column), readAfter);
}

INSTANTIATE_TEST_SUITE_P(Measure, ColumnSteps, ::testing::ValuesIn(kColumnSteps),
                         [](const ::testing::TestParamInfo<ColumnStep>& info) { return info.param.name; });

TEST(ColumnStepValues, AnEmptyEntryPastTheLastVerseChangesNothing) {
  FileDocument d;
  BuildRichSampleScore(d);
  CVerticalEventChunk* column = ColumnAt(*d.Measure(0, 2), 0);
  const int32_t verses = column->GetLyricCount();
  // Two past the last index, so with one verse this is index 3. A filled syllable there would
  // extend the list to four; an empty one must succeed and still leave the count at 1.
  COpVeLyric lyric(column, verses + 2, Syllable(true));
  lyric.SetContext(&d.doc);
  EXPECT_TRUE(lyric.Apply());
  EXPECT_EQ(column->GetLyricCount(), verses);
}

TEST(MeasureChunkSteps, ADeletedMetaChunkComesBackWithItsIdPlaceAndKind) {
  FileDocument d;
  BuildRichSampleScore(d);
  CMeasure* measure = d.Measure(0, 1);
  // The id is reserved up front because it is how the chunk is found again after the insert and
  // after the undo.
  const uint32_t id = d.Transaction().NewObjectId();
  COpMeasureChunkIns insert(measure, tags::kMeta, 0x3000, id);
  insert.SetContext(&d.doc);
  ASSERT_TRUE(insert.Apply());
  auto* meta = dynamic_cast<CMetaEvChunk*>(measure->FindChunkById(id));
  ASSERT_NE(meta, nullptr);
  // Kind and text are set directly and not by steps, so the deletion itself has to save them for
  // the undo to restore.
  meta->SetMetaKind(CMetaEvChunk::kInstrumentName);
  meta->SetText("Oboe");
  // Leaves the deletion as the one step that the undo below can reach.
  d.History().DeleteAll();
  {
    CEditLevel level(d.Transaction(), 1);
    ASSERT_TRUE(meta->Delete(d.Transaction(), 0));
  }
  ASSERT_EQ(measure->FindChunkById(id), nullptr);
  ASSERT_TRUE(d.History().Undo());
  // The old pointer must not be used after the deletion, so the chunk is looked up again by its
  // id.
  meta = dynamic_cast<CMetaEvChunk*>(measure->FindChunkById(id));
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetPosition(), 0x3000);
  EXPECT_EQ(meta->GetMetaKind(), CMetaEvChunk::kInstrumentName);
  EXPECT_EQ(meta->GetText(), "Oboe");
}

}  // namespace
