// A time column that moves takes the markers of the spans anchored at it
// along: tuplets, slurs, lines over chords and tempo-change lines keep the
// chords they held, through respacing, undo and a save.

#include <gtest/gtest.h>

#include <vector>

#include "editing/undo/EditLevel.h"
#include "notation/DurationCodes.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"
#include "notation/SpanAnchors.h"
#include "notation/TempoChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/System.h"

namespace {

constexpr int32_t kGraceTiming = 8320;

// One staff, one bar of eighths crowded at its start: respacing spreads
// them over the bar.
struct CrowdedBar : FileDocument {
  CrowdedBar() {
    doc.GetProperties()->DeclareInt(kGraceTiming, false, 1);
    Shape(1, 1);
    grid->GetSystem(0)->SetWidth(20000);
    for (int32_t i = 0; i < 4; ++i) {
      CVerticalEventChunk* column = AddColumn(*Measure(0, 0), doc.NewObjectId(), 0x0800 + i * 0x0400);
      CStemChunk* chord = AddChord(*column, doc.NewObjectId(), 0);
      chord->SetDurationCode(kDurationEighth);
      chord->NewHead(doc.NewObjectId())->SetPosition(0x88004, true);
      chords.push_back(chord);
    }
    History().DeleteAll();
  }
  CTupletChunkData* Tuplet(int32_t from, int32_t to) {
    CEditLevel level(Transaction(), 1);
    return CreateTupletSpan(Transaction(), Measure(0, 0), from, Measure(0, 0), to);
  }
  CSlurChunkData* Slur(int32_t from, int32_t to) {
    CEditLevel level(Transaction(), 1);
    return CreateSlur(Transaction(), Measure(0, 0), from, Measure(0, 0), to);
  }
  void Respace() {
    CEditLevel level(Transaction(), 1);
    grid->GetSystem(0)->Respace(Transaction());
  }
  std::vector<int32_t> ColumnPositions() const {
    std::vector<int32_t> positions;
    for (const CStemChunk* chord : chords) positions.push_back(chord->GetColumnPosition());
    return positions;
  }
  std::vector<CStemChunk*> chords;
};

std::vector<uint32_t> IdsOf(const std::vector<CDurationChunk*>& chunks) {
  std::vector<uint32_t> ids;
  for (const CDurationChunk* chunk : chunks) ids.push_back(chunk->GetId());
  return ids;
}

std::vector<uint32_t> IdsOf(const std::vector<CStemChunk*>& chunks) {
  return IdsOf(std::vector<CDurationChunk*>(chunks.begin(), chunks.end()));
}

template <typename Chunk>
std::vector<int32_t> PositionsOf(const std::vector<Chunk*>& chunks) {
  std::vector<int32_t> positions;
  for (const Chunk* chunk : chunks) positions.push_back(chunk->GetColumnPosition());
  return positions;
}

}  // namespace

