/*
 * Draws a cubic Bezier curve as a band that is narrow at both ends and full width in the middle.
 * The curve is walked in equal parameter steps by repeated addition, and a new piece is drawn only
 * where the direction or width has changed enough. Each piece joins the previous pair of edge
 * points to the next, either filled or as two outlines. The rounding helpers keep the band's width
 * even once its points fall on whole pixels.
 */
#include <cmath>
#include <cstdlib>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"

namespace {

struct TVec {
  double x = 0;
  double y = 0;
};

// Halves go up on both sides of zero (2.5 to 3, -2.5 to -2), so a shape rounds alike wherever it
// lies.
int32_t RoundHalfUp(double v) { return TruncToInt(std::floor(v + 0.5)); }

// Moves the pair's points one pixel along one axis so that their spread
// matches the exact one: the point nearer the centre goes outwards when the
// spread is too small, the farther one inwards when it is too large.
void CorrectSpread(int32_t& a, int32_t& b, int32_t centre, double exactSpread) {
  // With a = 10, b = 13, centre 12 and an exact spread of 4, b is nearer and moves out to 14.
  const int32_t want = RoundHalfUp(std::fabs(exactSpread));
  const int32_t have = std::abs(a - b);
  if (have == want) return;
  const bool aNearer = std::abs(a - centre) <= std::abs(b - centre);
  int32_t& moved = (have < want) == aNearer ? a : b;
  const int32_t other = &moved == &a ? b : a;
  const int32_t outwards = moved >= other ? 1 : -1;
  moved += have < want ? outwards : -outwards;
}

}  // namespace

int32_t CScorePainter::RoundWithCarry(double value, double& carry) {
  const double n = std::trunc(value);
  // The offset of the previous rounding is added first, so neighbouring points tend to round the
  // same way: 2.4 gives 2 and carry -0.4, then 2.6 counts as 2.2 and also gives 2.
  const double target = value + carry;
  const double result = target - n < n + 1 - target ? n : n + 1;
  carry = result - value;
  return TruncToInt(result);
}

int CScorePainter::DrawTaperedCurve(CDeviceContext* dc, const TGfxPoint* points, int32_t width, bool filled) {
  // The points are start, two controls and end; a curve that ends where it starts is not drawn.
  if (!dc || !points || points[0] == points[3]) return 0;
  if (width < 2) {
    dc->PolyBezier({points[0], points[1], points[2], points[3]});
    return 1;
  }
  // Widths up to 5 take 100 steps, a width of 8 takes 160, and the count stops at 65536.
  const int steps = width * 20 <= 100 ? 100 : static_cast<int>(std::min<int64_t>(int64_t{width} * 20, 1 << 16));
  const double d = 1.0 / steps;
  auto coefficients = [&](double p0, double p1, double p2, double p3, double& d1, double& d2, double& d3) {
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 3 * p0 - 6 * p1 + 3 * p2;
    const double c = 3 * (p1 - p0);
    // These are the first, second and third differences of the cubic at its start. Adding them in
    // turn gives every further point without evaluating the polynomial again.
    d1 = ((a * d + b) * d + c) * d;
    d2 = (6 * d * a + 2 * b) * d * d;
    d3 = 6 * d * d * d * a;
  };
  TVec p{static_cast<double>(points[0].x), static_cast<double>(points[0].y)};
  TVec d1, d2, d3;
  coefficients(points[0].x, points[1].x, points[2].x, points[3].x, d1.x, d2.x, d3.x);
  coefficients(points[0].y, points[1].y, points[2].y, points[3].y, d1.y, d2.y, d3.y);

  // The curve is filled with the pen's colour whatever brush is selected.
  const TGfxPen pen = dc->GetPen();
  const TGfxBrush previousBrush = dc->SelectBrush({pen.color, false});
  const TGfxPen previousPen = dc->SelectPen({pen.color, 0, EPenStyle::kSolid});

  const int half = steps / 2;
  double carry = 0;
  TGfxPoint lastCentre{RoundHalfUp(points[0].x), RoundWithCarry(points[0].y, carry)};
  // Both edges start in the same point, which gives the band its pointed beginning.
  TGfxPoint lastA = lastCentre, lastB = lastCentre;
  TVec lastDirection;
  bool haveDirection = false;
  double lastWidth = -1;
  for (int i = 0; i <= steps; ++i) {
    const double length = std::hypot(d1.x, d1.y);
    const TVec here = p;
    const TVec step = d1;
    p.x += d1.x, p.y += d1.y;
    d1.x += d2.x, d1.y += d2.y;
    d2.x += d3.x, d2.y += d3.y;
    // A step this short has no usable direction. The differences have already moved on, so
    // skipping it does not stall the walk.
    if (length < 0.0001) continue;
    // With 100 steps and width 5, t is at least 12, so the ends get 0.24 * 5 / 0.8 = 1.5; the full
    // 5 holds from step 40 to step 60.
    const double t = std::max<double>(half - std::abs(half - i), steps / 8);
    const double ratio = std::min(0.8, t / half);
    const double w = ratio * width / 0.8;
    const TVec direction{step.x / length, step.y / length};
    const TVec n{direction.y * w / 2, -direction.x * w / 2};
    if (!haveDirection) lastDirection = direction, haveDirection = true;
    const bool last = i >= steps - 1;
    const double turn = std::fabs(direction.x * lastDirection.y - direction.y * lastDirection.x);
    // The turn is the sine of the angle since the last drawn piece, so 0.03 is just under two
    // degrees.
    if (!(turn >= 0.03 || std::fabs(w - lastWidth) >= 1 || last)) continue;
    double nextCarry = carry;
    const TGfxPoint centre{RoundHalfUp(here.x), RoundWithCarry(here.y, nextCarry)};
    if (!last && std::abs(centre.x - lastCentre.x) < 2 && std::abs(centre.y - lastCentre.y) < 2) continue;
    // The carry is kept only for a point that is really used; skipped points must not affect later
    // rounding.
    carry = nextCarry;
    TGfxPoint a{RoundHalfUp(here.x + n.x), RoundHalfUp(here.y + n.y)};
    TGfxPoint b{RoundHalfUp(here.x - n.x), RoundHalfUp(here.y - n.y)};
    if (i == steps) {
      a = b = points[3];
    } else if (w > 0.3) {
      CorrectSpread(a.x, b.x, centre.x, 2 * n.x);
      CorrectSpread(a.y, b.y, centre.y, 2 * n.y);
    } else {
      a = b = centre;
    }
    if (filled) {
      dc->Polygon({lastA, a, b, lastB});
      dc->MoveTo((lastA.x + lastB.x) / 2, (lastA.y + lastB.y) / 2);
      dc->LineTo((a.x + b.x) / 2, (a.y + b.y) / 2);
      dc->MoveTo(lastCentre.x, lastCentre.y);
      dc->LineTo(centre.x, centre.y);
    } else {
      dc->MoveTo(lastA.x, lastA.y);
      dc->LineTo(a.x, a.y);
      dc->MoveTo(lastB.x, lastB.y);
      dc->LineTo(b.x, b.y);
    }
    // Updated only after drawing, so small turns and width changes add up over the skipped steps.
    lastA = a, lastB = b, lastCentre = centre;
    lastDirection = direction;
    lastWidth = w;
  }
  dc->SelectPen(previousPen);
  dc->SelectBrush(previousBrush);
  return steps;
}
