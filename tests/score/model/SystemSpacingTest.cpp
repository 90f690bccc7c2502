// Re-spacing a bar column: shared positions across staves, room by need and
// by duration, widening when the content does not fit, clefs and grace
// columns beside their columns, a centred whole-bar rest, and undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "notation/DurationCodes.h"
#include "score/MeasureTestSupport.h"
#include "score/model/ColumnSpacer.h"

namespace {

constexpr int32_t kSpacingQuarter = kScoreQuarter;
constexpr int32_t kSpacingGraceTiming = 8320;

// A single bar column, 20000 wide, over one or more staves, with helpers that fill it, respace it
// and read it back. Positions run from 0 to 0x8000 across the column whatever its width, so
// widening the column does not by itself change them.
struct SpacedColumn : MeasureDocument {
  explicit SpacedColumn(int32_t staves = 1) : MeasureDocument(staves, 1) {
    doc.GetProperties()->DeclareInt(kSpacingGraceTiming, false, 1);
    Column().SetWidth(20000);
  }
  CSystem& Column() const { return *grid->GetSystem(0); }
  CMeasure& M(int32_t staff = 0) const { return *Measure(staff, 0); }
  // Adds one column with a single chord on the given staff. Tests read the returned pointer again
  // after respacing, undo and redo, so all three must move the chunk rather than replace it.
  CVerticalEventChunk* Chord(int32_t position, int32_t code = kDurationQuarter, int32_t staff = 0) {
    CVerticalEventChunk* column = AddColumn(M(staff), doc.NewObjectId(), position);
    AddChord(*column, doc.NewObjectId(), 0)->SetDurationCode(code);
    return column;
  }
  // Every chunk's position, staff by staff.
  std::vector<std::vector<int32_t>> Positions() const {
    std::vector<std::vector<int32_t>> all;
    for (int32_t s = 0; s < Column().GetMeasureCount(); ++s) {
      all.emplace_back();
      for (const CMeasureChunk* chunk : M(s).GetChunks()) all.back().push_back(chunk->GetPosition());
    }
    return all;
  }
  // The edit level encloses all moves and the change of width, so a single undo can take the whole
  // respacing back.
  void Respace() {
    CEditLevel level(Transaction(), 1);
    Column().Respace(Transaction());
  }
  // Respaces as one step, then checks that undoing it gives back the
  // positions and the width it started from.
  void RespaceAndCheckUndo() {
    const auto before = Positions();
    const int32_t width = Column().GetWidth();
    const size_t steps = History().GetUndoCount();
    Respace();
    // A respacing that changed nothing records no step, and the undo below would then have nothing
    // of its own to take back. Otherwise the helper ends on the redone state, so callers go on
    // with the respaced column.
    if (History().GetUndoCount() == steps) return;
    const auto after = Positions();
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(Positions(), before);
    EXPECT_EQ(Column().GetWidth(), width);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Positions(), after);
  }
};

}  // namespace

TEST(ColumnSpacing, NothingToSpaceLeavesTheColumnAlone) {
  SpacedColumn d(2);
  AddClef(d.M(), d.doc.NewObjectId(), 0x2000);
  const int32_t width = d.Column().GetWidth();
  d.Respace();
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  EXPECT_EQ(d.Column().GetWidth(), width);
  EXPECT_EQ(d.Positions()[0], std::vector<int32_t>{0x2000});
}