TEST(ColumnMoveSpanMarkers, RespacedTupletsAndSlursKeepTheirChordsThroughUndoAndASave) {
  CrowdedBar d;
  // The tuplet over the first three chords, its markers on their columns;
  // the slur from the second chord to the fourth, its markers beside them.
  CTupletChunkData* tuplet = d.Tuplet(0x0800, 0x1000);
  CSlurChunkData* slur = d.Slur(0x0bff, 0x1401);
  ASSERT_TRUE(tuplet && slur);
  tuplet->RelinkAnchors();
  const std::vector<uint32_t> tupletIds = IdsOf(tuplet->GetChunks());
  const std::vector<uint32_t> slurIds = IdsOf(slur->CollectAnchors());
  ASSERT_EQ(tupletIds, IdsOf(std::vector<CStemChunk*>{d.chords[0], d.chords[1], d.chords[2]}));
  ASSERT_EQ(slurIds, IdsOf(std::vector<CStemChunk*>{d.chords[1], d.chords[2], d.chords[3]}));
  const std::vector<int32_t> before = d.ColumnPositions();
  d.History().DeleteAll();

  d.Respace();
  const std::vector<int32_t> after = d.ColumnPositions();
  ASSERT_NE(after, before);
  // The markers sit one unit beside the columns they were at.
  EXPECT_EQ(tuplet->GetStartMarker()->GetPosition(), after[0] - 1);
  EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), after[2] + 1);
  EXPECT_EQ(slur->GetStartMarker()->GetPosition(), after[1] - 1);
  EXPECT_EQ(slur->GetEndMarker()->GetPosition(), after[3] + 1);
  tuplet->RelinkAnchors();
  EXPECT_EQ(IdsOf(tuplet->GetChunks()), tupletIds);
  EXPECT_EQ(IdsOf(slur->CollectAnchors()), slurIds);

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.ColumnPositions(), before);
  EXPECT_EQ(tuplet->GetStartMarker()->GetPosition(), 0x0800);
  EXPECT_EQ(slur->GetEndMarker()->GetPosition(), 0x1401);
  tuplet->RelinkAnchors();
  EXPECT_EQ(IdsOf(tuplet->GetChunks()), tupletIds);
  EXPECT_EQ(IdsOf(slur->CollectAnchors()), slurIds);
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.ColumnPositions(), after);

  // A file of the respaced bar anchors the same chords when opened (a load
  // numbers objects anew: the chords are told by their places).
  FileDocument reopened;
  ASSERT_EQ(LoadBytes(reopened, ScoreBytes(*d.score)), ELoadStatus::kLoaded);
  const CStaff* staff = reopened.doc.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(0);
  CTupletChunkData* loadedTuplet = nullptr;
  CSlurChunkData* loadedSlur = nullptr;
  for (CLongChunkData* span : staff->GetSpans()) {
    if (auto* t = dynamic_cast<CTupletChunkData*>(span)) loadedTuplet = t;
    if (auto* s = dynamic_cast<CSlurChunkData*>(span)) loadedSlur = s;
  }
  ASSERT_TRUE(loadedTuplet && loadedSlur);
  EXPECT_EQ(PositionsOf(loadedTuplet->GetChunks()), (std::vector<int32_t>{after[0], after[1], after[2]}));
  EXPECT_EQ(PositionsOf(loadedSlur->CollectAnchors()), (std::vector<int32_t>{after[1], after[2], after[3]}));
}

TEST(ColumnMoveSpanMarkers, ATupletOverOneChordTakesBothMarkersAlongAndNoGraceColumnIn) {
  CrowdedBar d;
  // A grace chord before the second chord, and a tuplet over that chord
  // alone whose stop never came.
  CVerticalEventChunk* grace = AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x0b00, true);
  CStemChunk* graceChord = AddChord(*grace, d.doc.NewObjectId(), 0);
  ASSERT_NE(graceChord, nullptr);
  graceChord->SetDurationCode(kDuration16th);
  graceChord->NewHead(d.doc.NewObjectId())->SetPosition(0x88005, true);
  CTupletChunkData* tuplet = d.Tuplet(0x0bff, 0x0c01);
  ASSERT_NE(tuplet, nullptr);
  tuplet->RelinkAnchors();
  ASSERT_EQ(IdsOf(tuplet->GetChunks()), IdsOf(std::vector<CStemChunk*>{d.chords[1]}));
  d.History().DeleteAll();

  d.Respace();
  // The chord went right and its grace chord followed it past the place
  // where the tuplet began.
  const int32_t at = d.chords[1]->GetColumnPosition();
  ASSERT_GT(grace->GetPosition(), 0x0bff);
  ASSERT_LT(grace->GetPosition(), at);
  EXPECT_EQ(tuplet->GetStartMarker()->GetPosition(), at - 1);
  EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), at + 1);
  tuplet->RelinkAnchors();
  EXPECT_EQ(IdsOf(tuplet->GetChunks()), IdsOf(std::vector<CStemChunk*>{d.chords[1]}));

  FileDocument reopened;
  ASSERT_EQ(LoadBytes(reopened, ScoreBytes(*d.score)), ELoadStatus::kLoaded);
  const CStaff* staff = reopened.doc.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(0);
  ASSERT_EQ(staff->GetSpans().size(), 1u);
  const auto* loaded = dynamic_cast<const CTupletChunkData*>(staff->GetSpans().front());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(PositionsOf(loaded->GetChunks()), std::vector<int32_t>{at});
}

