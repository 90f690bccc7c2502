// Two beam lines made one: fragments of one beam merged, and the lines traced
// to both sides of a stem end combined.

#include <algorithm>

#include "recognition/symbols/BeamLine.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// A one-pixel column at x over the band below (or, with a negative
// thickness, above) row y.
RECT BandColumn(int x, int y, int thickness) {
  return RECT{x, std::min(y, y + thickness), x + 1, std::max(y, y + thickness)};
}

bool SameSign(int a, int b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

}  // namespace

int TLocBeamLine::Join(const TLocBeamLine& f, int tolerance, CStaveParams* params) {
  TLocBeamLine& l = *this;
  if (f.x1 + tolerance < l.x0 || l.x1 + tolerance < f.x0) return 0;
  if (std::min(f.y0, f.y1) > std::max(l.y0, l.y1) + l.thickness) return 0;
  if (std::min(l.y0, l.y1) > std::max(f.y0, f.y1) + f.thickness) return 0;
  if (l.thickness < f.thickness / 2 || f.thickness < l.thickness / 2) return 0;
  if (!AreSlopesSimilar(l.slope, f.slope)) return 0;

  const int w = static_cast<int>(0.75 * l.thickness + 1.5);
  const POINT lFirst{l.x0, l.y0}, lSecond{l.x1, l.y1};
  const POINT fFirst{f.x0, f.y0}, fSecond{f.x1, f.y1};
  if (PointLineDistance(fFirst, lFirst, l.slope) > w || PointLineDistance(fSecond, lFirst, l.slope) > w ||
      PointLineDistance(lFirst, fFirst, f.slope) > w || PointLineDistance(lSecond, fFirst, f.slope) > w) {
    return 0;
  }

  // Fragments apart in x must be joined by black across the gap, or they are
  // two beams that happen to lie on one line.
  const bool fLeft = f.x1 < l.x0;
  const bool lLeft = l.x1 < f.x0;
  if (fLeft || lLeft) {
    const RECT a = fLeft ? BandColumn(f.x1, f.y1, f.thickness) : BandColumn(l.x1, l.y1, l.thickness);
    const RECT b = fLeft ? BandColumn(l.x0 - 1, l.y0, l.thickness) : BandColumn(f.x0 - 1, f.y0, f.thickness);
    RECT u{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
           std::max(a.bottom, b.bottom)};
    const int width = u.right - u.left;
    if (width <= 3) {
      u.left -= (5 - width) / 2;
      u.right += (5 - width) / 2;
    }
    if (!params || !IsMostlyBlack(u, params->GetTrBuf(4))) return 0;
  }

  BlendSlope(f);
  if (f.x0 < l.x0) l.x0 = f.x0, l.y0 = f.y0;
  if (l.x1 < f.x1) l.x1 = f.x1, l.y1 = f.y1;
  l.thickness = (l.thickness + f.thickness + 1) / 2;
  return 1;
}

int TLocBeamLine::CombineSides(TLocBeamLine& l, TLocBeamLine& r) {
  valid = 0;
  if (l.valid && !r.valid) {
    *this = l;
  } else if (r.valid && !l.valid) {
    *this = r;
  } else if (l.valid && r.valid && AreSlopesSimilar(l.slope, r.slope)) {
    l.BlendSlope(r);
    slope = l.slope;
    intercept = l.intercept;
    // Each side must run away from the stem on the same edge of the band.
    if (l.x1 < l.x0 && r.x0 < r.x1 && SameSign(l.thickness, r.thickness)) {
      x0 = l.x1;
      y0 = l.y1;
      x1 = r.x1;
      y1 = r.y1;
      thickness = (l.thickness + r.thickness + 1) / 2;
      lineCount = std::max(l.lineCount, r.lineCount);
      valid = 1;
    }
  }
  return valid;
}