TEST(ColumnSpacing, TimesSharedByStavesGetOnePositionWithTheLargerRoom) {
  SpacedColumn d(2);
  d.Chord(0x1000);
  d.Chord(0x5000);
  // This chord stands at 0x2000 while the other staff's first stands at 0x1000, yet both start the
  // bar at time 0. Columns are matched by time, not by where they stood before.
  CVerticalEventChunk* dotted = d.Chord(0x2000, kDurationHalf, 1);
  dotted->GetVoiceChunk(0)->SetDots(1);
  d.RespaceAndCheckUndo();
  const auto positions = d.Positions();
  ASSERT_EQ(positions[0].size(), 2u);
  EXPECT_EQ(positions[0][0], positions[1][0]);
  EXPECT_LT(positions[0][0], positions[0][1]);

  CColumnSpacer spacer(d.Column(), DirectTransaction());
  spacer.CollectAll();
  ASSERT_EQ(spacer.GetEntries().size(), 2u);
  const int32_t u = d.M(1).GetSpacingPosition();
  // The wider need of the two staves wins. With u = 400 the dotted half asks for 400 * 6 / 4 =
  // 600, plus 400 for being last on its staff, which makes 1000.
  EXPECT_EQ(spacer.GetEntries()[0].rightRoom, u * 6 / 4 + u);  // dotted, and last on its staff
  EXPECT_EQ(spacer.GetEntries()[1].time, static_cast<uint32_t>(kSpacingQuarter));
  // Staff 1 has nothing at the second quarter, so its old position there is the marker for none
  // and not 0, which would be a real position.
  EXPECT_EQ(spacer.GetEntries()[1].oldPositions[1], CColumnSpacer::kNone);
}

TEST(ColumnSpacing, FreeRoomFollowsDurationAndTheMetre) {
  // With the metre flag the half-filled 4/4 bar is spaced as a whole bar:
  // a quarter takes a quarter of the free room, not half of it.
  for (int32_t asWritten : {0, 1}) {
    SpacedColumn d;
    d.SetOption(kPlayAsWritten, asWritten);
    d.Column().SetTimeSignature(d.Transaction(), 4, 4);
    d.Chord(0x4000);
    d.Chord(0x6000);
    d.RespaceAndCheckUndo();
    CColumnSpacer spacer(d.Column(), DirectTransaction());
    spacer.CollectAll();
    ASSERT_TRUE(spacer.ComputePositions());
    const auto& e = spacer.GetEntries();
    int32_t sum = 0;
    for (const TSpacingEntry& entry : e) sum += entry.leftRoom + entry.rightRoom;
    // What the fixed rooms leave over is shared out by duration. If they sum to 0x2000, 24576 is
    // free: the quarter gets 6144 when the bar counts as four quarters, and 12288 when only the
    // two written ones count.
    const int32_t share = (0x8000 - sum) / (asWritten == 0 ? 4 : 2);
    const auto positions = d.Positions()[0];
    EXPECT_EQ(positions[0], e[0].leftRoom);
    EXPECT_NEAR(positions[1] - positions[0], e[0].rightRoom + e[1].leftRoom + share, 1) << asWritten;
  }
}

TEST(ColumnSpacing, ContentThatDoesNotFitWidensTheColumnOnce) {
  SpacedColumn d;
  // The sixteenth chord lands at 0x400 + 15 * 0x780 = 0x7480, still inside the column. It is the
  // room the chords need that overflows, not their starting places.
  for (int i = 0; i < 16; ++i) d.Chord(0x400 + i * 0x780);
  const int32_t width = d.Column().GetWidth();
  d.RespaceAndCheckUndo();
  // From 20000 the width must reach at least 25000, a quarter more.
  EXPECT_GE(d.Column().GetWidth(), width * 5 / 4);
  const auto positions = d.Positions()[0];
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_LT(positions[i - 1], positions[i]);
  EXPECT_LT(positions.back(), 0x8000);
}

TEST(ColumnSpacing, ContentThatNeverFitsMovesNothing) {
  // More than the whole column, and no widening allowed: both tries fail.
  SpacedColumn d;
  for (int i = 0; i < 24; ++i) d.Chord(0x100 + i * 0x540);
  const auto before = d.Positions();
  const int32_t width = d.Column().GetWidth();
  // The spacer is run directly here and not through the column's own Respace, so the times it
  // reads are brought up to date first.
  d.Column().UpdateColumnTimes();
  CColumnSpacer spacer(d.Column(), d.Transaction(), 0, CColumnSpacer::kAllStaves, false);
  spacer.Run();
  // Shows that the run gave up for want of room and not because it found nothing to space.
  EXPECT_GT(spacer.GetNaturalWidth(), 0x8000);
  EXPECT_EQ(d.Positions(), before);
  EXPECT_EQ(d.Column().GetWidth(), width);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
}

