/*
 * Checks time signatures in three respects: the lengths worked out from their values, the records
 * they are stored in, and the runs of columns they govern. The record tests write raw values, read
 * them back as objects and look at what the reader kept or replaced. The run tests work on a grid
 * where a signature lists its columns and the columns point back to it, and both directions have
 * to agree after joins, removals, undo and redo.
 */
#include "notation/TimeSignatureChunk.h"

#include <gtest/gtest.h>

#include <vector>

#include "../score/model/GridTestSupport.h"
#include "notation/SymbolFilter.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/model/Tags.h"

namespace {

// One 'tmsg' record with the given payload values.
std::vector<uint8_t> SignatureRecord(int32_t numerator, int32_t denominator, uint8_t courtesy, uint8_t hidden) {
  // The values go in unchecked, so a test can store ones that the reader has to replace. The
  // payload is 4 + 4 + 1 + 1 = 10 bytes.
  CZidWriter w;
  w.BeginRecord(tags::kTimeSignature, 70);
  w.WriteI32(numerator);
  w.WriteI32(denominator);
  w.WriteU8(courtesy);
  w.WriteU8(hidden);
  w.EndRecord();
  return w.GetBytes();
}

// Reads the given bytes into a list of objects and deletes them when it goes out of scope, so
// pointers from Get must not outlive it.
struct ReadSignature {
  explicit ReadSignature(const std::vector<uint8_t>& bytes) {
    CZidWriter w;
    w.WriteBytes(bytes.data(), bytes.size());
    CZidReader r;
    r.InitFromWriter(w);
    ok = ReadZidRecords(list, r);
  }
  ~ReadSignature() { DeleteObjects(list); }
  CTimeSignatureChunk* Get() const {
    // Null unless exactly one object came out, which is how a skipped record shows. The cast is
    // unchecked and relies on the tests storing nothing but signature records.
    return list.size() == 1 ? static_cast<CTimeSignatureChunk*>(list.front()) : nullptr;
  }
  bool ok = false;
  CScoreObjectList list;
};

// Gives the signature of each column in bar order, so a run shows as the same pointer repeated.
std::vector<CTimeSignatureChunk*> Signatures(const CSystemManager& grid) {
  std::vector<CTimeSignatureChunk*> out;
  for (int i = 0; i < grid.GetSystemCount(); ++i) out.push_back(grid.GetSystem(i)->GetTimeSignature());
  return out;
}

}  // namespace

TEST(TimeSignature, LengthsOfBarsAndBeats) {
  // The beat is 0x2a000 divided by the denominator read, and the bar is that many beats: 6/8 gives
  // 0x2a000 / 8 = 0x5400, times 6 = 0x1f800. A stored denominator of 0 reads as the numerator, so
  // such a bar is 0x2a000 long: 3/0 has a beat of 0xe000. The command is no key to the metre: 7/16
  // and 3/0 share 16497, while 2/0 and 2/2 have equal lengths but different commands.
  const struct {
    int32_t numerator, denominator;
    int32_t readNumerator, readDenominator, bar, beat;
    uint32_t command;
  } cases[] = {
      {4, 0, 4, 4, 0x2a000, 0xa800, 16474},  {2, 0, 2, 2, 0x2a000, 0x15000, 16475},
      {6, 8, 6, 8, 0x1f800, 0x5400, 16481},  {3, 4, 3, 4, 0x1f800, 0xa800, 16478},
      {2, 2, 2, 2, 0x2a000, 0x15000, 16476}, {7, 16, 7, 16, 0x12600, 0x2a00, 16497},
      {3, 0, 3, 3, 0x2a000, 0xe000, 16497},
  };
  for (const auto& c : cases) {
    CTimeSignatureChunk signature(1);
    signature.SetSignature(c.numerator, c.denominator, 1);
    int32_t n = 0;
    int32_t d = 0;
    signature.GetSignature(n, d);
    EXPECT_EQ(n, c.readNumerator);
    EXPECT_EQ(d, c.readDenominator);
    EXPECT_EQ(signature.GetBarLength(), c.bar) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(signature.GetBeatLength(), c.beat) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(signature.GetCommandId(), c.command) << c.numerator << "/" << c.denominator;
  }
}

TEST(TimeSignature, RecordRoundTripAndFlagBytes) {
  // The flag bytes 7 and 9 read as plain set flags, and the save below writes them as 1 and 1.
  ReadSignature read(SignatureRecord(6, 8, 7, 9));
  ASSERT_TRUE(read.ok);
  CTimeSignatureChunk* signature = read.Get();
  ASSERT_NE(signature, nullptr);
  EXPECT_EQ(signature->GetId(), 70u);
  EXPECT_EQ(signature->GetNumerator(), 6);
  EXPECT_EQ(signature->GetStoredDenominator(), 8);
  EXPECT_EQ(signature->GetCourtesy(), 1);
  EXPECT_TRUE(signature->IsHidden());

  CZidWriter again;
  signature->SaveRecord(again);
  EXPECT_EQ(again.GetBytes(), SignatureRecord(6, 8, 1, 1));

  // The 0 has to stay 0 in storage. Replaced by the denominator it reads as, 2/0 would turn into
  // 2/2, which has another command.
  ReadSignature symbol(SignatureRecord(2, 0, 0, 0));
  ASSERT_NE(symbol.Get(), nullptr);
  EXPECT_EQ(symbol.Get()->GetStoredDenominator(), 0);
  EXPECT_EQ(symbol.Get()->GetCourtesy(), 0);
  EXPECT_FALSE(symbol.Get()->IsHidden());
}

