// Crescendo and decrescendo hairpins from the long runs of the band scan:
// the leg a run belongs to is followed down to the point, the other leg is
// followed away from the point, and the wedge must open, have legs of like
// length, a white inside and a place between the staves.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/RleImage.h"
#include "recognition/symbols/LocPage.h"

namespace {

double HairpinLegLength(const TArcLine& line) { return std::hypot(line.x0 - line.x1, line.y0 - line.y1); }

// The tolerance is a head width unless 0.4 of the shorter leg is larger.
bool LegsAlike(const CArcheInfo& hairpin, int W) {
  const double l1 = hairpin.firstLine.length, l2 = hairpin.secondLine.length;
  // With W 20, legs of 100 and 130 pass, as 30 is within 40; 100 and 145 do not.
  return std::abs(l1 - l2) <= std::max(static_cast<double>(W), 0.4 * std::min(l1, l2));
}

}  // namespace

// Follows one edge of a slanting stroke down, row by row: the left ends of its runs if
// alongStarts, else the right ends. p goes in as the edge pixel and comes out at the lowest row
// reached; watch is the other end of the starting run. The result is true if at least one row was
// gained before the stroke ended, false if it stalled. p may have moved even then, so callers drop
// it on false.
bool CLocLongMarks::FollowLegDown(POINT& p, int watch, bool alongStarts, double stallLimit) const {
  const int b = static_cast<int>(0.2 * W());
  int previousStart = alongStarts ? p.x : watch;
  // Run ends are exclusive but p.x is a pixel of the run, hence the + 1.
  int previousEnd = alongStarts ? watch : p.x + 1;
  int stallRows = 0;
  int keptStart = 0, keptEnd = 0;
  bool moved = false;
  for (int y = p.y + 1; y < PageHeight(); ++y) {
    int colour = kWhiteRun;
    auto [start, end] = RowRun(p.x, y, colour);
    if (colour != kBlackRun) {
      // The white stretch beyond the edge being followed.
      const int white = alongStarts ? end - p.x : p.x + 1 - start;
      const int next = alongStarts ? end : start - 1;
      // The edge may step back by fewer than b columns: with W 20, b is 4, so 3 white columns are
      // crossed and 4 end the leg.
      if (white >= b || next < 0 || next >= PageWidth()) return moved;
      std::tie(start, end) = RowRun(next, y, colour);
      if (colour != kBlackRun) return moved;
    } else {
      // A gap of less than b on the outer side is crossed.
      const int beyond = alongStarts ? start - 1 : end;
      int gapColour = kBlackRun;
      const auto gap = RowRun(beyond, y, gapColour);
      const int after = alongStarts ? gap.first - 1 : gap.second;
      if (gapColour == kWhiteRun && gap.second - gap.first < b && after >= 0 && after < PageWidth()) {
        int otherColour = kWhiteRun;
        const auto other = RowRun(after, y, otherColour);
        // The run is lengthened over the gap, so the edge jumps to the outer end of the next
        // piece.
        if (otherColour == kBlackRun) (alongStarts ? start : end) = alongStarts ? other.first : other.second;
      }
    }
    // A stroke that stops moving sideways is a vertical one, not a leg.
    if (std::abs(start - previousStart) < b || std::abs(end - previousEnd) < b) {
      // Rows are compared with the first row of the stall, not the previous one, so a slow drift
      // adds up and starts a new count once it reaches b.
      if (stallRows > 0 && std::abs(start - keptStart) < b && std::abs(end - keptEnd) < b) {
        ++stallRows;
        // A run narrower than 2 b fails on its second row in the same place; a wider one may stay
        // until stallLimit.
        if (stallRows > stallLimit || end - start < 2 * b) return false;
      } else {
        stallRows = 1, keptStart = start, keptEnd = end;
      }
    } else {
      stallRows = 0;
    }
    p = POINT{alongStarts ? start : end - 1, y};
    previousStart = start, previousEnd = end;
    moved = true;
  }
  return moved;
}

