#include "notation/ClefKinds.h"

#include <gtest/gtest.h>

#include "editing/undo/CommandIds.h"

TEST(ClefKinds, PositionsAndStepsRoundTripForEveryPitchedKind) {
  EXPECT_EQ(ClefStepToPosition(kClefTreble, 0, 5), 32766);
  EXPECT_EQ(ClefPositionToStep(kClefTreble, 32766), kMiddleCStep);
  EXPECT_EQ(ClefPositionToStep(kClefBass, 32768), 3 * 7 + 4);  // G on the bass clef's bottom line
  for (int32_t kind = kClefTreble; kind <= kClefBassOctaveDown; ++kind) {
    for (int32_t position = 32740; position <= 32800; ++position) {
      const int32_t step = ClefPositionToStep(kind, position);
      ASSERT_EQ(ClefStepToPosition(kind, step % 7, step / 7), position) << kind << " " << position;
    }
  }
  // The octave clefs move the reference by seven positions.
  EXPECT_EQ(ClefMiddleC(kClefTrebleOctaveDown) - ClefMiddleC(kClefTreble), 7);
  EXPECT_EQ(ClefMiddleC(kClefBass) - ClefMiddleC(kClefBassOctaveUp), 7);
  EXPECT_EQ(ClefMiddleC(kClefPercussion), 0);
  EXPECT_EQ(ClefMiddleC(kClefTablature), 0);
  // A kind read from a damaged byte stays inside the table: it is a treble.
  EXPECT_EQ(ClefMiddleC(200), 32766);
  EXPECT_EQ(ClefMiddleC(-3), 32766);
}

TEST(ClefKinds, FormsAndCommands) {
  EXPECT_EQ(ClefForm(kClefAlto).glyph, 4);
  EXPECT_EQ(ClefForm(kClefAlto).glyphLine, 32772);
  EXPECT_EQ(ClefForm(kClefBassOctaveDown).glyph, 9);
  EXPECT_EQ(ClefForm(kClefPercussion).commandId, cmd::kToolPercussionClef);
  EXPECT_EQ(ClefForm(kClefTablature).commandId, cmd::kToolClefs.first);
  for (int32_t kind = kClefTreble; kind <= kClefBassOctaveDown; ++kind)
    EXPECT_EQ(ClefForm(kind).commandId, (cmd::kToolClefs.first - 1) + static_cast<uint32_t>(kind));
  EXPECT_EQ(ClefForm(0).glyph, 1);
  EXPECT_EQ(ClefForm(42).commandId, cmd::kToolClefs.first);
}

TEST(ClefKinds, StringNamesAndWidths) {
  EXPECT_EQ(StringPitchName(52), "E");
  EXPECT_EQ(StringPitchName(61), "C#");
  EXPECT_EQ(StringPitchName(70), "A#");
  EXPECT_EQ(StringPitchName(0), "C");
  EXPECT_EQ(ClefWidth(10, false), 35);
  EXPECT_EQ(ClefWidth(10, true), 17);
}
