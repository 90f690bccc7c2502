#include "recognition/classifiers/text/TwoStepRound.h"

#include <climits>
#include <cmath>

int TwoStepRound(double x) {
  double y = x * 100;
  if (std::fmod(std::trunc(y), 10) > 5) y += 10;
  y /= 10;
  if (std::fmod(std::trunc(y), 10) > 5) y += 10;
  const double result = std::trunc(y / 10);
  // Out-of-range and undefined values are clamped rather than converted.
  if (!(result > INT_MIN)) return result < 0 ? INT_MIN : 0;
  if (result >= INT_MAX) return INT_MAX;
  return static_cast<int>(result);
}