TEST(ColumnMoveSpanMarkers, AColumnMovedEitherWayCarriesOnlyTheMarkersAnchoredAtIt) {
  CrowdedBar d;
  CSlurChunkData* single = d.Slur(0x0bff, 0x0c01);   // over the second chord alone
  CSlurChunkData* later = d.Slur(0x0fff, 0x1401);    // third and fourth chords
  ASSERT_TRUE(single && later);
  d.History().DeleteAll();
  CVerticalEventChunk* second = d.chords[1]->GetColumn();
  {
    CEditLevel level(d.Transaction(), 1);
    second->Move(d.Transaction(), 0x0e00);
  }
  // A span over one chord keeps a start already before the column.
  EXPECT_EQ(single->GetStartMarker()->GetPosition(), 0x0bff);
  EXPECT_EQ(single->GetEndMarker()->GetPosition(), 0x0e01);
  EXPECT_EQ(later->GetStartMarker()->GetPosition(), 0x0fff);
  EXPECT_EQ(IdsOf(single->CollectAnchors()), IdsOf(std::vector<CStemChunk*>{d.chords[1]}));
  EXPECT_EQ(IdsOf(later->CollectAnchors()), IdsOf(std::vector<CStemChunk*>{d.chords[2], d.chords[3]}));
  {
    CEditLevel level(d.Transaction(), 1);
    second->Move(d.Transaction(), 0x0a00);
  }
  EXPECT_EQ(single->GetStartMarker()->GetPosition(), 0x09ff);
  EXPECT_EQ(single->GetEndMarker()->GetPosition(), 0x0a01);
  EXPECT_EQ(IdsOf(single->CollectAnchors()), IdsOf(std::vector<CStemChunk*>{d.chords[1]}));
  ASSERT_TRUE(d.History().Undo());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(single->GetStartMarker()->GetPosition(), 0x0bff);
  EXPECT_EQ(single->GetEndMarker()->GetPosition(), 0x0c01);
  EXPECT_EQ(second->GetPosition(), 0x0c00);
}

TEST(ColumnMoveSpanMarkers, TempoLinesFollowTheirEndColumnsAndALineOverOneColumnKeepsItsReach) {
  CrowdedBar d;
  auto line = [&](int32_t from, int32_t to) {
    CEditLevel level(d.Transaction(), 1);
    auto* span = dynamic_cast<CTempoChunkData*>(
        CreateMarkedSpan(d.Transaction(), MakeTag("acc-"), 0, d.Measure(0, 0), from, d.Measure(0, 0), to));
    if (span) span->RelinkAnchors();
    return span;
  };
  CTempoChunkData* pair = line(0x0bff, 0x1001);  // the second and third columns
  CTempoChunkData* single = line(0x1300, 0x1800);  // the fourth alone, drawn wider
  ASSERT_TRUE(pair && single);
  ASSERT_EQ(pair->GetColumns().size(), 2u);
  ASSERT_EQ(single->GetColumns().size(), 1u);
  {
    CEditLevel level(d.Transaction(), 1);
    d.chords[1]->GetColumn()->Move(d.Transaction(), 0x0e00);
    d.chords[3]->GetColumn()->Move(d.Transaction(), 0x1600);
  }
  EXPECT_EQ(pair->GetStartMarker()->GetPosition(), 0x0dff);
  EXPECT_EQ(pair->GetEndMarker()->GetPosition(), 0x1001);
  EXPECT_EQ(single->GetStartMarker()->GetPosition(), 0x1300);
  EXPECT_EQ(single->GetEndMarker()->GetPosition(), 0x1800);
  EXPECT_EQ(pair->GetColumns(),
            (std::vector<CVerticalEventChunk*>{d.chords[1]->GetColumn(), d.chords[2]->GetColumn()}));
  EXPECT_EQ(single->GetColumns(), std::vector<CVerticalEventChunk*>{d.chords[3]->GetColumn()});
  // Moved past its reach, the single line's end follows.
  {
    CEditLevel level(d.Transaction(), 1);
    d.chords[3]->GetColumn()->Move(d.Transaction(), 0x1a00);
  }
  EXPECT_EQ(single->GetEndMarker()->GetPosition(), 0x1a01);
  EXPECT_EQ(single->GetColumns(), std::vector<CVerticalEventChunk*>{d.chords[3]->GetColumn()});
}
