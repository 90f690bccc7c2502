#pragma once
// One measure of a stave between two barlines, as the measure scans read it:
// its rectangle (which the caller first sets to the search window), then its
// three horizontal bands.

#include "recognition/page/RleRect.h"

struct TMeasureSpan {
  TRleRect rect;
  TRleRect bands[3];
};
