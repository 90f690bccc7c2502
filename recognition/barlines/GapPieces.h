#pragma once
// Small steps of the search for barline pieces in the gaps between staves.

#include <cstdint>

// A gap much taller than four line spacings is searched in its middle part
// only: a quarter of what exceeds 4 spacings goes from the top, then a quarter
// of what is left from the bottom.
void NarrowTallGap(int& top, int& bottom, int spacing);

// The run of the list (a count word, a zero word, then (first x, width)
// pairs) at the stave start, narrowed to the stroke width expected there
// (2 units, at least 6) and centred just left of the start when wider.
void NarrowStartRun(int16_t* runs, int index, int xStart, int unit);
