/*
 * Copies a box's ink from the page's column runs into a byte raster, averages powers of the pixel
 * offsets over it, and shifts those averages to the centroid. Compute calls RawMoment for each
 * order it needs, and RawMoment relies on the box, raster and black count that Compute has just
 * stored. The invariant methods only combine the stored central moments, without reading the ink
 * again.
 */
#include "recognition/signs/ShapeMoments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "recognition/page/RleImage.h"

namespace {

// Integer powers by repeated squaring; a negative exponent gives the
// reciprocal.
double MomentPower(double base, int exponent) {
  const bool reciprocal = exponent < 0;
  unsigned n = static_cast<unsigned>(reciprocal ? -exponent : exponent);
  double result = 1.0;
  while (n != 0) {
    // Exponent 3 takes two rounds: base, then base squared, giving the cube. Exponent 0 skips the
    // loop and gives 1 even for base 0, so pixels in the middle row still count in RawMoment(1,
    // 0).
    if (n & 1U) result *= base;
    base *= base;
    n >>= 1U;
  }
  return reciprocal ? 1.0 / result : result;
}

}  // namespace

double CShapeMoments::RawMoment(int p, int q) {
  const int W = m_right - m_left;
  const int H = m_bottom - m_top;
  if (m_blackCount == 0 || W < 2 || H < 2) return 0.0;
  m_radius = 0.5 * std::sqrt(static_cast<double>(H) * H + static_cast<double>(W) * W);
  double sum = 0;
  for (int i = 0; i < H; ++i) {
    // The half is a whole number: 5 rows give offsets -2 to 2, 4 rows give -2 to 1.
    const double v = (i - H / 2) / m_radius;
    const uint8_t* row = m_ink.data() + static_cast<size_t>(i) * static_cast<size_t>(W);
    for (int j = 0; j < W; ++j) {
      if (!row[j]) continue;
      const double u = (j - W / 2) / m_radius;
      sum += MomentPower(u, p) * MomentPower(v, q);
    }
  }
  return sum / m_blackCount;
}

void CShapeMoments::Compute(int left, int top, int right, int bottom) {
  m_left = left, m_top = top, m_right = right, m_bottom = bottom;
  // RawMoment already divides by the black count, so the moment of order zero is 1.
  m_m00 = 1.0;
  m_blackCount = 0;
  // The box's ink is read once, column run by column run, for the count and
  // all nine moments.
  const int W = std::max(0, right - left);
  const int H = std::max(0, bottom - top);
  m_ink.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
  for (int j = 0; j < W; ++j) {
    int y = top;
    while (y < bottom) {
      int start = y;
      int end = 0;
      // The page is asked in 16-bit coordinates; beyond it every run is white.
      const int colour = m_page->GetColumnRun(static_cast<int16_t>(left + j), start, end);
      // A run that does not end past y would hold the loop on the same row for ever.
      if (end <= y) break;
      if (colour == kBlackRun) {
        // Clipping the run to the box keeps the raster index in range and outside ink out of the
        // count.
        for (int i = std::max(start, top); i < std::min(end, bottom); ++i) {
          m_ink[static_cast<size_t>(i - top) * static_cast<size_t>(W) + static_cast<size_t>(j)] = 1;
          ++m_blackCount;
        }
      }
      y = end;
    }
  }
  m_centroidX = RawMoment(1, 0);
  m_centroidY = RawMoment(0, 1);
  m_M11 = RawMoment(1, 1);
  m_M20 = RawMoment(2, 0);
  m_M02 = RawMoment(0, 2);
  m_M03 = RawMoment(0, 3);
  m_M30 = RawMoment(3, 0);
  m_M12 = RawMoment(1, 2);
  m_M21 = RawMoment(2, 1);
  const double x = m_centroidX;
  const double y = m_centroidY;
  // Two pixels at u 0.25 and 0.75 give x 0.5 and m_M20 0.3125, so m_mu20 is 0.3125 - 0.25 =
  // 0.0625, their variance.
  m_mu20 = m_M20 - x * x * m_m00;
  m_mu02 = m_M02 - y * y * m_m00;
  m_mu11 = m_M11 - x * y * m_m00;
  m_mu30 = m_M30 - 3 * x * m_M20 + 2 * m_m00 * x * x * x;
  m_mu03 = m_M03 - 3 * y * m_M02 + 2 * m_m00 * y * y * y;
  m_mu21 = m_M21 - y * m_M20 - 2 * x * m_M11 + 2 * m_m00 * x * x * y;
  m_mu12 = m_M12 - x * m_M02 - 2 * y * m_M11 + 2 * m_m00 * x * y * y;
}

double CShapeMoments::Invariant1() const { return m_mu20 + m_mu02; }

double CShapeMoments::Invariant2Root() const {
  const double d = m_mu20 - m_mu02;
  return std::sqrt(d * d + 4 * m_mu11 * m_mu11);
}

double CShapeMoments::Invariant3Root() const {
  const double a = m_mu30 - 3 * m_mu12;
  const double b = 3 * m_mu21 - m_mu03;
  return std::sqrt(a * a + b * b);
}

double CShapeMoments::Invariant4Root() const {
  const double A = m_mu30 + m_mu12;
  const double B = m_mu21 + m_mu03;
  return std::sqrt(A * A + B * B);
}

double CShapeMoments::Invariant5Root() const {
  const double A = m_mu30 + m_mu12;
  const double B = m_mu21 + m_mu03;
  const double value =
      (m_mu30 - 3 * m_mu12) * A * (A * A - 3 * B * B) + (3 * m_mu21 - m_mu03) * B * (3 * A * A - B * B);
  // The value can be negative, so the root is taken of its size and the sign is lost.
  return std::sqrt(std::fabs(value));
}

double CShapeMoments::Invariant6Root() const {
  const double A = m_mu30 + m_mu12;
  const double B = m_mu21 + m_mu03;
  const double value = (m_mu20 - m_mu02) * (A * A - B * B) + 4 * m_mu11 * A * B;
  return std::sqrt(std::fabs(value));
}
