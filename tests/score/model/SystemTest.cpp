/*
 * Checks a bar column of the score grid: its defaults and stored record, the time signature it
 * starts or shares, its width, and its breaks and neighbours. Most tests shape a small grid of
 * staves by columns, change one column and look at the others, since a signature is shared by the
 * run of columns it governs. Changes made through the document's transaction can be undone, while
 * those made through DirectTransaction leave the history empty. After a direct change of
 * signature, later columns are read only once LinkTimeSignatures has run.
 */
#include "score/model/System.h"

#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "app/progress/ProgressTask.h"
#include "editing/undo/DirectTransaction.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/model/Tags.h"

namespace {

// The first record of the stream read back, with the objects after it.
struct SystemReadBack {
  // Reads everything the writer holds into a list that this object owns. Pointers from First are
  // valid only while it lives, and ok has to be checked before they are used.
  explicit SystemReadBack(const CZidWriter& w) {
    CZidReader r;
    r.InitFromWriter(w);
    ok = ReadZidRecords(list, r);
  }
  ~SystemReadBack() { DeleteObjects(list); }
  template <typename T>
  T* First(uint32_t tag) const {
    // The cast is unchecked, so the caller must ask for the type that belongs to the tag. The
    // first match in file order is returned, or null if there is none.
    for (CScoreObject* o : list) {
      if (o->GetTag() == tag) return static_cast<T*>(o);
    }
    return nullptr;
  }

  bool ok = false;
  CScoreObjectList list;
};

// The length is stored high byte first in bytes 4 and 5 of the stream: 0x00 and 0x43 give 67. It
// covers only the first record, and a stream that is too short throws.
uint16_t RecordLength(const CZidWriter& w) {
  const auto bytes = w.GetBytes();
  return static_cast<uint16_t>(bytes.at(4) << 8 | bytes.at(5));
}

}  // namespace

TEST(System, ANewColumnHasTheDefaults) {
  CSystem column(7);
  EXPECT_EQ(column.GetWidth(), 10668);
  EXPECT_EQ(column.GetLayoutWidth(), 10668);
  EXPECT_EQ(column.GetStartTempo(), 120);
  EXPECT_EQ(column.GetParam(kSystemMetreFlag), 1);
  for (int p = 0; p < kSystemMetreFlag; ++p) EXPECT_EQ(column.GetParam(p), 0) << p;
  EXPECT_EQ(column.GetParam(6), 0);
  EXPECT_EQ(column.GetMultiRestCount(), 0);
  EXPECT_EQ(column.GetTimeSignature(), nullptr);
  EXPECT_EQ(column.GetIndex(), CSystem::kAbsent);

  // A width of 0 is raised to 1, and the layout width follows it.
  column.SetWidth(0);
  EXPECT_EQ(column.GetWidth(), 1);
  EXPECT_EQ(column.GetLayoutWidth(), 1);
}

TEST(System, RecordHoldsEveryStoredFieldAndGrowsByFourBytesAStaff) {
  GridDocument d;
  d.Shape(3, 2);
  CSystem* column = d.grid->GetSystem(1);
  column->SetWidth(23456);
  // Chosen to be above 32767, the most a signed 16-bit field can hold, so that the wrap on reading
  // shows: 40000 comes back as -25536.
  column->SetParam(kSystemLineSpace, 40000);
  column->SetParam(kSystemLeftIndent, -5);
  column->SetParam(kSystemRightIndent, 6);
  column->SetParam(kSystemNameOffset, 7);
  column->SetParam(kSystemSpaceAbove, 8);
  column->SetParam(kSystemMetreFlag, 0);
  column->SetMultiRestCount(5);

  CZidWriter w;
  column->SaveRecord(w, false);
  EXPECT_EQ(RecordLength(w), 67);
  SystemReadBack read(w);
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.list.size(), 4u);  // the column and its three measures
  const auto* back = read.First<CSystem>(tags::kSystem);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetWidth(), 23456);
  // Written in 16 bits, a space above 32767 comes back negative.
  EXPECT_EQ(back->GetParam(kSystemLineSpace), 40000 - 65536);
  for (int p = kSystemLeftIndent; p <= kSystemMetreFlag; ++p) {
    EXPECT_EQ(back->GetParam(p), column->GetParam(p)) << p;
  }
  EXPECT_EQ(back->GetMultiRestCount(), 5);
  EXPECT_EQ(back->GetMeasureCount(), 3);
  // A column read back on its own still knows its part, barlines and measures only by their stored
  // ids, so ids are compared and not pointers.
  EXPECT_EQ(back->StoredId(1), d.part->GetId());
  EXPECT_EQ(back->StoredId(2, 0), column->GetLeftBarline()->GetId());
  EXPECT_EQ(back->StoredId(2, 1), column->GetRightBarline()->GetId());
  EXPECT_EQ(back->StoredReferences()[0][2], column->GetMeasure(2)->GetId());
}

