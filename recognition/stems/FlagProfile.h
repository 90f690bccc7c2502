#pragma once
// The profile of the ink right of a stem, read for the bumps that flags
// make, and the flag net's answer turned into a count.

#include <cstdint>
#include <span>

#include "recognition/page/WinRect.h"

// The flag net's class for no flag, and the class one below its one flag.
constexpr int32_t kNoFlagNetClass = 171;
constexpr int32_t kFlagNetClassBase = 201;

// Flags of a flag net class: 0 for no flag and for any class that counts
// none (an unloaded net answers 0).
int FlagCountOfNetClass(int32_t classId);

// From start: the index of the bump's peak, -1 when the profile rises to its
// end. end receives the index after the bump (the profile's end for none).
int FindProfileBump(std::span<const int16_t> values, int start, int& end);

// The flags that meet the stem along a profile read from the stem's free
// end: its bumps that reach at least `least` pixels from the stem, each
// ending where the profile falls to a third of its peak, and each starting
// within `reach` rows of the one before (the first of the free end).
struct TFlagAttachments {
  int count = 0;
  // The rows of the first bump's start and the last bump's end (exclusive).
  int first = 0, last = 0;
  // Whether a bump began before the ink had left the stem's side (fallen
  // to a pixel) after the one before.
  bool joined = false;
};
int CountFlagAttachments(std::span<const int16_t> values, int least, int reach, TFlagAttachments& out);

// Whether the profile falls gently from the peak towards the stem's free
// end (direction 1: towards index 0).
bool IsSmoothSlope(int peak, int count, std::span<const int16_t> values, int direction);

// The smallest rectangle holding both, each given by its top-left and its
// (exclusive) bottom-right corner.
void UniteRleRects(RECT& out, const POINT& firstTopLeft, const POINT& firstBottomRight, const POINT& secondTopLeft,
                   const POINT& secondBottomRight);
