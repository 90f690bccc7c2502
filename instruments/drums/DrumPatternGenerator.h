#pragma once
// What the drum pattern generator dialog does, without its window: a range of
// measures of a MIDI model, and the drum notes in it turned into a style.

#include <cstdint>
#include <string>

#include "instruments/drums/DrumStyle.h"

class CMidi;
class CMidiPart;
class CMidiTrack;

struct TDrumPatternRequest {
  std::string name;
  int32_t category = 0;
  // Null: every track, placed in the bars of the first part.
  CMidiTrack* track = nullptr;
  // 1-based, repetitions of repeated bars counted.
  int32_t begin = 1;
  int32_t length = 1;
};

enum class EDrumPatternResult {
  kMade,
  // Messages the dialog shows; it stays open.
  kNoName = 61467,
  kNoDrumEvents = 61469,
  kBadName,
  kNoMeasures,
};

// The part whose bars the request counts.
CMidiPart* DrumPatternPart(const CMidi& midi, const CMidiTrack* track);
// Measures of that part, repetitions counted; 0 without bars.
int32_t CountDrumPatternMeasures(const CMidi& midi, const CMidiTrack* track);
// Keeps begin within 1..count and the length within what is left from there.
void ClampDrumPatternRange(int32_t count, int32_t& begin, int32_t& length);

// Fills style (named, categorised, one event per drum note that starts a tie
// chain in the range) without writing it.
EDrumPatternResult MakeDrumPattern(const CMidi& midi, const TDrumPatternRequest& request, CDrumStyle& style);
