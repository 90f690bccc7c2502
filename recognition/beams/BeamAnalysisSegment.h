#pragma once
// A beam segment as the beam analysis of a stem takes it over: the thick
// segment found at one stem end and a value measured with it (the finder's
// ink density), or nothing.

#include "recognition/page/LocSegment.h"

struct TBeamAnalysisSegment {
  TBeamAnalysisSegment() = default;
  TBeamAnalysisSegment(const TLocSegment& aSegment, int aValue) { Set(aSegment, aValue); }

  void Set(const TLocSegment& aSegment, int aValue) {
    segment = aSegment;
    value = aValue;
    found = true;
  }
  void Reset() { *this = TBeamAnalysisSegment(); }
  bool IsEmpty() const { return !found; }

  TLocSegment segment;
  int value = 0;
  bool found = false;
};
