// Pedal lines drawn below a stave (lines at rows 100 to 180, spacing 20,
// two pixels thick): their score, their hooks and their notches.

#include <gtest/gtest.h>

#include "recognition/longmarks/PedalLineTracker.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/MarksFixtures.h"

namespace {

using marksfixtures::TMarksPage;

constexpr int kPedalLineRow = 240;

// A line three pixels thick from x0 to x1 (exclusive) at the line row, with
// hooks rising 22 rows at the ends that ask for them.
void DrawPedalLine(TMarksPage& page, int x0, int x1, bool leftHook, bool rightHook, int row = kPedalLineRow) {
  page.Fill(x0, row, x1, row + 3);
  if (leftHook) page.Fill(x0, row - 22, x0 + 3, row + 3);
  if (rightHook) page.Fill(x1 - 3, row - 22, x1, row + 3);
}

// A notch rising 10 rows between two pieces: up from x0 to the apex, down
// to x0 + 20, each column four rows of ink whose lowest meets the line's.
void DrawNotch(TMarksPage& page, int x0, int row = kPedalLineRow) {
  for (int i = 0; i <= 20; ++i) {
    const int rise = i <= 10 ? i : 20 - i;
    page.Fill(x0 + i, row - rise - 1, x0 + i + 1, row - rise + 3);
  }
}

// As a light scan prints it: a line one pixel high, its notch one pixel a
// column (rising a row a column from x1 to the apex and falling to x1 + 20,
// no two columns sharing a row) and its hooks one pixel wide, touching the
// line only at a corner. The piece after the notch lies 'drop' rows lower,
// as on a turned page.
void DrawThinPedalLine(TMarksPage& page, int x0, int x1, int x2, int drop) {
  page.Fill(x0, kPedalLineRow, x1, kPedalLineRow + 1);
  for (int i = 0; i < 20; ++i) {
    const int rise = i < 10 ? i + 1 : 19 - i - drop;
    page.Fill(x1 + i, kPedalLineRow - rise, x1 + i + 1, kPedalLineRow - rise + 1);
  }
  page.Fill(x1 + 20, kPedalLineRow + drop, x2, kPedalLineRow + drop + 1);
  page.Fill(x0 - 1, kPedalLineRow - 22, x0, kPedalLineRow);
  page.Fill(x2, kPedalLineRow + drop - 22, x2 + 1, kPedalLineRow + drop);
}

struct TTracked {
  explicit TTracked(TMarksPage& page) : state(page.Load()) {
    tracker.Init(&state.rleImage, &state.staveTable->staves[0]);
  }
  TPageState& state;
  TPedalLineTracker tracker;
};

TEST(PedalLineTracker, AThinLineOfThreeSpacingsScoresThreeQuartersAndIsRejected) {
  TMarksPage page({100});
  DrawPedalLine(page, 200, 260, false, false);
  TTracked t(page);
  EXPECT_FALSE(t.tracker.Track(RECT{200, kPedalLineRow, 260, kPedalLineRow + 3}));
  EXPECT_DOUBLE_EQ(t.tracker.Score(true), 0.75);
  // Its unhooked ends were scored 0 and keep the state of no extension.
  EXPECT_EQ(t.tracker.GetLeftState(), TPedalLineTracker::kNoExtension);
  EXPECT_EQ(t.tracker.GetRightState(), TPedalLineTracker::kNoExtension);
}

TEST(PedalLineTracker, HookedLinesBelowTheStaveAreTakenAndNoneAboveIt) {
  struct TCase {
    const char* name;
    int row;
    bool leftHook, rightHook;
    bool taken;
    // Over the middle, clear of the line: a tuplet's number, or a speck.
    bool number = false;
    bool speck = false;
  };
  const TCase cases[] = {
      {"both hooks, below", kPedalLineRow, true, true, true},
      {"no hooks, below", kPedalLineRow, false, false, false},
      {"one hook, below", kPedalLineRow, true, false, false},
      {"both hooks, above the stave", 60, true, true, false},
      {"both hooks, a number over the middle", kPedalLineRow, true, true, false, true},
      {"both hooks, a speck over the middle", kPedalLineRow, true, true, true, false, true},
  };
  for (const TCase& c : cases) {
    TMarksPage page({100});
    DrawPedalLine(page, 200, 320, c.leftHook, c.rightHook, c.row);
    if (c.number) page.Fill(252, c.row - 34, 268, c.row - 8);
    if (c.speck) page.Fill(258, c.row - 12, 260, c.row - 10);
    TTracked t(page);
    EXPECT_EQ(t.tracker.Track(RECT{200, c.row, 320, c.row + 3}), c.taken) << c.name;
    if (!c.taken) continue;
    EXPECT_EQ(t.tracker.GetLeftState(), TPedalLineTracker::kPlainEnd) << c.name;
    EXPECT_EQ(t.tracker.GetRightState(), TPedalLineTracker::kPlainEnd) << c.name;
    EXPECT_EQ(t.tracker.GetExtended().left, 200) << c.name;
    EXPECT_EQ(t.tracker.GetExtended().right, 320) << c.name;
    // The hooks raise the line's top.
    EXPECT_EQ(t.tracker.GetExtended().top, c.row - 22) << c.name;
    EXPECT_TRUE(t.tracker.GetBreaks().empty()) << c.name;
  }
}

TEST(PedalLineTracker, ANotchBetweenTwoPiecesGivesOneBreakBetweenThem) {
  TMarksPage page({100});
  DrawPedalLine(page, 200, 300, true, false);
  DrawNotch(page, 300);
  DrawPedalLine(page, 320, 420, false, true);
  TTracked t(page);
  ASSERT_TRUE(t.tracker.Track(RECT{200, kPedalLineRow, 300, kPedalLineRow + 3}));
  ASSERT_EQ(t.tracker.GetBreaks().size(), 1u);
  const int at = t.tracker.GetBreaks().front();
  EXPECT_GE(at, 300);
  EXPECT_LE(at, 320);
  EXPECT_EQ(t.tracker.GetExtended().left, 200);
  EXPECT_EQ(t.tracker.GetExtended().right, 420);
  EXPECT_EQ(t.tracker.GetRightState(), TPedalLineTracker::kPlainEnd);
}

// A piece a row higher leaves the first piece's row white beyond the
// notch: the notch's stroke back at the line ends the gap, and the piece
// is cut on its own row.
TEST(PedalLineTracker, AOnePixelLineFollowsItsNotchAndHooksFromRowToRow) {
  for (int drop : {0, -1}) {
    TMarksPage page({100});
    DrawThinPedalLine(page, 200, 300, 420, drop);
    TTracked t(page);
    ASSERT_TRUE(t.tracker.Track(RECT{200, kPedalLineRow, 300, kPedalLineRow + 1})) << drop;
    ASSERT_EQ(t.tracker.GetBreaks().size(), 1u) << drop;
    EXPECT_GE(t.tracker.GetBreaks().front(), 300) << drop;
    EXPECT_LE(t.tracker.GetBreaks().front(), 320) << drop;
    EXPECT_EQ(t.tracker.GetLeftState(), TPedalLineTracker::kPlainEnd) << drop;
    EXPECT_EQ(t.tracker.GetRightState(), TPedalLineTracker::kPlainEnd) << drop;
    EXPECT_EQ(t.tracker.GetExtended().left, 199) << drop;
    EXPECT_EQ(t.tracker.GetExtended().right, 421) << drop;
    EXPECT_EQ(t.tracker.GetExtended().top, kPedalLineRow + std::min(drop, 0) - 22) << drop;
  }
}

// A one-pixel line on a turned page steps a row down at column 260, its
// rows sharing that column or meeting only at a corner; its row runs are
// three spacings long and less, the whole line five.
TEST(PedalLineTracker, AOnePixelLineIsMeasuredOverItsSteps) {
  for (int overlap : {1, 0}) {
    TMarksPage page({100});
    page.Fill(200, kPedalLineRow, 260 + overlap, kPedalLineRow + 1);
    page.Fill(260, kPedalLineRow + 1, 300, kPedalLineRow + 2);
    page.Fill(199, kPedalLineRow - 22, 200, kPedalLineRow);
    page.Fill(300, kPedalLineRow - 21, 301, kPedalLineRow + 1);
    TTracked t(page);
    ASSERT_TRUE(t.tracker.Track(RECT{200, kPedalLineRow, 260, kPedalLineRow + 1})) << overlap;
    EXPECT_EQ(t.tracker.GetLeftState(), TPedalLineTracker::kPlainEnd) << overlap;
    EXPECT_EQ(t.tracker.GetRightState(), TPedalLineTracker::kPlainEnd) << overlap;
    EXPECT_EQ(t.tracker.GetExtended().left, 199) << overlap;
    EXPECT_EQ(t.tracker.GetExtended().right, 301) << overlap;
    EXPECT_TRUE(t.tracker.GetBreaks().empty()) << overlap;
  }
}

// A turned page: the piece after the first notch starts on the line's rows
// and steps two rows down, so that at the centre of the core measured at
// its start the core's middle row is white. The piece is still followed
// from its own row through the second notch.
TEST(PedalLineTracker, APieceSteppingOffItsMiddleRowIsFollowedThroughTheNextNotch) {
  TMarksPage page({100});
  DrawPedalLine(page, 200, 300, true, false);
  DrawNotch(page, 300);
  page.Fill(320, kPedalLineRow, 340, kPedalLineRow + 3);
  page.Fill(340, kPedalLineRow + 2, 420, kPedalLineRow + 5);
  DrawNotch(page, 420, kPedalLineRow + 2);
  DrawPedalLine(page, 440, 540, false, true, kPedalLineRow + 2);
  TTracked t(page);
  ASSERT_TRUE(t.tracker.Track(RECT{200, kPedalLineRow, 300, kPedalLineRow + 3}));
  ASSERT_EQ(t.tracker.GetBreaks().size(), 2u);
  EXPECT_EQ(t.tracker.GetExtended().left, 200);
  EXPECT_EQ(t.tracker.GetExtended().right, 540);
  EXPECT_EQ(t.tracker.GetRightState(), TPedalLineTracker::kPlainEnd);
}

// A tilted line: its last 20 columns lie two rows lower, so that its
// middle row ends at column 300 while its lower rows and the hook rising
// from them reach 320. The gap is sought on the line's row at its end, so
// the hook is its end and the walk does not run on into the next line.
TEST(PedalLineTracker, ATiltedLineWhoseMiddleRowEndsEarlyKeepsItsHookedEnd) {
  TMarksPage page({100});
  DrawPedalLine(page, 200, 300, true, false);
  page.Fill(300, kPedalLineRow + 2, 320, kPedalLineRow + 5);
  page.Fill(317, kPedalLineRow - 20, 320, kPedalLineRow + 5);
  // The next line, after a gap, a row lower still.
  DrawPedalLine(page, 340, 440, true, true, kPedalLineRow + 3);
  TTracked t(page);
  ASSERT_TRUE(t.tracker.Track(RECT{200, kPedalLineRow, 300, kPedalLineRow + 3}));
  EXPECT_EQ(t.tracker.GetLeftState(), TPedalLineTracker::kPlainEnd);
  EXPECT_EQ(t.tracker.GetRightState(), TPedalLineTracker::kPlainEnd);
  EXPECT_EQ(t.tracker.GetExtended().left, 200);
  EXPECT_EQ(t.tracker.GetExtended().right, 320);
  EXPECT_TRUE(t.tracker.GetBreaks().empty());
}

}  // namespace
