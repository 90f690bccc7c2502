#pragma once
// The angle of a page's lines measured before any stave is looked for: the
// black row runs of the run-length page are cut into short pieces, and the
// angle whose projection stacks the pieces into the fewest, fullest rows
// wins. Staff lines, beams and text baselines all vote; stave detection only
// follows lines that lie within about a degree of the rows.

#include <cstdint>

class CRleImage;

struct TPageAngle {
  // Degrees, positive when the lines fall towards the right (y growing with
  // x); 0 when nothing votes.
  double degrees = 0;
  // The number of pieces that voted.
  int32_t pieces = 0;
};

// Searches -maxDegrees to maxDegrees. unit is the page's unit length; runs
// shorter than two units (specks, stems, letter strokes) do not vote.
TPageAngle EstimatePageAngle(const CRleImage& image, int width, int height, int unit, double maxDegrees = 6.0);
