// The spans found for a bar include every span over it, however its markers
// moved and bars came and went since the last question.

#include "score/model/SpanReach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../score/MeasureTestSupport.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"

namespace {

struct Slurs : MeasureDocument {
  Slurs() : MeasureDocument(1, 8) {}
  CStaff& Staff() const { return *grid->GetStaff(0); }
  CSlurChunkData* Slur(int32_t from, int32_t to) {
    return CreateSlur(Transaction(), Measure(0, from), 0x100, Measure(0, to), 0x200);
  }
  static int32_t Bar(const CLongChunkEnd* marker) {
    return marker && marker->GetMeasure() ? marker->GetMeasure()->GetColumnIndex() : -1;
  }
  // Every bar of the staff: the spans whose markers enclose it are found.
  void ExpectEveryCoveringSpanFound(const std::string& step) {
    for (int32_t bar = 0; bar < Staff().GetMeasureCount(); ++bar) {
      const auto found = Staff().GetSpanReach().SpansThatMayHold(Staff(), bar);
      for (CLongChunkData* span : Staff().GetSpans()) {
        const int32_t first = Bar(span->GetStartMarker());
        const int32_t last = span->GetEndMarker() ? Bar(span->GetEndMarker()) : INT32_MAX;
        if (first < 0 || first > bar || last < bar) continue;
        EXPECT_NE(std::find(found.begin(), found.end(), span), found.end())
            << step << ": bar " << bar << ", span over " << first << ".." << last;
      }
    }
  }
};

}  // namespace

TEST(SpanReach, FindsEverySpanOverABarAsMarkersAndBarsMove) {
  Slurs d;
  CSlurChunkData* shortSlur = d.Slur(2, 3);
  d.Slur(1, 6);
  d.Slur(0, 0);
  d.ExpectEveryCoveringSpanFound("made");
  // A span within two bars is left out where it cannot lie.
  const auto late = d.Staff().GetSpanReach().SpansThatMayHold(d.Staff(), 7);
  EXPECT_EQ(std::find(late.begin(), late.end(), shortSlur), late.end());

  shortSlur->GetEndMarker()->ChangeMeasure(d.Transaction(), d.Measure(0, 7));
  d.ExpectEveryCoveringSpanFound("end moved on");
  ASSERT_TRUE(d.History().Undo());
  d.ExpectEveryCoveringSpanFound("end moved back");

  ASSERT_NE(d.grid->InsertSystem(d.Transaction(), 3, 0), nullptr);
  ASSERT_NE(d.grid->InsertSystem(d.Transaction(), 3, 0), nullptr);
  d.ExpectEveryCoveringSpanFound("bars inserted inside");

  ASSERT_TRUE(shortSlur->GetEndMarker()->Delete(d.Transaction(), 0));
  d.ExpectEveryCoveringSpanFound("end deleted");
  while (d.History().Undo()) d.ExpectEveryCoveringSpanFound("undone");
  while (d.History().Redo()) d.ExpectEveryCoveringSpanFound("redone");
}
