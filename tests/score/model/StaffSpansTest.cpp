// The staff's passes over its spans.

#include <gtest/gtest.h>

#include "editing/undo/EditLevel.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/TempoChunkData.h"
#include "score/model/Part.h"
#include "score/MeasureTestSupport.h"

namespace {

// A span that is no longer worth keeping, as a beam left with one chord.
class CInvalidSpan : public CSlurChunkData {
 public:
  using CSlurChunkData::CSlurChunkData;
  bool IsValid() const override { return false; }
};

}  // namespace

TEST(StaffSpans, SpansThatAreNoLongerValidGoInOneUndoableStep) {
  MeasureDocument d(1, 2);
  CStaff* staff = d.grid->GetStaff(0);
  auto* kept = staff->AddSpan(std::make_unique<CSlurChunkData>(d.doc.NewObjectId()));
  // The span is found again by the pass under test.
  (void)staff->AddSpan(std::make_unique<CInvalidSpan>(d.doc.NewObjectId()));
  {
    CEditLevel level(d.Transaction(), 1);
    staff->DeleteEmptySpans(d.Transaction());
  }
  ASSERT_EQ(staff->GetSpans().size(), 1u);
  EXPECT_EQ(staff->GetSpans().front(), kept);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(staff->GetSpans().size(), 2u);
}

TEST(StaffSpans, EverySpanRebuildsItsSegmentsAndTakesTheSlurExtension) {
  MeasureDocument d(1, 3);
  CSlurChunkData* slur = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    slur = CreateSlur(d.Transaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 2), 0x1000);
  }
  ASSERT_NE(slur, nullptr);
  // Segments lost with their measures' lists come back.
  for (CLongChunk* segment : std::vector<CLongChunk*>(slur->GetSegments())) {
    // The segment is in that measure, so it leaves it and is deleted.
    (void)segment->Detach(segment->GetMeasure(), true, nullptr);
  }
  EXPECT_TRUE(slur->GetSegments().empty());
  d.grid->FixAllSpanLinks();
  EXPECT_EQ(slur->GetSegments().size(), 3u);
  d.grid->GetSystem(1)->SetWidth(5000);
  d.grid->ResetAllSpanSegments();
  EXPECT_EQ(slur->GetSegments()[1]->GetRightX(), d.Measure(0, 1)->GetColumnWidth());

  d.grid->SetSlurExtension(d.Transaction(), 45, false);
  EXPECT_EQ(slur->GetExtendValue(), 45);
  EXPECT_TRUE(slur->IsExtendOff());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_FALSE(slur->IsExtendOff());
}

// The part's settings for all lines of a kind reach only that kind and, for
// hairpins and worded crescendos, only that direction; one undo takes them back.
TEST(StaffSpans, LinesOfAKindTakeOneSettingTogether) {
  MeasureDocument d(1, 3);
  CMeasure* first = d.Measure(0, 0);
  CMeasure* last = d.Measure(0, 2);
  CHairpinChunkData* opening = nullptr;
  CHairpinChunkData* closing = nullptr;
  CCrescendoChunkData* words = nullptr;
  CAccelerandoChunkData* accel = nullptr;
  CAccelerandoChunkData* ritenuto = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    opening = CreateHairpinSpan(d.Transaction(), first, 0x1000, last, 0x2000, CDynamicsChunkData::kCrescendo);
    closing = CreateHairpinSpan(d.Transaction(), first, 0x3000, last, 0x4000, CDynamicsChunkData::kDecrescendo);
    words = CreateCrescendoSpan(d.Transaction(), first, 0x1000, last, 0x2000, CDynamicsChunkData::kCrescendo);
    accel = CreateAccelerandoSpan(d.Transaction(), first, 0x1000, last, 0x2000, CAccelerandoChunkData::kAccelerando);
    ritenuto = CreateAccelerandoSpan(d.Transaction(), first, 0x3000, last, 0x4000, CAccelerandoChunkData::kRitenuto);
  }
  ASSERT_TRUE(opening && closing && words && accel && ritenuto);
  const int32_t wordsBegin = words->GetBeginVelocity();
  const int32_t closingBegin = closing->GetBeginVelocity();
  const int32_t ritenutoBegin = ritenuto->GetBeginValue();
  d.History().DeleteAll();
  {
    CEditLevel level(d.Transaction(), 1);
    d.part->SetHairpinVelocities(d.Transaction(), 20, 120, CDynamicsChunkData::kCrescendo);
    d.part->SetAccelerandoValues(d.Transaction(), 70, 140, CAccelerandoChunkData::kAccelerando);
    // Neither direction: nothing.
    d.part->SetCrescendoVelocities(d.Transaction(), 1, 2, 0);
  }
  EXPECT_EQ(opening->GetBeginVelocity(), 20);
  EXPECT_EQ(opening->GetEndVelocity(), 120);
  EXPECT_EQ(closing->GetBeginVelocity(), closingBegin);
  EXPECT_EQ(words->GetBeginVelocity(), wordsBegin);
  EXPECT_EQ(accel->GetBeginValue(), 70);
  EXPECT_EQ(accel->GetEndValue(), 140);
  EXPECT_EQ(ritenuto->GetBeginValue(), ritenutoBegin);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_NE(opening->GetBeginVelocity(), 20);
  EXPECT_NE(accel->GetBeginValue(), 70);
}