// p.x is the first pixel of the run and watchEnd its exclusive end; the leg falls to the left.
bool CLocLongMarks::FollowStartsDown(POINT& p, int watchEnd) const { return FollowLegDown(p, watchEnd, true, 0.6 * T()); }

bool CLocLongMarks::FollowEndsDown(POINT& p, int watchStart) const {
  return FollowLegDown(p, watchStart, false, T() / 2);
}

// Tries the rows of ink in the point's column as starts of the other leg and keeps the one that
// leads farthest sideways, the upper one on a tie. Both legs are followed downward, the first
// towards the point and this one away from it. If the column's ink begins more than 0.8 T above
// the point, no row is tried.
bool CLocLongMarks::FindSecondLeg(POINT point, bool rightward, POINT& apex, POINT& farEnd) const {
  const auto [vs, ve] = ColumnRun(point.x, point.y);
  bool found = false;
  int reach = -1;
  for (int k = vs; k < ve && std::abs(point.y - k) <= 0.8 * T(); ++k) {
    int colour = kWhiteRun;
    const auto [start, end] = RowRun(point.x, k, colour);
    if (colour != kBlackRun) continue;
    POINT p{rightward ? end - 1 : start, k};
    const bool followed = rightward ? FollowEndsDown(p, start) : FollowStartsDown(p, end);
    const int distance = rightward ? p.x - point.x : point.x - p.x;
    if (followed && distance > reach) reach = distance, apex = POINT{point.x, k}, farEnd = p, found = true;
  }
  return found;
}

// For a wedge whose legs don't touch at the point: the other leg is picked up two rows lower. The
// run there, white or black, must end within W of the point on the side of the opening. The apex
// is then the near end of the black run, not the point's own column.
bool CLocLongMarks::FindSecondLegBelow(POINT point, bool rightward, POINT& apex, POINT& farEnd) const {
  const int row = point.y + 2;
  int colour = kWhiteRun;
  auto [start, end] = RowRun(point.x, row, colour);
  if (rightward ? end - point.x > W() : point.x - start > W()) return false;
  if (colour != kBlackRun) {
    const int next = rightward ? end : start - 1;
    std::tie(start, end) = RowRun(next, row, colour);
    if (colour != kBlackRun) return false;
  }
  POINT p{rightward ? end - 1 : start, row};
  if (!(rightward ? FollowEndsDown(p, start) : FollowStartsDown(p, end))) return false;
  apex = POINT{rightward ? start : end - 1, row};
  farEnd = p;
  return true;
}

// The run is taken as the upper right part of the wedge: its left end is followed down to the
// point, and from there the lower leg is followed down to the right. Only a run whose middle lies
// outside the stave is tried.
bool CLocLongMarks::TryCrescendo(const RECT& run) {
  const int y = run.top, xm = (run.left + run.right) / 2;
  if (!(TopY(xm) >= y || y >= BottomY(xm))) return false;
  const int W = this->W();
  POINT tip{run.left, y};
  if (!FollowStartsDown(tip, run.right)) return false;
  if (tip.y - y <= 0 || run.right - tip.x < 2 * W) return false;
  POINT apex{}, farEnd{};
  if (!FindSecondLeg(tip, true, apex, farEnd)) {
    const int ve = ColumnRun(tip.x, tip.y).second;
    // The leg below is sought only if the ink ends at the tip's row, so the row beneath is white,
    // and only for a wedge more than 3 W wide instead of 2 W.
    if (ve - tip.y >= 2 || 3 * W >= run.right - tip.x) return false;
    if (!FindSecondLegBelow(tip, true, apex, farEnd)) return false;
  }
  CArcheInfo hairpin(m_image, m_page);
  hairpin.kind = kArcCrescendo;
  hairpin.firstLine = TArcLine{tip.x, tip.y, run.right, y, 0};
  hairpin.secondLine = TArcLine{apex.x, apex.y, farEnd.x, farEnd.y, 0};
  hairpin.firstLine.length = HairpinLegLength(hairpin.firstLine);
  hairpin.secondLine.length = HairpinLegLength(hairpin.secondLine);
  // The opening is measured where the shorter leg ends, the last column both legs reach. There
  // they must be at least 0.6 R apart.
  const int L = std::min(static_cast<int>(run.right), static_cast<int>(farEnd.x));
  const int y1 = hairpin.GetFirstLineY(L), y2 = hairpin.GetSecondLineY(L);
  if (L - tip.x < 2 * W || y2 - y1 < 0.6 * R()) return false;
  hairpin.base = RECT{tip.x, y1, L, y2};
  // HairpinPlacement returns true when there is no place for the wedge; on false it has also set
  // the stave.
  if (HairpinPlacement(hairpin) || !LegsAlike(hairpin, W) || !IsOpenInterior(hairpin)) return false;
  // Rows of the upper leg above the lower leg's end give the same wedge
  // again; two equal ones would cancel each other at the hand-over.
  if (!IsKnownHairpin(hairpin)) AddArc(hairpin);
  // Also true for a wedge already known, as the run is accounted for either way.
  return true;
}

