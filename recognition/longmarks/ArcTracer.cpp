// The arc tracer: one end of an arc followed row by row away from its apex,
// through the page's row runs, in eight variants (cup or cap, left or right
// end, outside or between the staff lines). Where the end widens into a
// blob (a head, a stem) the stroke is extended along a straight line.

#include <cstdlib>
#include <tuple>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/RleImage.h"

namespace {

struct TTracerVariant {
  // -1: rows upwards (a cup's ends), +1 downwards (a cap's).
  int dy;
  // Follows the runs' ends (right end of the arc) instead of their starts.
  bool right;
  // Outside the lines: gap limits, white jumps and the long-run test.
  bool outer;
  // The widening test applies below this many head widths; 0: always.
  double wideningLimit;
  // Widening at exactly twice the previous length already counts.
  bool atTwice;
};

constexpr TTracerVariant kTracerVariants[] = {
    {-1, false, true, 1.0, false},  // cup, left
    {-1, true, true, 1.0, true},    // cup, right
    {1, false, true, 1.5, false},   // cap, left
    {1, true, true, 1.5, false},    // cap, right
    {-1, false, false, 0, false},   // between the lines: cup, left
    {-1, true, false, 0, true},     // cup, right
    {1, false, false, 0, false},    // cap, left
    {1, true, false, 0, false},     // cap, right
};

const TTracerVariant& VariantOf(EArcTracer tracer) { return kTracerVariants[static_cast<int>(tracer)]; }

bool Doubles(const TTracerVariant& v, int length, int previous) {
  return v.atTwice ? length >= 2 * previous : length > 2 * previous;
}

}  // namespace

bool CLocLongMarks::TraceArcEnd(EArcTracer tracer, int x, int y, POINT& end, bool flag) {
  const TTracerVariant& v = VariantOf(tracer);
  int colour = kWhiteRun;
  const auto [s0, e0] = RowRun(x, y, colour);
  if (colour != kBlackRun) return false;
  const int W = this->W();
  const int T = this->T();
  end = POINT{v.right ? e0 - 1 : s0, y};
  const int startX = flag ? x : -1;
  int gapEdge = 0;
  if (v.outer) {
    const auto [upper, lower] = GetGapLimits(x, y);
    gapEdge = v.dy < 0 ? upper : lower;
  }
  int ps = s0, pe = e0;
  int stalled = 0, stallStart = 0, stallEnd = 0;
  for (int row = y + v.dy; row >= 0 && row < PageHeight(); row += v.dy) {
    const int k = gapEdge - row + v.dy;
    const int probe = v.right ? pe - 1 : ps;
    auto [s, e] = RowRun(probe, row, colour);
    if (colour != kBlackRun) {
      if (!v.outer) break;
      // A short white step inwards: the stroke goes on just beside it.
      if (v.right ? probe - s > 3 : e - probe > 3) break;
      const int next = v.right ? s - 1 : e;
      if (next < 0 || next >= PageWidth()) break;
      std::tie(s, e) = RowRun(next, row, colour);
      if (colour != kBlackRun || e <= s) break;
    }
    const int length = e - s;
    const int previous = pe - ps;
    const POINT last{v.right ? pe - 1 : ps, row - v.dy};
    const bool beyondGap = v.dy < 0 ? row < gapEdge : row > gapEdge;
    if (v.outer && length > 3 * W && (std::abs(k) < R() / 5 || beyondGap)) {
      if (!m_extrapolating) ExtrapolateArcEnd(tracer, last.x, last.y, end, startX);
      return true;
    }
    bool widens = Doubles(v, length, previous);
    if (v.outer) {
      const double limit = v.wideningLimit * W;
      widens = previous < limit ? widens : std::abs(k) < 2 && length > 2 * previous;
    }
    if (widens) {
      if (!m_extrapolating) ExtrapolateArcEnd(tracer, last.x, last.y, end, startX);
      return true;
    }
    if (std::abs(s - ps) < 2 || std::abs(e - pe) < 2) {
      if (stalled > 0 && (std::abs(s - stallStart) <= 2 || std::abs(e - stallEnd) <= 2)) {
        if (++stalled > T / 2) {
          end = POINT{v.right ? stallEnd - 1 : stallStart, row - v.dy * stalled};
          return true;
        }
      } else {
        stallStart = ps, stallEnd = pe;
        stalled = 1;
      }
    }
    end = POINT{v.right ? e - 1 : s, row};
    ps = s, pe = e;
  }
  return true;
}

bool CLocLongMarks::ExtrapolateArcEnd(EArcTracer tracer, int x, int y, POINT& end, int startX) {
  const TTracerVariant& v = VariantOf(tracer);
  int colour = kWhiteRun;
  const auto [s, e] = RowRun(x, y, colour);
  if (colour != kBlackRun) return false;
  const int mx = (s + e) / 2;
  const int outward = v.right ? 1 : -1;
  // From the run's outer edge inwards to the first column where the ink
  // reaches back towards the apex: a point further down the stroke.
  int column = v.right ? e - 1 : s;
  int y2 = y;
  for (;; column -= outward) {
    if (v.right ? column < mx : column > mx) return false;
    const auto [cs, ce] = ColumnRun(column, y);
    const int apexSide = v.dy < 0 ? ce - 1 : cs;
    if (ce > cs && apexSide != y) {
      y2 = apexSide;
      break;
    }
  }
  const auto [s2, e2] = RowRun(column, y2, colour);
  int x2 = (s2 + e2) / 2;
  if (startX >= 0 && (v.right ? startX < x2 : startX > x2) && IsBlack(startX, y2)) x2 = startX;
  CArcheInfo model(m_image, m_page);
  model.secondLine = TArcLine{x2, y2, mx, y, 0};
  POINT reached{mx, y};
  bool any = false;
  for (int c = mx + outward; c >= 0 && c < PageWidth(); c += outward) {
    const int ly = model.GetSecondLineY(c);
    if (!IsBlack(c, ly)) break;
    reached = POINT{c, ly};
    any = true;
  }
  if (!any || std::abs(reached.y - y) < 2 || std::abs(reached.x - mx) < 2) return false;
  const auto [rs, re] = RowRun(reached.x, reached.y, colour);
  const bool narrow = re - rs < W();
  if (v.outer) {
    end = reached;
    // The trace taken up again ends at the next blob: one straight stretch
    // an end.
    if (narrow) {
      m_extrapolating = true;
      TraceArcEnd(tracer, reached.x, reached.y, end, false);
      m_extrapolating = false;
    }
  } else if (narrow) {
    end = reached;
  }
  return true;
}
