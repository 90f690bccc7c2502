#pragma once
// The time signature of a system from the readings of its staves: a vote
// among the staves, one code a stave (0 none, 2 cut time, 4 common time,
// numerator * 256 + denominator for digits).

#include <span>

#include "recognition/page/RleRect.h"

class CRleImage;

struct TSystemTimeVote {
  // The code every stave of the system gets; 0 for none.
  int code = 0;
  bool symbol = false;
};

TSystemTimeVote VoteSystemTimeSignature(std::span<const int> codes);
// After the symbol checks: a system keeps its time signature only when a
// quarter of its staves or more still carry a code.
bool KeepsSystemTimeSignature(std::span<const int> codes);

// The window grown by (dx, dy) on every side, clipped to the page.
TRleRect GrowRect16(const TRleRect& rect, int dx, int dy, int pageWidth, int pageHeight);