// Mirror image of TryCrescendo: the run's right end is followed down to the point and the lower
// leg goes down to the left.
bool CLocLongMarks::TryDecrescendo(const RECT& run) {
  const int y = run.top, xm = (run.left + run.right) / 2;
  if (!(TopY(xm) >= y || y >= BottomY(xm))) return false;
  const int W = this->W();
  POINT tip{run.right - 1, y};
  if (!FollowEndsDown(tip, run.left)) return false;
  if (tip.y - y <= 0 || tip.x - run.left < 2 * W) return false;
  POINT apex{}, farEnd{};
  if (!FindSecondLeg(tip, false, apex, farEnd)) {
    const int ve = ColumnRun(tip.x, tip.y).second;
    if (ve - tip.y >= 2 || 3 * W >= tip.x - run.left) return false;
    if (!FindSecondLegBelow(tip, false, apex, farEnd)) return false;
  }
  CArcheInfo hairpin(m_image, m_page);
  hairpin.kind = kArcDecrescendo;
  // Both lines are stored from left to right, so here the first is the lower leg and the second
  // the upper one, the reverse of a crescendo. IsOpenInterior swaps them back by kind.
  hairpin.firstLine = TArcLine{farEnd.x, farEnd.y, apex.x, apex.y, 0};
  hairpin.secondLine = TArcLine{run.left, y, tip.x, tip.y, 0};
  hairpin.firstLine.length = HairpinLegLength(hairpin.firstLine);
  hairpin.secondLine.length = HairpinLegLength(hairpin.secondLine);
  const int L = std::max(static_cast<int>(run.left), static_cast<int>(farEnd.x));
  const int upper = hairpin.GetSecondLineY(L), lower = hairpin.GetFirstLineY(L);
  if (lower - upper < 0.6 * R() || tip.x - L < 2 * W) return false;
  hairpin.base = RECT{L, upper, tip.x, lower};
  if (HairpinPlacement(hairpin) || !LegsAlike(hairpin, W) || !IsOpenInterior(hairpin)) return false;
  if (!IsKnownHairpin(hairpin)) AddArc(hairpin);
  return true;
}

bool CLocLongMarks::IsKnownHairpin(const CArcheInfo& hairpin) const {
  return std::any_of(m_arcs.begin(), m_arcs.end(), [&](const auto& arc) { return arc->IsSameCandidate(hairpin); });
}