TEST(System, AColumnSavesTheSignatureItStartsOnlyWhenItIsCopyMarked) {
  GridDocument d;
  d.Shape(1, 2);
  CTimeSignatureChunk* signature = d.grid->GetSystem(0)->SetTimeSignature(DirectTransaction(), 3, 4);
  ASSERT_NE(signature, nullptr);
  d.grid->LinkTimeSignatures();
  ASSERT_EQ(d.grid->GetSystem(1)->GetTimeSignature(), signature);
  // The same two columns are saved with the signature unmarked and then marked. Only the first
  // column starts it; the second merely shares it.
  for (bool marked : {false, true}) {
    signature->SetCopyMark(marked);
    CZidWriter w;
    d.grid->GetSystem(0)->SaveRecord(w, true);
    d.grid->GetSystem(1)->SaveRecord(w, true);
    SystemReadBack read(w);
    ASSERT_TRUE(read.ok);
    const auto* back = read.First<CTimeSignatureChunk>(tags::kTimeSignature);
    ASSERT_EQ(back != nullptr, marked);
    if (back) {
      // Three quarters of 43008 each make 129024, which is 0x1f800.
      EXPECT_EQ(back->GetBarLength(), 0x1f800);
    }
    // An unmarked signature is named as id 0.
    EXPECT_EQ(read.First<CSystem>(tags::kSystem)->HasStoredTimeSignatureId(), marked);
  }
}

TEST(System, PlayingAllMeasuresAsWrittenTurnsTheMetreFlagOff) {
  GridDocument d;
  d.Shape(1, 2);
  d.grid->GetSystem(1)->SetParam(kSystemMetreFlag, 0);
  EXPECT_EQ(d.grid->GetSystem(0)->GetMidiFlag(), 1);
  EXPECT_EQ(d.grid->GetSystem(1)->GetMidiFlag(), 0);
  // The option overrides the flag only when it is asked for. The column's own parameter keeps its
  // 1, so turning the option off brings the old behaviour back.
  d.SetOption(kPlayAsWritten, 1);
  EXPECT_EQ(d.grid->GetSystem(0)->GetMidiFlag(), 0);
  EXPECT_EQ(d.grid->GetSystem(1)->GetMidiFlag(), 0);
  EXPECT_EQ(d.grid->GetSystem(0)->GetParam(kSystemMetreFlag), 1);
}

