/*
 * Places chords at times counted in 16ths and checks which of them a measure joins under beams.
 * Grouping turns the beam pointers into indices, so an expected result is a short list of numbers.
 * Setup edits go through a direct transaction, while an edit that is to be undone runs between
 * Begin and End of the document's own transaction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../notation/NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "notation/BeamChunkData.h"

namespace {

// Duration codes, where a code lasts 1 << (6 - code) sixteenths: 6 lasts one, 5 lasts two and 4
// lasts four.
constexpr int32_t kEighth = 5;
constexpr int32_t kQuarter = 4;
// The length of a 16th in the time units of a column, so a quarter is 4 * 10752 = 43008.
constexpr int32_t kSixteenthTime = 10752;

struct BeamsDocument : ChordDocument {
  explicit BeamsDocument(int32_t bars = 1) : ChordDocument(bars) {}
  // A chord of the code in a column of its own at the time (in 16ths).
  CStemChunk* At(int32_t bar, int32_t sixteenths, int32_t code, int32_t slot = 0, bool grace = false) {
    // Position follows time, which keeps the columns in order: 16th 4 lands at 0x1500. A grace
    // column sits 0x100 before a normal one of the same 16th.
    CVerticalEventChunk* column =
        AddColumn(*Measure(0, bar), doc.NewObjectId(), 0x400 + sixteenths * 0x400 + (grace ? 0 : 0x100), grace);
    column->SetTime(sixteenths * kSixteenthTime);
    return Chord(column, code, {0x88004}, slot);
  }
  // Each chord starts where the one before it ends: an eighth, a quarter and an eighth start at
  // 16ths 0, 2 and 6.
  std::vector<CStemChunk*> Line(int32_t bar, const std::vector<int32_t>& codes, int32_t slot = 0) {
    std::vector<CStemChunk*> chords;
    int32_t sixteenths = 0;
    for (int32_t code : codes) {
      chords.push_back(At(bar, sixteenths, code, slot));
      sixteenths += 1 << (6 - code);
    }
    return chords;
  }
  // Counts all spans of the staff, so it gives the number of beams only as long as a test adds no
  // other spans.
  size_t Beams() { return grid->GetStaff(0)->GetSpans().size(); }
};

// Which chords share a beam: each chord's index of its beam's first chord,
// -1 without a beam.
std::vector<int> Grouping(const std::vector<CStemChunk*>& chords) {
  std::vector<int> groups;
  for (const CStemChunk* chord : chords) {
    const CBeamChunkData* beam = chord->GetBeam();
    int index = -1;
    // Without a beam the loop does not run and the index stays -1. It also stays -1 if the beam's
    // first chord is not in the list passed in.
    for (size_t i = 0; beam && i < chords.size(); ++i) {
      if (chords[i] == beam->GetFirstStem()) index = static_cast<int>(i);
    }
    groups.push_back(index);
  }
  return groups;
}

}  // namespace

TEST(MeasureBeams, AutoBeamGroupsShortValuesByTheBeatGroupsOfTheMetre) {
  struct Case {
    int32_t numerator, denominator;  // 0: no time signature
    std::vector<int32_t> codes;
    std::vector<int> groups;
  };
  const Case cases[] = {
      // Quarter beats: four eighths over two beats become two beams.
      {0, 0, {kEighth, kEighth, kEighth, kEighth}, {0, 0, 2, 2}},
      {4, 4, {kQuarter, kEighth, kEighth, kEighth, kEighth}, {-1, 1, 1, 3, 3}},
      // A single eighth in its group gets no beam.
      {4, 4, {kEighth, kQuarter, kEighth, kEighth, kEighth}, {-1, -1, -1, 3, 3}},
      // Six eighths of 6/8 fall in two groups of three.
      {6, 8, {kEighth, kEighth, kEighth, kEighth, kEighth, kEighth}, {0, 0, 0, 3, 3, 3}},
      // 16ths beam with eighths in one beat.
      {4, 4, {6, 6, kEighth, kQuarter}, {0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    BeamsDocument d;
    // The row with zeros leaves the bar without a signature and expects the same quarter beats as
    // 4/4.
    if (c.numerator) d.grid->GetSystem(0)->SetTimeSignature(DirectTransaction(), c.numerator, c.denominator);
    const std::vector<CStemChunk*> chords = d.Line(0, c.codes);
    d.Measure(0, 0)->AutoBeam(DirectTransaction());
    EXPECT_EQ(Grouping(chords), c.groups) << c.numerator << "/" << c.denominator << " " << chords.size();
  }
}

TEST(MeasureBeams, RunsBreakAtLongerValuesAndPassOverBeamedChords) {
  BeamsDocument d;
  std::vector<CStemChunk*> chords = d.Line(0, {kEighth, kEighth, kQuarter, kEighth, kEighth, kEighth});
  CMeasure* measure = d.Measure(0, 0);
  // The fifth chord is beamed already: it neither joins nor ends the run.
  measure->BeamChords(DirectTransaction(), {chords[4], chords[2]});
  // Chords 0 and 1 form the first run, which the quarter at 2 ends. Chords 3 and 5 then join
  // across chord 4.
  measure->BeamRuns(DirectTransaction(), chords);
  // The beam made from chords 4 and 2 reports 2 as its first, so a beam sorts its chords and does
  // not keep the order of the call.
  EXPECT_EQ(Grouping(chords), (std::vector<int>{0, 0, 2, 3, 2, 3}));
}

TEST(MeasureBeams, InnerBeamsGoWithUndoButNotThoseOverTheBarOrFromAGraceNote) {
  BeamsDocument d(2);
  std::vector<CStemChunk*> inner = d.Line(0, {kEighth, kEighth});
  // The last argument makes these grace chords. Their beam lies inside the bar too, so only their
  // being grace notes can spare it.
  CStemChunk* graceA = d.At(0, 6, 6, 0, true);
  CStemChunk* graceB = d.At(0, 7, 6, 0, true);
  CStemChunk* lastOfBar = d.At(0, 12, kEighth);
  CStemChunk* nextBar = d.At(1, 0, kEighth);
  CMeasure* measure = d.Measure(0, 0);
  measure->BeamChords(DirectTransaction(), inner);
  measure->BeamChords(DirectTransaction(), {graceA, graceB});
  measure->BeamChords(DirectTransaction(), {lastOfBar, nextBar});
  ASSERT_EQ(d.Beams(), 3u);
  ASSERT_TRUE(graceA->IsGrace());
  // Begin and End enclose the removal so that one undo takes it back.
  d.Transaction().Begin(0);
  measure->RemoveInnerBeams(d.Undoable());
  d.Transaction().End();
  EXPECT_EQ(d.Beams(), 2u);
  EXPECT_EQ(inner[0]->GetBeam(), nullptr);
  EXPECT_NE(graceA->GetBeam(), nullptr);
  // With the count of two above, this shows that the beam over the barline is still there.
  EXPECT_EQ(lastOfBar->GetBeam(), nextBar->GetBeam());
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Beams(), 3u);
  // Comes before the comparison, which two null pointers would also pass.
  ASSERT_NE(inner[0]->GetBeam(), nullptr);
  EXPECT_EQ(inner[0]->GetBeam(), inner[1]->GetBeam());
}

TEST(MeasureBeams, RebeamAndCopyBeamingFollowTheModel) {
  BeamsDocument d(2);
  const std::vector<int32_t> codes = {kEighth, kEighth, kEighth, kEighth, kQuarter, kQuarter};
  std::vector<CStemChunk*> model = d.Line(0, codes);
  std::vector<CStemChunk*> copy = d.Line(1, codes);
  // The model beams three and one: not what the beats would give.
  d.Measure(0, 0)->BeamChords(DirectTransaction(), {model[0], model[1], model[2]});
  d.Measure(0, 1)->CopyBeaming(DirectTransaction(), *d.Measure(0, 0));
  EXPECT_EQ(Grouping(copy), (std::vector<int>{0, 0, 0, -1, -1, -1}));
  d.Transaction().Begin(0);
  // Has to take away the copied beam of three before the pairs of the beats can be made.
  d.Measure(0, 1)->Rebeam(d.Undoable());
  d.Transaction().End();
  EXPECT_EQ(Grouping(copy), (std::vector<int>{0, 0, 2, 2, -1, -1}));
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(Grouping(copy), (std::vector<int>{0, 0, 0, -1, -1, -1}));
  // One beam in each bar: the undo has removed both new pairs and restored the beam of three.
  EXPECT_EQ(d.Beams(), 2u);
  ASSERT_TRUE(d.Redo());
  EXPECT_EQ(Grouping(copy), (std::vector<int>{0, 0, 2, 2, -1, -1}));
}

TEST(MeasureBeams, ColumnsWhoseChordsShareABeamDoNotMerge) {
  BeamsDocument d;
  CStemChunk* a = d.At(0, 0, kEighth, 0);
  CStemChunk* b = d.At(0, 2, kEighth, 1);
  CStemChunk* c = d.At(0, 4, kEighth, 2);
  // The chords sit in different slots and the columns can merge at first, so the later refusal
  // comes from the beam alone.
  EXPECT_TRUE(a->GetColumn()->CanMergeWith(*b->GetColumn()));
  d.Measure(0, 0)->BeamChords(DirectTransaction(), {a, b});
  EXPECT_FALSE(a->GetColumn()->CanMergeWith(*b->GetColumn()));
  EXPECT_TRUE(a->GetColumn()->CanMergeWith(*c->GetColumn()));
}