TEST(TimeSignature, AMetreNoBarCanHaveReadsAsFourFour) {
  // Each row breaks a limit: a denominator that is no power of two, is above 64 or is negative, or
  // a numerator outside 1 to 32, which holds for a denominator of 0 too. Both values are replaced
  // together, so 3/6 becomes 4/4 and not 3/4.
  const struct {
    int32_t numerator, denominator;
  } damaged[] = {{3, 6}, {3, 128}, {3, -4}, {0, 4}, {33, 4}, {-2, 0}, {0x7fffffff, 1}, {0, 0}};
  for (const auto& c : damaged) {
    ReadSignature read(SignatureRecord(c.numerator, c.denominator, 1, 0));
    ASSERT_NE(read.Get(), nullptr);
    EXPECT_EQ(read.Get()->GetNumerator(), 4) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(read.Get()->GetStoredDenominator(), 4) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(read.Get()->GetBarLength(), 0x2a000);
  }
  // Values at the edge of the limits are kept: 32 and 64 are the largest accepted, and 5/0 shows
  // that a 0 denominator doesn't need a numerator of 2 or 4.
  for (const auto& c : {std::pair{32, 64}, std::pair{1, 1}, std::pair{5, 0}}) {
    ReadSignature read(SignatureRecord(c.first, c.second, 1, 0));
    ASSERT_NE(read.Get(), nullptr);
    EXPECT_EQ(read.Get()->GetNumerator(), c.first);
    EXPECT_EQ(read.Get()->GetStoredDenominator(), c.second);
  }
}

TEST(TimeSignature, ATruncatedRecordIsSkipped) {
  std::vector<uint8_t> bytes = SignatureRecord(3, 4, 1, 0);
  // The byte taken off is the hidden flag, written last. Reading as a whole still succeeds; the
  // short record just yields no object.
  bytes.pop_back();
  bytes[5] = static_cast<uint8_t>(bytes[5] - 1);  // the record length says so too
  ReadSignature read(bytes);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.Get(), nullptr);
}

TEST(TimeSignature, InsertingMidRunSplitsItAndDeletingGivesTheColumnsBack) {
  GridDocument d;
  d.Shape(1, 5);
  CTimeSignatureChunk* first = d.grid->GetSystem(0)->SetTimeSignature(d.Transaction(), 3, 4);
  // The signature was set on column 0 alone; linking carries it on to the four columns after it.
  d.grid->LinkTimeSignatures();
  ASSERT_EQ(Signatures(*d.grid), std::vector<CTimeSignatureChunk*>(5, first));

  // Insertion and change share one transaction, so a single Undo further down takes back both and
  // a single Redo restores the 6/8.
  d.Transaction().Begin(0);
  CTimeSignatureChunk* inserted = InsertTimeSignature(d.Transaction(), d.grid->GetSystem(2), d.Transaction().NewObjectId());
  inserted->ChangeSignature(d.Transaction(), 6, 8, 0);
  d.Transaction().End();
  const uint32_t insertedId = inserted->GetId();
  // The new signature takes over from its own column to the end of the old run: 5 columns split
  // into 2 and 3.
  EXPECT_EQ(Signatures(*d.grid), (std::vector<CTimeSignatureChunk*>{first, first, inserted, inserted, inserted}));
  EXPECT_EQ(first->GetColumns().size(), 2u);
  EXPECT_EQ(inserted->GetFirstColumn(), d.grid->GetSystem(2));

  // The flag is set outside any transaction, yet it comes back after the undo, so the deletion has
  // to store the values as they are at that moment.
  inserted->SetHidden(true);
  ASSERT_TRUE(inserted->Delete(d.Transaction()));
  EXPECT_EQ(Signatures(*d.grid), std::vector<CTimeSignatureChunk*>(5, first));
  EXPECT_EQ(first->GetColumns().size(), 5u);

  // Undo brings the signature back with its values and run.
  ASSERT_TRUE(d.History().Undo());
  // Fetched from the column again, since the pointer from before the deletion is not relied on;
  // the id is what stays the same.
  CTimeSignatureChunk* back = d.grid->GetSystem(2)->GetTimeSignature();
  ASSERT_NE(back, first);
  EXPECT_EQ(back->GetId(), insertedId);
  EXPECT_EQ(back->GetNumerator(), 6);
  EXPECT_EQ(back->GetStoredDenominator(), 8);
  EXPECT_EQ(back->GetCourtesy(), 0);
  EXPECT_TRUE(back->IsHidden());
  EXPECT_EQ(d.grid->GetSystem(4)->GetTimeSignature(), back);
  EXPECT_EQ(d.grid->GetSystem(1)->GetTimeSignature(), first);

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(Signatures(*d.grid), std::vector<CTimeSignatureChunk*>(5, first));
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.grid->GetSystem(3)->GetTimeSignature()->GetId(), insertedId);
  EXPECT_EQ(d.grid->GetSystem(3)->GetTimeSignature()->GetBarLength(), 0x1f800);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(TimeSignature, RemovingTheLastColumnDeletesOnlyWhenAsked) {
  GridDocument d;
  d.Shape(1, 2);
  CSystem* column = d.grid->GetSystem(1);
  // Column 1 is the last of the grid, so this run consists of that column alone.
  CTimeSignatureChunk* own = InsertTimeSignatureRun(column, 500);
  EXPECT_FALSE(own->RemoveMeasure(column, false));
  EXPECT_EQ(column->GetTimeSignature(), nullptr);
  EXPECT_TRUE(own->GetColumns().empty());
  // Passing false left the emptied signature alive, so it can take its column again for the second
  // case.
  own->AddMeasure(column, true);
  EXPECT_TRUE(own->RemoveMeasure(column, true));  // deleted: the sanitiser sees any later use
  EXPECT_EQ(column->GetTimeSignature(), nullptr);
}