TEST(System, SetTimeSignatureWithTheValuesInForceDoesNothing) {
  GridDocument d;
  d.Shape(1, 3);
  CEditTransaction& t = d.Transaction();
  CSystem* first = d.grid->GetSystem(0);
  CSystem* second = d.grid->GetSystem(1);
  CTimeSignatureChunk* common = first->SetTimeSignature(t, 4, 0);
  ASSERT_NE(common, nullptr);
  EXPECT_TRUE(first->OwnsTimeSignature());
  EXPECT_EQ(d.grid->GetSystem(2)->GetTimeSignature(), common);
  const size_t steps = d.History().GetUndoCount();

  // Asking for the values already in force returns the signature the column shares and records no
  // undo step, so no second signature splits the run.
  EXPECT_EQ(second->SetTimeSignature(t, 4, 0), common);
  EXPECT_EQ(d.History().GetUndoCount(), steps);

  // Other values give the column a signature of its own for the rest of the run.
  CTimeSignatureChunk* waltz = second->SetTimeSignature(t, 3, 4);
  ASSERT_NE(waltz, common);
  EXPECT_EQ(d.grid->GetSystem(2)->GetTimeSignature(), waltz);
  EXPECT_EQ(first->GetTimeSignature(), common);
  // Only the column that starts a signature makes room for it: twice the given line distance, so
  // 100 gives 200. The next column shares the waltz but needs none.
  EXPECT_EQ(second->TimeSignatureWidth(100), 200);
  EXPECT_EQ(d.grid->GetSystem(2)->TimeSignatureWidth(100), 0);

  while (d.History().GetUndoCount() > steps) ASSERT_TRUE(d.History().Undo());
  // However many steps the change took, undoing them all joins both runs again under the first
  // signature, with its denominator still stored as 0.
  EXPECT_EQ(second->GetTimeSignature(), first->GetTimeSignature());
  EXPECT_EQ(d.grid->GetSystem(2)->GetTimeSignature()->GetStoredDenominator(), 0);
}

TEST(System, NeighboursEndAtBothEndsOfThePart) {
  GridDocument d;
  d.Shape(1, 3);
  EXPECT_EQ(d.grid->GetSystem(0)->GetPrevSystem(), nullptr);
  EXPECT_EQ(d.grid->GetSystem(2)->GetNextSystem(), nullptr);
  EXPECT_EQ(d.grid->GetSystem(1)->GetNextSystem(), d.grid->GetSystem(2));
  EXPECT_TRUE(d.grid->GetSystem(0)->IsFirstSystem());
}

TEST(System, WidthChangesOfOneCommandMergeAndUndoAsOne) {
  GridDocument d;
  CSystem* column = d.grid->GetSystem(0);
  column->SetWidth(10668);
  CEditTransaction& t = d.Transaction();
  // The open transaction gathers both resizes into one step, so a single undo goes back past 12000
  // to the width before the command.
  t.Begin(0);
  column->Resize(t, 12000);
  column->Resize(t, 13000);
  t.End();
  EXPECT_EQ(column->GetWidth(), 13000);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(column->GetWidth(), 10668);
}

TEST(System, GlueKeepsColumnsTogetherAndAPageBreakForcesALine) {
  GridDocument d;
  d.Shape(1, 3);
  for (int i = 0; i < 3; ++i) d.grid->GetSystem(i)->SetWidth(1000 * (i + 1));
  d.grid->GetSystem(0)->GetRightBarline()->SetParam(kBarlineBreak, kBreakGlue);
  d.grid->GetSystem(1)->GetRightBarline()->SetParam(kBarlineBreak, kBreakGlue);
  // The widths are 1000, 2000 and 3000. Glue on the first two right barlines ties all three
  // columns together, 6000 in all.
  EXPECT_EQ(d.grid->GetSystem(0)->GetKeptTogetherWidth(), 6000);
  EXPECT_TRUE(d.grid->GetSystem(1)->IsKeptWithPrevious());
  // The page break takes the place of the glue on this barline, so the chain stops after the
  // second column at 1000 + 2000 = 3000, and the third has to start a new line.
  d.grid->GetSystem(1)->GetRightBarline()->SetParam(kBarlineBreak, kBreakPage);
  EXPECT_EQ(d.grid->GetSystem(0)->GetKeptTogetherWidth(), 3000);
  EXPECT_TRUE(d.grid->GetSystem(2)->IsLineBreakForced());
}

