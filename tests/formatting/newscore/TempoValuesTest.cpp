// The tempo dialog's numbers: typed values kept to 30..200, the slider's
// tens, the base notes and the conversion that keeps the tempo.

#include <gtest/gtest.h>

#include "formatting/newscore/TempoValues.h"

TEST(TempoValues, TypedNumbersAreKeptToTheRange) {
  const struct {
    int32_t typed;
    // Both limits belong to the range, so 30 and 200 stay as typed; 29 is raised and 250 is
    // lowered.
    int32_t kept;
  } cases[] = {{10, 30}, {0, 30}, {-5, 30}, {29, 30}, {30, 30}, {120, 120}, {199, 199}, {200, 200}, {250, 200}};
  for (const auto& c : cases) EXPECT_EQ(TypedTempo(c.typed), c.kept) << c.typed;
}

TEST(TempoValues, TheSliderMovesInTens) {
  EXPECT_EQ(SliderTempo(12), 120);
  EXPECT_EQ(TempoSliderPosition(120), 12);
  EXPECT_EQ(TempoSliderPosition(124), 12);
  // Positions round to the nearest ten with halves going up: 124 gives 12 and 125 gives 13.
  EXPECT_EQ(TempoSliderPosition(125), 13);
  EXPECT_EQ(TempoSliderPosition(30), kTempoSliderLowest);
  EXPECT_EQ(TempoSliderPosition(200), kTempoSliderHighest);
}

TEST(TempoValues, ABaseNoteOutsideTheListSelectsTheQuarter) {
  EXPECT_EQ(TempoBaseNoteItem(5, 0), 0);
  EXPECT_EQ(TempoBaseNoteItem(4, 0), 1);
  EXPECT_EQ(TempoBaseNoteItem(4, 1), 2);
  EXPECT_EQ(TempoBaseNoteItem(3, 0), 3);
  // The pair has to match as a whole: unit 3 is in the list without a dot, but 3 with one dot
  // still selects the quarter.
  for (auto [unit, dots] : {std::pair{6, 0}, std::pair{3, 1}, std::pair{2, 0}, std::pair{0, 0}}) {
    EXPECT_EQ(TempoBaseNoteItem(unit, dots), kTempoQuarterItem) << unit << "/" << dots;
  }
  // Unit and dots are packed into one number, and taking each listed number apart and packing it
  // again must give it back.
  for (int32_t data : kTempoBaseNoteData) {
    EXPECT_EQ(TempoBaseNoteData(TempoBeatUnitOf(data), TempoDotsOf(data)), data);
  }
}

// A unit one higher is half as long and a dot adds half the length, so the result is bpm times old
// length over new length: 120 * 1 / 1.5 = 80. Keeping to the range loses information, since 120
// becomes 200 on unit 5 and would come back as 100.
TEST(TempoValues, AnotherBaseNoteKeepsTheTempo) {
  const struct {
    int32_t bpm, oldUnit, oldDots, newUnit, newDots, expected;
  } cases[] = {
      {120, 4, 0, 5, 0, 200},  // 240, kept to the range
      {120, 4, 0, 4, 1, 80},   {80, 4, 1, 4, 0, 120}, {120, 4, 0, 3, 0, 60},  {90, 5, 0, 4, 0, 45},
      {100, 4, 0, 4, 1, 67},   // 66.67 to the nearest
      {40, 4, 0, 3, 0, 30},    // 20, kept to the range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleTempoToBaseNote(c.bpm, c.oldUnit, c.oldDots, c.newUnit, c.newDots), c.expected)
        << c.bpm << " " << c.oldUnit << "/" << c.oldDots << " -> " << c.newUnit << "/" << c.newDots;
  }
}
