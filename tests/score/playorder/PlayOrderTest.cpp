#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "midi/MidiModelFixture.h"
#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "score/model/System.h"
#include "score/playorder/PlayOrder.h"
#include "score/playorder/RepeatUnroller.h"

namespace {

// What one barline carries. Barline b stands left of column b; barline n is
// the final barline.
struct BarlineMarks {
  int barline = 0;
  int32_t kind = kBarlineSingle;
  uint32_t endings = 0;
  bool endingClose = false;
  int32_t repeatCount = CBarlineChunk::kDefaultRepeatCount;
  std::vector<int32_t> jumps;
};

BarlineMarks Kind(int barline, int32_t kind, int32_t repeatCount = CBarlineChunk::kDefaultRepeatCount) {
  BarlineMarks marks;
  marks.barline = barline;
  marks.kind = kind;
  marks.repeatCount = repeatCount;
  return marks;
}
BarlineMarks Ending(int barline, uint32_t passes, int32_t kind = kBarlineSingle,
                    int32_t repeatCount = CBarlineChunk::kDefaultRepeatCount) {
  BarlineMarks marks = Kind(barline, kind, repeatCount);
  marks.endings = passes;
  return marks;
}
BarlineMarks EndingClose(int barline) {
  BarlineMarks marks = Kind(barline, kBarlineSingle);
  marks.endingClose = true;
  return marks;
}
BarlineMarks Jumps(int barline, std::vector<int32_t> jumps, int32_t kind = kBarlineSingle) {
  BarlineMarks marks = Kind(barline, kind);
  marks.jumps = std::move(jumps);
  return marks;
}

struct UnrollCase {
  std::string name;
  int columns = 0;
  std::vector<BarlineMarks> marks;
  std::string expected;  // the columns in play order
};

// A part of the given columns with its MIDI twin, so that entries have
// lengths.
struct MarkedPart {
  explicit MarkedPart(int columns) : s(1, columns) {}

  CBarlineChunk* Barline(int index) const {
    const int last = s.grid->GetSystemCount() - 1;
    return index <= last ? s.grid->GetSystem(index)->GetLeftBarline() : s.grid->GetSystem(last)->GetRightBarline();
  }
  void Mark(const BarlineMarks& marks) {
    CBarlineChunk* barline = Barline(marks.barline);
    barline->SetParam(kBarlineKind, marks.kind);
    barline->SetParam(kBarlineRepeatCount, marks.repeatCount);
    barline->SetEndingNumbersDirect(marks.endings);
    barline->SetEndingCloseDirect(marks.endingClose);
    for (int32_t kind : marks.jumps) barline->AttachJump(std::make_unique<CJumpChunk>(s.doc.NewObjectId(), kind));
  }
  TPlayOrder Order() const {
    TPlayOrder order;
    s.part->BuildPlayOrder(order);
    return order;
  }