TEST(ColumnSpacing, ALoneWholeRestIsCentred) {
  SpacedColumn d;
  CVerticalEventChunk* column = AddColumn(d.M(), d.doc.NewObjectId(), 0x1000);
  AddRest(*column, d.doc.NewObjectId(), 0, kDurationWhole);
  d.RespaceAndCheckUndo();
  EXPECT_EQ(column->GetPosition(), 0x4000);
}

TEST(ColumnSpacing, ClefsStayAtTheStartOrCloseUpToTheNextColumn) {
  SpacedColumn d;
  CClefChunk* start = AddClef(d.M(), d.doc.NewObjectId(), 0);
  d.Chord(0x1000);
  CClefChunk* change = AddClef(d.M(), d.doc.NewObjectId(), 0x3000);
  CVerticalEventChunk* after = d.Chord(0x5000);
  d.RespaceAndCheckUndo();
  const int32_t u = d.M().GetSpacingPosition();
  EXPECT_EQ(start->GetPosition(), 0);
  // A clef between two chords hangs on the one after it, two spacing units before it, wherever
  // that chord ends up.
  EXPECT_EQ(change->GetPosition(), after->GetPosition() - 2 * u);
  // The chunks are listed as start clef, chord, clef, chord, so index 1 is the first chord, and
  // the moved clef must not have slid past it.
  const auto positions = d.Positions()[0];
  EXPECT_LT(positions[1], change->GetPosition());
}

TEST(ColumnSpacing, AColumnAlreadyInPlaceRecordsNothing) {
  SpacedColumn d(2);
  d.Chord(0x1000);
  d.Chord(0x3000, kDurationQuarter, 1);
  AddClef(d.M(1), d.doc.NewObjectId(), 0x2000);
  d.Respace();
  const size_t steps = d.History().GetUndoCount();
  const auto positions = d.Positions();
  // The second run computes the same places from columns that already stand there. If the result
  // depended on the old positions, each run would shift the bar a little and add an undo step.
  d.Respace();
  EXPECT_EQ(d.History().GetUndoCount(), steps);
  EXPECT_EQ(d.Positions(), positions);
}

TEST(ColumnSpacing, ASymbolOnAColumnThatStoodAtTheStartFollowsIt) {
  SpacedColumn d;
  d.Chord(0);
  d.Chord(0x4000);
  d.Column().UpdateColumnTimes();
  CColumnSpacer spacer(d.Column(), DirectTransaction());
  spacer.CollectAll();
  ASSERT_TRUE(spacer.ComputePositions());
  // Both neighbours of x = 0 stood at 0: no division by their distance.
  EXPECT_EQ(spacer.Interpolate(0, 0), spacer.GetEntries()[0].position);
  // The right edge is a fixed point: a symbol at the end of the column stays there however the
  // columns inside it move.
  EXPECT_EQ(spacer.Interpolate(0, 0x8000), 0x8000);
}

TEST(ColumnSpacing, AGraceColumnClosesUpToItsMainColumn) {
  SpacedColumn d;
  CVerticalEventChunk* first = d.Chord(0x1000);
  CVerticalEventChunk* grace = AddColumn(d.M(), d.doc.NewObjectId(), 0x2000, true);
  AddChord(*grace, d.doc.NewObjectId(), 0)->SetDurationCode(kDurationEighth);
  CVerticalEventChunk* main = d.Chord(0x5000);
  d.RespaceAndCheckUndo();
  // One unit before its column, or as close as the column lets it come.
  const int32_t s = d.M().GetLayoutSpacingPosition();
  // With s = 400 the closest allowed distance is 400 + 100 = 500. A spacing unit of 450 is then
  // raised to 500, while one of 600 is used as it is.
  const int32_t gap = std::max(d.M().GetSpacingPosition(), s + s / 4);
  EXPECT_EQ(grace->GetPosition(), main->GetPosition() - gap);
  EXPECT_LT(first->GetPosition(), grace->GetPosition());
}
