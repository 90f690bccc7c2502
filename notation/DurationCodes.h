#pragma once
// Written note values of chords and rests (duration codes 1 to 9, a double
// whole down to a 128th), their dots and tuplets, and the length they give in
// score time (43008 to a quarter).

#include <cstdint>
#include <span>

enum EDurationCode : int32_t {
  kDurationDoubleWhole = 1,
  kDurationWhole = 2,
  kDurationHalf = 3,
  kDurationQuarter = 4,
  kDurationEighth = 5,
  kDuration16th = 6,
  kDuration32nd = 7,
  kDuration64th = 8,
  kDuration128th = 9,
};

constexpr int32_t kScoreQuarter = 43008;
constexpr int32_t kMaxDots = 6;

// The two numbers of a tuplet: actual notes in the time of normal ones.
struct TTupletRatio {
  int32_t actual = 3;
  int32_t normal = 2;
};

// Length of the undotted value: 0x54000 shifted right by code - 1, the shift
// taken modulo 32, so code 0 and codes far out of range give 0.
int32_t BaseDuration(int32_t code);
// Each dot adds half of the previous addition, truncated.
int32_t DottedDuration(int32_t code, int32_t dots);
// value × normal / actual, truncated towards zero. A ratio whose actual count
// is below 1 cannot scale anything and leaves the value.
int32_t ScaleByTuplet(int32_t value, const TTupletRatio& ratio);

struct TDurationRequest {
  int32_t code = kDurationQuarter;
  int32_t dots = 0;
  std::span<const TTupletRatio> tuplets;  // in the order they were added
  bool tremolo = false;                   // one of the two chords of a two-chord tremolo
  bool grace = false;
  bool raw = true;
  int32_t graceOffset = 0;  // the column's
  int32_t graceLeadIn = 0;  // the chunk's
};

// The chunk's length in score time. A grace value is a third of its written
// length and loses no lead-in; otherwise, unless raw, the time that grace
// notes take before the chunk is subtracted.
int32_t ComputeDuration(const TDurationRequest& request);
// The same from a length already scaled by its tuplets (the request's code,
// dots and tuplets are not read).
int32_t FinishDuration(int32_t value, const TDurationRequest& request);

// The dot count a change leaves: relative adds to current; held to 0..6.
int32_t ClampDots(int32_t current, int32_t count, bool relative);

// The palette's dots tool for a count: double dot for 2, dot for any other
// count above 0, else 0.
uint32_t DotsTool(int32_t dots);