// The wedge must lie wholly between two staves, at least 0.1 S clear of each, or outside the first
// or last one. It goes to the stave nearer to its centre.
bool CLocLongMarks::HairpinPlacement(CArcheInfo& hairpin) const {
  const RECT& base = hairpin.base;
  const int x = (base.left + base.right) / 2;
  const int d = static_cast<int>(0.1 * S());
  const int n = m_staveIndex;
  // Doubled so that no half is lost. With bounds 100 and 200, a wedge from 130 to 170 gives 300,
  // which is 100 from both 200 and 400: a tie.
  const int twiceCentre = base.top + base.bottom;
  if (base.bottom > BottomY(x)) {
    const int upper = BottomY(x) + d;
    if (base.top <= upper) return true;
    const bool last = n + 1 >= m_staveCount || !m_page->GetStave(n + 1);
    if (last) {
      hairpin.stave = n;
      return false;
    }
    const int lower = TopY(n + 1, x) - d;
    if (base.bottom >= lower) return true;
    // Exactly halfway goes to the lower stave.
    hairpin.stave = std::abs(twiceCentre - 2 * upper) >= std::abs(2 * lower - twiceCentre) ? n + 1 : n;
    return false;
  }
  const int lower = TopY(x) - d;
  // A wedge within the stave ends up here as well and is turned down.
  if (base.bottom >= lower) return true;
  if (n == 0 || !m_page->GetStave(n - 1)) {
    hairpin.stave = 0;
    return false;
  }
  const int upper = BottomY(n - 1, x) + d;
  if (base.top <= upper) return true;
  hairpin.stave = std::abs(twiceCentre - 2 * upper) < std::abs(2 * lower - twiceCentre) ? n - 1 : n;
  return false;
}

// Walks from the open end towards the point and probes midway between the legs. The probe should
// be white, and that white should end at the legs. More than W bad columns of one sort in
// succession, or too large a share of them overall, reject the wedge.
bool CLocLongMarks::IsOpenInterior(const CArcheInfo& hairpin) const {
  const bool crescendo = hairpin.kind == kArcCrescendo;
  const RECT& base = hairpin.base;
  const int width = base.right - base.left;
  const int W = this->W(), T = this->T();
  const int step = crescendo ? -1 : 1;
  const int from = crescendo ? base.right : base.left;
  const int to = crescendo ? base.left : base.right;
  const auto upperY = [&](int x) { return crescendo ? hairpin.GetFirstLineY(x) : hairpin.GetSecondLineY(x); };
  const auto lowerY = [&](int x) { return crescendo ? hairpin.GetSecondLineY(x) : hairpin.GetFirstLineY(x); };
  bool proper = false;
  int blackRun = 0, brokenRun = 0, bad = 0, walked = 0;
  int x = from;
  bool stopped = false;
  for (; x != to + step; x += step) {
    const int yu = upperY(x), yl = lowerY(x);
    const int probe = (yu + yl) / 2;
    // Near the point the legs' own ink fills the middle, so black there ends the walk instead of
    // counting as bad. This needs one good column first and a wedge wider than 3 W.
    const bool apexZone = proper && 3 * W < width && yl - yu <= 0.667 * T;
    ++walked;
    if (IsBlack(x, probe)) {
      if (apexZone) {
        stopped = true;
        break;
      }
      ++bad;
      if (++blackRun > W) return false;
      continue;
    }
    blackRun = 0;
    int start = probe, end = 0;
    if (x >= 0 && x < PageWidth() && probe >= 0 && probe < PageHeight()) m_image->GetColumnRun(x, start, end);
    // White that goes more than T / 2 past a leg's line means the leg is missing in this column.
    if (start < yu - T / 2 || end > yl + T / 2) {
      ++bad;
      if (++brokenRun > W) return false;
    } else {
      brokenRun = 0;
      proper = true;
    }
  }
  // Over 100 columns a crescendo may have 45 bad ones, a decrescendo 25.
  if (walked > 0 && bad > (crescendo ? 0.45 : 0.25) * walked) return false;
  // Beyond the stop the legs must meet soon.
  if (!stopped) return true;
  while (x != to && lowerY(x) > upperY(x)) x += step;
  const int leftOver = std::abs(to - x);
  // In a wedge 200 wide the legs must meet within 50 columns of the point for a crescendo, 70 for
  // a decrescendo.
  return leftOver <= (crescendo ? 0.25 : 0.35) * width;
}