TEST(TimeSignature, TheRunStaysInBarOrderWhicheverWayItsColumnsJoin) {
  GridDocument d;
  d.Shape(1, 6);
  // Columns are looked up by index on each call, so after the insertion below column(3) is the new
  // column and the later ones have moved up by one.
  const auto column = [&d](int index) { return d.grid->GetSystem(index); };
  CTimeSignatureChunk* run = InsertTimeSignatureRun(column(4), 500);
  // The answer tells only whether the run is empty, which is checked below.
  for (int c = 0; c < 6; ++c) (void)run->RemoveMeasure(column(c), false);
  ASSERT_TRUE(run->GetColumns().empty());

  // With true the list is sorted, with false the column goes to the end. The list grows as 2, then
  // 2 4, then 2 3 4, then 2 3 4 5, then 2 3 4 5 1.
  EXPECT_TRUE(run->AddMeasure(column(2), true));
  EXPECT_TRUE(run->AddMeasure(column(4), true));
  EXPECT_TRUE(run->AddMeasure(column(3), true));  // before the last: sorted in
  EXPECT_TRUE(run->AddMeasure(column(5), false));
  EXPECT_TRUE(run->AddMeasure(column(1), false));  // left for the next sorted join
  // A column already in the run is refused, so no column is listed twice.
  EXPECT_FALSE(run->AddMeasure(column(4), true));
  EXPECT_EQ(run->GetColumns(), (std::vector<CSystem*>{column(2), column(3), column(4), column(5), column(1)}));
  // A sorted join puts the whole list in order, including column 1, which was left at the end.
  EXPECT_TRUE(run->AddMeasure(column(0), true));
  EXPECT_EQ(run->GetColumns(),
            (std::vector<CSystem*>{column(0), column(1), column(2), column(3), column(4), column(5)}));

  // A column inserted into the run joins it in its place.
  CSystem* inserted = d.grid->InsertSystem(d.Transaction(), 3, 0);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->GetTimeSignature(), run);
  EXPECT_EQ(run->GetColumns(), (std::vector<CSystem*>{column(0), column(1), column(2), column(3), column(4), column(5),
                                                     column(6)}));
  for (CSystem* listed : run->GetColumns()) EXPECT_EQ(listed->GetTimeSignature(), run);
}

TEST(TimeSignature, FilterMatchesItsOwnToolsAndSignatureSelections) {
  CTimeSignatureChunk signature(1);
  EXPECT_TRUE(signature.MatchesFilter(kFilterTool, 16474, 0));
  EXPECT_TRUE(signature.MatchesFilter(kFilterTool, 16497, 0));
  // A tool filter needs a signature command. 16482 lies just past the 16481 of 6/8 and is not one,
  // and 0 matches only when kFilterNoTool is set as well.
  EXPECT_FALSE(signature.MatchesFilter(kFilterTool, 16482, 0));
  EXPECT_FALSE(signature.MatchesFilter(kFilterTool, 0, 0));
  EXPECT_TRUE(signature.MatchesFilter(kFilterTool | kFilterNoTool, 0, 0));
  EXPECT_TRUE(signature.MatchesFilter(kFilterRemove, 0, 0));
  EXPECT_TRUE(signature.MatchesFilter(kFilterSignatures, 16447, 0));
  // With no flags set, the mode argument alone decides whether 16447 matches.
  EXPECT_TRUE(signature.MatchesFilter(0, 16447, kFilterModeAny));
  EXPECT_FALSE(signature.MatchesFilter(0, 16447, 0));
}