  MidiScoreModel s;
};

std::string Columns(const TPlayOrder& order) {
  std::ostringstream out;
  for (int32_t i = 0; i < order.GetCount(); ++i) out << (i ? " " : "") << order.At(i).ColumnIndex;
  return out.str();
}

class Unroll : public ::testing::TestWithParam<UnrollCase> {};

TEST_P(Unroll, WritesTheColumnsInTheOrderTheyArePlayed) {
  MarkedPart part(GetParam().columns);
  for (const BarlineMarks& marks : GetParam().marks) part.Mark(marks);
  const TPlayOrder order = part.Order();
  EXPECT_EQ(Columns(order), GetParam().expected);
  // Every entry names its column and counts the times it came before.
  std::vector<int> seen(static_cast<size_t>(GetParam().columns), 0);
  for (int32_t i = 0; i < order.GetCount(); ++i) {
    const TPlayOrderEntry& entry = order.At(i);
    EXPECT_EQ(entry.Column, part.s.grid->GetSystem(entry.ColumnIndex));
    EXPECT_EQ(entry.Pass, seen[static_cast<size_t>(entry.ColumnIndex)]++);
  }
}

constexpr int32_t kStart = kBarlineRepeatStart;
constexpr int32_t kEnd = kBarlineRepeatEnd;

INSTANTIATE_TEST_SUITE_P(
    Cases, Unroll,
    ::testing::Values(
        UnrollCase{"NoRepeats", 4, {}, "0 1 2 3"},
        UnrollCase{"RepeatedTwice", 3, {Kind(0, kStart), Kind(3, kEnd)}, "0 1 2 0 1 2"},
        UnrollCase{"RepeatedThreeTimes", 3, {Kind(0, kStart, 3), Kind(3, kEnd)}, "0 1 2 0 1 2 0 1 2"},
        UnrollCase{"RepeatCountOne", 4, {Kind(0, kStart, 1), Kind(3, kEnd)}, "0 1 2 3"},
        UnrollCase{"FirstAndSecondEnding",
                   6,
                   {Kind(0, kStart), Ending(2, 1u), Ending(4, 2u, kEnd), EndingClose(5)},
                   "0 1 2 3 0 1 4 5"},
        // The first ending holds a repeat of its own, played three times;
        // the second ending is no part of it.
        UnrollCase{"RepeatNestedInTheFirstEnding",
                   4,
                   {Kind(0, kStart), Ending(1, 1u, kStart, 3), Ending(2, 2u, kEnd), EndingClose(3)},
                   "0 1 1 1 0 2 3"},
        UnrollCase{"LoneRepeatEnd", 3, {Kind(2, kEnd)}, "0 1 0 1 2"},
        UnrollCase{"RepeatLaterInThePart", 4, {Kind(1, kStart), Kind(3, kEnd)}, "0 1 2 1 2 3"},
        UnrollCase{"DaCapoAlFine",
                   5,
                   {Jumps(2, {kJumpFine}), Jumps(4, {kJumpDaCapoAlFine})},
                   "0 1 2 3 0 1"},
        // Written at the repeat's end, the Da Capo waits for the last pass;
        // the replay stops at the Fine inside the section.
        UnrollCase{"DaCapoAlFineAtTheEndOfARepeat",
                   4,
                   {Kind(1, kStart), Jumps(2, {kJumpFine}), Jumps(3, {kJumpDaCapoAlFine}, kEnd)},
                   "0 1 2 1 2 0 1"},
        UnrollCase{"ToCodaWaitsForTheDaCapoAlCoda",
                   5,
                   {Jumps(1, {kJumpToCoda}), Jumps(3, {kJumpDaCapoAlCoda, kJumpCoda})},
                   "0 1 2 0 3 4"},
        UnrollCase{"DalSegnoToTheFinalBarline",
                   3,
                   {Jumps(1, {kJumpDalSegno}), Jumps(3, {kJumpSegno})},
                   "0"},
        UnrollCase{"DalSegnoReplaysFromTheSegno",
                   4,
                   {Jumps(1, {kJumpSegno}), Jumps(3, {kJumpDalSegno})},
                   "0 1 2 1 2 3"},
        UnrollCase{"AJumpKindIsFollowedOnce",
                   5,
                   {Jumps(1, {kJumpSegno}), Jumps(2, {kJumpDaCapoAlSegno}), Jumps(4, {kJumpDaCapoAlSegno})},
                   "0 1 0 2 3 4"},
        UnrollCase{"DaCapoReplaysUpToItself", 4, {Jumps(2, {kJumpDaCapo})}, "0 1 0 1"},
        // The Coda stands on the section's opening barline: the pass that
        // jumps to it ends instead of walking on before the section.
        UnrollCase{"ToCodaBackToTheOpeningOfTheSection",
                   4,
                   {Jumps(1, {kJumpCoda}, kStart), Jumps(2, {kJumpToCoda}), Kind(3, kEnd)},
                   "0 1 1 2 3"},
        // A stored count beyond what a pass mask holds plays 32 passes; a
        // count of 0 still plays the section once.
        UnrollCase{"PassesAreCappedAtThirtyTwo", 1, {Kind(0, kStart, 200), Kind(1, kEnd)},
                   "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
        UnrollCase{"RepeatCountZeroPlaysOnce", 2, {Kind(0, kStart, 0), Kind(1, kEnd)}, "0 1"}),
    [](const auto& info) { return info.param.name; });

TEST(PlayOrder, APartWithoutColumnsHasAnEmptyOrder) {
  CPart part(1);
  TPlayOrder order;
  order.Add({0, nullptr, 0});
  part.BuildPlayOrder(order);
  EXPECT_TRUE(order.IsEmpty());
  EXPECT_EQ(order.IndexAtTick(0), -1);
  EXPECT_EQ(order.TotalTicks(), 0);
  EXPECT_EQ(order.StartTick(3), 0);
  EXPECT_EQ(order.BarAt(0), nullptr);
}

// A repeat nested in the first ending, played three times: the first pass
// becomes three, and every column of the section moves its later passes
// alike, whatever its own nested count.
TEST(PassMask, ANestedRepeatSpreadsItsPassOutAlikeInEveryColumn) {
  TPassMask::TNestedCounts counts{};
  counts[0] = 3;
  TPassMask common;  // every pass
  common.Expand(1u, 2, counts);
  EXPECT_EQ(common.Mask, 0b1001u);  // the first pass and the second ending's

  TPassMask nested{1u, 1u, 3};
  nested.Expand(1u, 2, counts);
  EXPECT_EQ(nested.Mask, 0b0111u);

  TPassMask second{2u, 0u, 0};
  second.Expand(1u, 2, counts);
  EXPECT_EQ(second.Mask, 0b1000u);

  // Counts beyond the mask's width keep only the first 32 passes.
  counts.fill(1000);
  TPassMask wide{1u, 1u, 1000};
  wide.Expand(0xffffffffu, 1000, counts);
  EXPECT_EQ(wide.Mask, 0xffffffffu);
}

class PlayOrderQueries : public ::testing::Test {
 protected:
  // Columns 0 to 3, a Dal Segno right of column 0 and its Segno left of
  // column 2: the order is 0 2 3, column 1 is never played.
  PlayOrderQueries() {
    part.Mark(Jumps(1, {kJumpDalSegno}));
    part.Mark(Jumps(2, {kJumpSegno}));
    part.s.grid->GetSystem(2)->GetMidiSystem()->SetRepeatCount(2);
    order = part.Order();
    bar = part.s.grid->GetSystem(0)->GetMidiSystem()->GetLengthTicks();
  }
  CSystem* Column(int index) const { return part.s.grid->GetSystem(index); }

  MarkedPart part{4};
  TPlayOrder order;
  int32_t bar = 0;
};

TEST_F(PlayOrderQueries, TicksMapToEntriesByTheLengthsOfTheirBars) {
  ASSERT_EQ(Columns(order), "0 2 3");
  ASSERT_GT(bar, 0);
  // Column 2 stands for two bars.
  EXPECT_EQ(order.StartTick(0), 0);
  EXPECT_EQ(order.StartTick(-4), 0);
  EXPECT_EQ(order.StartTick(2), 3 * bar);
  EXPECT_EQ(order.TotalTicks(), 4 * bar);
  EXPECT_EQ(order.StartTick(99), 4 * bar);

  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {-5, 0}, {0, 0}, {bar - 1, 0}, {bar, 1}, {3 * bar - 1, 1}, {3 * bar, 2}, {4 * bar, 2}, {1 << 30, 2}};
  for (auto [tick, index] : cases) EXPECT_EQ(order.IndexAtTick(tick), index) << tick;

  EXPECT_EQ(order.BarAt(1), Column(2)->GetMidiSystem());
  EXPECT_EQ(order.BarAt(3), nullptr);
  EXPECT_EQ(order.BarAt(-1), nullptr);
}

TEST_F(PlayOrderQueries, AColumnOutsideTheOrderFindsItsNearestPlayedNeighbour) {
  EXPECT_EQ(order.IndexOfColumn(Column(2)), 1);
  EXPECT_EQ(order.IndexOfColumn(Column(1)), -1);
  EXPECT_EQ(order.FindColumn(Column(3), false, false), 2);
  // Columns 0 and 2 are equally near: forward is tried first.
  EXPECT_EQ(order.FindColumn(Column(1), true, true), 1);
  EXPECT_EQ(order.FindColumn(Column(1), false, true), 0);
  EXPECT_EQ(order.FindColumn(Column(1), true, false), 1);
  EXPECT_EQ(order.FindColumn(Column(1), false, false), -1);
}

TEST_F(PlayOrderQueries, StepsFurtherWhereTheNearColumnsAreNotPlayed) {
  // The Segno moves to the final barline's neighbour: only 0 and 3 play.
  CBarlineChunk* segno = part.Barline(2);
  while (segno->GetJumpCount() > 0) segno->GetJump(0)->DetachFromBarline(true);
  part.Mark(Jumps(3, {kJumpSegno}));
  order = part.Order();
  ASSERT_EQ(Columns(order), "0 3");
  EXPECT_EQ(order.FindColumn(Column(1), true, false), 1);
  EXPECT_EQ(order.FindColumn(Column(2), false, true), 0);
  // One step each way, alternating: column 0 is reached before column 3.
  EXPECT_EQ(order.FindColumn(Column(1), true, true), 0);
}

}  // namespace
