// The staff's passes over its spans.

#include <gtest/gtest.h>

#include "editing/undo/EditLevel.h"
#include "notation/LongChunk.h"
#include "notation/SlurChunkData.h"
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
  auto* kept = new CSlurChunkData(d.doc.NewObjectId());
  auto* dropped = new CInvalidSpan(d.doc.NewObjectId());
  kept->SetStaff(staff);
  dropped->SetStaff(staff);
  {
    CEditLevel level(d.Transaction(), 1);
    staff->DeleteEmptySpans(&d.Transaction());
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
    slur = CreateSlur(&d.Transaction(), d.Measure(0, 0), 0x1000, d.Measure(0, 2), 0x1000);
  }
  ASSERT_NE(slur, nullptr);
  // Segments lost with their measures' lists come back.
  for (CLongChunk* segment : std::vector<CLongChunk*>(slur->GetSegments())) {
    (void)segment->Detach(segment->GetMeasure(), true, nullptr);
  }
  EXPECT_TRUE(slur->GetSegments().empty());
  d.grid->FixAllSpanLinks();
  EXPECT_EQ(slur->GetSegments().size(), 3u);
  d.grid->GetSystem(1)->SetWidth(5000);
  d.grid->ResetAllSpanSegments();
  EXPECT_EQ(slur->GetSegments()[1]->GetRightX(), d.Measure(0, 1)->GetColumnWidth());

  d.grid->SetSlurExtension(&d.Transaction(), 45, false);
  EXPECT_EQ(slur->GetExtendValue(), 45);
  EXPECT_TRUE(slur->IsExtendOff());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_FALSE(slur->IsExtendOff());
}
