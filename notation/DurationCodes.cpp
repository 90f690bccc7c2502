/*
 * Turns a written note value into score time in whole numbers: the code gives a base length, dots
 * lengthen it, each tuplet ratio scales it in turn, and FinishDuration applies tremolo, grace and
 * lead-in. Each division truncates, so the order of the steps can change the result.
 */
#include "notation/DurationCodes.h"

#include <algorithm>

#include "editing/undo/CommandIds.h"

namespace {
// A double whole: the length of code 1.
constexpr int32_t kLongest = 0x54000;
constexpr int kShiftBits = 31;
}  // namespace

int32_t BaseDuration(int32_t code) {
  // The mask keeps the shift below 32, since a wider one is undefined: code 4 shifts by 3 and
  // gives 43008, code 0 wraps to 31 and gives 0.
  const uint32_t shift = static_cast<uint32_t>(code - 1) & 31u;
  return kLongest >> shift;
}

int32_t DottedDuration(int32_t code, int32_t dots) {
  const int32_t base = BaseDuration(code);
  int32_t value = base;
  // Once a half rounds to nothing every further dot adds nothing.
  for (int32_t d = 1; d <= dots && d < kShiftBits && (base >> d) != 0; ++d) value += base >> d;
  return value;
}

int32_t ScaleByTuplet(int32_t value, const TTupletRatio& ratio) {
  if (ratio.actual < 1) return value;
  // The product needs 64 bits when normal is large; 43008 at 3 in the time of 2 gives 28672.
  return static_cast<int32_t>(static_cast<int64_t>(value) * ratio.normal / ratio.actual);
}

int32_t ComputeDuration(const TDurationRequest& request) {
  int32_t value = DottedDuration(request.code, request.dots);
  for (const TTupletRatio& ratio : request.tuplets) value = ScaleByTuplet(value, ratio);
  return FinishDuration(value, request);
}

int32_t FinishDuration(int32_t value, const TDurationRequest& request) {
  if (request.tremolo) value /= 2;
  if (request.grace) return value / 3;
  if (request.raw) return value;
  return value - (request.graceOffset + request.graceLeadIn);
}

int32_t ClampDots(int32_t current, int32_t count, bool relative) {
  const int64_t wanted = relative ? static_cast<int64_t>(current) + count : count;
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, kMaxDots));
}

uint32_t DotsTool(int32_t dots) {
  if (dots == 2) return cmd::kToolDoubleDot;
  return dots > 0 ? cmd::kToolDot : 0;
}