TEST(System, ASignatureWhoseWholeRunMovesToANewOneGoes) {
  GridDocument d;
  d.Shape(1, 3);
  CSystem* first = d.grid->GetSystem(0);
  first->SetTimeSignature(DirectTransaction(), 2, 4);
  d.grid->LinkTimeSignatures();
  // The new signature takes over all three columns of the run, which leaves the old one governing
  // none.
  CTimeSignatureChunk* replacement = InsertTimeSignatureRun(first, 777);
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(replacement->GetColumns().size(), 3u);
  EXPECT_EQ(d.grid->GetSystem(2)->GetTimeSignature(), replacement);
  // Deleting it leaves the part without a signature: none stood before it.
  EXPECT_TRUE(RemoveTimeSignatureRun(d.grid->GetSystem(1)));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.grid->GetSystem(i)->GetTimeSignature(), nullptr) << i;
}

TEST(System, CutTimeAtTheStartSetsTheDefaultTempoToAHalfNoteAt60) {
  struct Case {
    int numerator, denominator;
    bool cut;
  } cases[] = {{2, 2, true}, {2, 0, true}, {4, 0, false}, {2, 4, false}, {3, 2, false}};
  // A numerator of 2 alone is not enough, nor a denominator of 2: 2/4 and 3/2 keep the quarter at
  // 100. Note value 3 is the half and 4 the quarter.
  for (const Case& c : cases) {
    GridDocument d;
    d.score->SetDefaultTempoDirect(4, 0, 100);
    d.grid->GetSystem(0)->SetTimeSignature(d.Transaction(), c.numerator, c.denominator);
    d.score->DefaultTempoFromTimeSignature(d.Transaction());
    int32_t noteValue = 0, dots = 0, bpm = 0;
    d.score->GetDefaultTempo(noteValue, dots, bpm);
    EXPECT_EQ(noteValue, c.cut ? 3 : 4) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(bpm, c.cut ? 60 : 100) << c.numerator << "/" << c.denominator;
  }
  ScoreDocument empty;  // no part: the tempo stays
  empty.score->DefaultTempoFromTimeSignature(DirectTransaction());
  EXPECT_EQ(empty.score->GetDefaultTempoRate(), 100);
}

TEST(System, FinishingARecognitionLaysEveryPartOutAgainWithoutUndo) {
  GridDocument d;
  CPart* second = d.AddPart("Second");
  d.grid->GetSystem(0)->SetTimeSignature(DirectTransaction(), 2, 2);
  // A wrong index on purpose, so that finding 1 afterwards proves the parts were numbered again.
  second->SetIndex(7);
  const uint32_t counter = d.score->GetLayoutCounter();
  CProgressTask task(nullptr, nullptr, 0);
  d.score->FinishRecognition(0, &task);
  EXPECT_EQ(second->GetIndex(), 1);
  EXPECT_NE(d.score->GetLayoutCounter(), counter);
  int32_t noteValue = 0, dots = 0, bpm = 0;
  d.score->GetDefaultTempo(noteValue, dots, bpm);
  EXPECT_EQ(noteValue, 3);
  EXPECT_EQ(bpm, 60);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  // Every progress stage opened while finishing must be closed again, or the caller's task would
  // be left inside a nested stage.
  EXPECT_EQ(task.GetStageDepth(), 0u);
}

TEST(System, AMeasureForAStaffOutsideTheGridIsRefusedAndDestroyed) {
  GridDocument d;
  d.Shape(2, 2);
  CSystem* column = d.grid->GetSystem(1);
  CStaff stray(990);
  // A staff outside the grid has no index, hence no cell in any column.
  EXPECT_EQ(column->AttachMeasure(std::make_unique<CMeasure>(991), &stray), nullptr);
  EXPECT_EQ(column->AttachMeasure(std::make_unique<CMeasure>(992), nullptr), nullptr);
  EXPECT_EQ(column->GetMeasureCount(), 2);
  // A refused measure must leave no trace in the column or on the stray staff, and the grid must
  // still be consistent, which CheckGrid reports as an empty text.
  EXPECT_EQ(column->FindMeasureById(991), nullptr);
  EXPECT_EQ(stray.GetMeasureCount(), 0);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}
