/*
 * Does the arithmetic of a straight beam line: its height at a column, moving its ends, blending
 * two slopes and fitting a slope to traced edge points. Heights are computed from the left end and
 * the slope, not from the intercept, so code that changes the ends must keep the slope in step.
 * RefineSlope averages many short least-squares fits and then shortens the trace to the part that
 * follows the result.
 */
#include "recognition/symbols/BeamLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "recognition/page/LocSegment.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The slope products of the beam code round half up and truncate toward zero.
int RoundSlopeProduct(double v) { return static_cast<int>(v + 0.5); }

}  // namespace

TLocBeamLine::TLocBeamLine(const TLocSegment& seg, CLocPage* aPage) : page(aPage) {
  SetEnds(seg.x0, seg.y0, seg.x1, seg.y1, seg.thickness);
}

void TLocBeamLine::SetEnds(int ax0, int ay0, int ax1, int ay1, int aThickness) {
  valid = 1;
  x0 = ax0;
  y0 = ay0;
  x1 = ax1;
  y1 = ay1;
  thickness = aThickness;
  lineCount = 1;
  // Ends in reverse order or in one column give a slope of 0. After Normalize has swapped reversed
  // ends, UpdateSlopeFromEnds is needed to get the real slope.
  slope = x0 < x1 ? static_cast<double>(y1 - y0) / (x1 - x0) : 0.0;
  intercept = 0.0;
}

int TLocBeamLine::GetYAt(int x) const { return y0 + RoundSlopeProduct((x - x0) * slope); }

void TLocBeamLine::MoveEnds(int xa, int xb) {
  // Both new heights are measured from the old left end, so it is saved before y0 changes. From
  // (100, 50) with slope 0.1, ends at 80 and 200 get heights 49 and 60.
  const int oldX0 = x0;
  const int oldY0 = y0;
  if (xa != x0) y0 = oldY0 + RoundSlopeProduct((xa - oldX0) * slope);
  if (xb != x1) y1 = oldY0 + RoundSlopeProduct((xb - oldX0) * slope);
  x0 = xa;
  x1 = xb;
}

void TLocBeamLine::UpdateSlopeFromEnds() {
  if (x1 != x0) slope = static_cast<double>(y1 - y0) / (x1 - x0);
}

void TLocBeamLine::BlendSlope(const TLocBeamLine& other) {
  const int a = std::abs(x1 - x0);
  const int b = std::abs(other.x1 - other.x0);
  double w = 0;
  if (a <= 0) {
    w = 0;
  } else if (b <= 0) {
    w = 1;
  } else {
    // The longer line weighs more: lengths 300 and 100 give w = 0.75 for this line. A line without
    // length leaves the slope to the other.
    w = static_cast<double>(a) / (a + b);
  }
  slope = (1 - w) * other.slope + w * slope;
  intercept = (1 - w) * other.intercept + w * intercept;
}

int TLocBeamLine::Normalize() {
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (thickness < 0) {
    // The band reached upwards from the line, so the line moves to its upper edge, not above row
    // 0: y 50 with thickness -8 becomes y 42 with thickness 8.
    y0 = std::max(y0 + thickness, 0);
    y1 = std::max(y1 + thickness, 0);
    thickness = -thickness;
  }
  return thickness;
}

void TLocBeamLine::ReestimateLineCount(CStaveParams* params) {
  if (!valid || lineCount <= 1 || thickness == 0 || !params) return;
  const int n = lineCount;
  const int T = params->GetWeighted();
  // The total height is kept while the count changes by at most one per call. Two lines of 16 with
  // T = 10 total 32; 20 < 27 makes them three, each (32 + 1) / 3 = 11 thick.
  const int total = std::abs(thickness) * n;
  int next = n;
  if (n * T > total + T / 2) {
    next = n - 1;
  } else if (n * T < total - T / 2) {
    next = n + 1;
  }
  if (next == n || next <= 0) return;
  lineCount = next;
  thickness = (total + next / 2) / next;
}

int TLocBeamLine::RefineSlope(int start, int dx, int& n, const int16_t* ys, CStaveParams* params) {
  if (n < 17) return 1;
  double fit[2];
  // Each fit covers five samples; the first starts at sample 2 and later ones move on by two.
  FitLineLeastSquares(start + 2 * dx, dx, 5, ys + 2, fit);
  const double s0 = fit[0];
  double lowest = s0;
  double highest = s0;
  double slopeSum = fit[0];
  double interceptSum = fit[1];
  int accepted = 1;
  int rejectedInARow = 0;
  int e = n - 7;
  for (int i = 2; i <= n - 12; i += 2) {
    FitLineLeastSquares(start + (i + 2) * dx, dx, 5, ys + i + 2, fit);
    const double s = fit[0];
    // Comparing with the lowest and highest accepted slopes as well stops a slow drift from
    // passing step by step.
    if (std::fabs(s - s0) <= 1 && std::fabs(s - lowest) <= 1 && std::fabs(s - highest) <= 1) {
      slopeSum += s;
      interceptSum += fit[1];
      ++accepted;
      lowest = std::min(lowest, s);
      highest = std::max(highest, s);
      rejectedInARow = 0;
    } else if (++rejectedInARow == 3) {
      e = i + 3;
      break;
    }
  }
  slope = slopeSum / accepted;
  intercept = interceptSum / accepted;

  // The trace is cut where its edge leaves the fitted line by more than half
  // a beam: past that point it followed something else (a head, a slur).
  const int T = ((params ? params->GetWeighted() : 0) + 1) / 2;
  // Searches back from the last sample to be tested for one still near the line. With n = 30 and
  // no early stop, e is 23 and t runs from 29 to 25; if none fits, 25 samples remain.
  for (int t = e + 6; t >= e + 2; --t) {
    if (std::abs(ys[2] + RoundSlopeProduct((t - 2) * slope * dx) - ys[t]) <= T) {
      n = t + 1;
      return 1;
    }
  }
  n = e + 2;
  return 1;
}

void ResetLineRecord(TLocBeamLine& line) {
  line.valid = 0;
  line.x0 = line.y0 = line.x1 = line.y1 = 0;
  line.thickness = 0;
  line.lineCount = 0;
  line.slope = 0.0;
  line.intercept = 0.0;
}

int LineYAt(int x, const POINT& p, double slope) { return p.y + RoundSlopeProduct((x - p.x) * slope); }

// Measured vertically at a's column, not at right angles to the line.
int PointLineDistance(const POINT& a, const POINT& b, double slope) {
  return std::abs(b.y + RoundSlopeProduct((a.x - b.x) * slope) - a.y);
}

bool AreSlopesSimilar(double s1, double s2) { return std::fabs(s1 - s2) < 0.9; }

void FitLineLeastSquares(int start, int dx, int n, const int16_t* ys, double out[2]) {
  out[0] = 0;
  out[1] = 0;
  if (n < 1) return;
  int64_t sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int k = 0; k < n; ++k) {
    const int64_t x = start + static_cast<int64_t>(k) * dx;
    const int64_t y = ys[k];
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double D = static_cast<double>(n) * static_cast<double>(sxx) - static_cast<double>(sx) * static_cast<double>(sx);
  // A single point or a zero step leaves no slope to find, so both results stay 0.
  if (std::fabs(D) < 1e-6) return;
  // Slope first, then the height at x = 0: start 10, step 1 and heights 5, 7, 9 give 2 and -15.
  out[0] = (static_cast<double>(n) * sxy - static_cast<double>(sx) * sy) / D;
  out[1] = (static_cast<double>(sy) * sxx - static_cast<double>(sx) * sxy) / D;
}
