// A candidate's lines followed from the page centre to their true ends, and
// the candidate reduced to the five lines of its stave.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/page/PageState.h"
#include "recognition/staves/StaveCandidate.h"
#include "recognition/staves/StaveDetection.h"

namespace {

constexpr int kFollowStarts = 0;
constexpr int kFollowLeftSide = 0;

}  // namespace

// Keeps the two outermost groups of line ends, with cluster 0 the outer one. A group's x is that
// of the line that opened it and does not shift as others join. With unit 4 the tolerance is 3, so
// starts at 100, 102 and 90 leave cluster 0 at 90 with one line and cluster 1 at 100 with two.
void CStaveDetection::ClusterLineEnds(TStaveCandidate& candidate, int side) const {
  const int t = (m_page.unit + 1) / 2 + 1;
  const bool starts = side == kFollowStarts;
  TEndCluster* clusters = starts ? candidate.starts : candidate.ends;
  // An empty cluster sits far inwards, so a real end more than the tolerance further out takes its
  // place.
  const int16_t empty = starts ? 32767 : 0;
  clusters[0] = {empty, 0, 0};
  clusters[1] = {empty, 0, 0};
  // Outwards is to the left for starts and to the right for ends.
  const int out = starts ? -1 : 1;
  for (int slot = candidate.firstSlot; slot < candidate.endSlot; ++slot) {
    const TLineTrace& line = candidate.lines[slot];
    const int o = starts ? line.FirstX() : line.LastX();
    const auto s = static_cast<int16_t>(slot);
    if (std::abs(o - clusters[0].x) <= t) {
      ++clusters[0].lines;
      // For starts the slot moves on to the last line that joined; for ends it stays that of the
      // line that opened the group.
      if (starts) clusters[0].slot = s;
    } else if (std::abs(o - clusters[1].x) <= t) {
      ++clusters[1].lines;
      if (starts) clusters[1].slot = s;
    } else if ((o - clusters[0].x) * out > t) {
      // The old outer group becomes the inner one, and what cluster 1 held is dropped, however
      // many lines it had.
      clusters[1] = clusters[0];
      clusters[0] = {static_cast<int16_t>(o), 1, s};
    } else if ((o - clusters[1].x) * out > t) {
      clusters[1] = {static_cast<int16_t>(o), 1, s};
    }
  }
}

// Gives up outer lines only, the shorter of top and bottom first, so the lines kept stay in
// consecutive slots. Fewer than five lines pass unchanged. With pad the candidate is grown again
// to as many as seven, so callers must use the returned count and not assume five.
int CStaveDetection::NormaliseStaveLines(TStaveCandidate& candidate, bool pad) const {
  while (candidate.LineCount() > 5) {
    const int top = candidate.lines[candidate.firstSlot].Length();
    const int bottom = candidate.lines[candidate.endSlot - 1].Length();
    if (top < bottom) {
      ++candidate.firstSlot;
    } else if (bottom < top) {
      --candidate.endSlot;
    } else if (candidate.LineCount() > 7) {
      // On a tie among eight or more lines one goes from each side, which still leaves at least
      // six; with six or seven only the bottom line goes, so the loop cannot fall below five.
      ++candidate.firstSlot;
      --candidate.endSlot;
    } else {
      --candidate.endSlot;
    }
  }
  if (!pad) return candidate.LineCount();

  const int v = candidate.spacing;
  const int unit = m_page.unit;
  const int width = m_page.bitmap.width;
  // A copy of the neighbour one spacing away: along its centre piece when the
  // neighbour bends or was seeded off the centre, else a short stub at the
  // page centre.
  auto addLine = [&](const TLineTrace& neighbour, TLineTrace& line, int shift) {
    int ys[4];
    for (int k = 0; k < 4; ++k) ys[k] = neighbour.Y(kTraceFirstWord + 2 * k) + shift;
    const auto [low, high] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
    line = TLineTrace{};
    line.First() = kTraceFirstWord;
    line.End() = kTraceEndWord;
    line.Slope() = neighbour.words[3];
    if (high - low > unit || LineBandOrigin(neighbour, width, m_page.sixth) != width / 2) {
      const int x1 = neighbour.X(kTraceCentreStart);
      const int x2 = neighbour.X(kTraceCentreEnd);
      // The outer two points take the heights of the inner two, so the copy runs level beyond the
      // centre piece instead of carrying the bend on.
      line.SetPoint(18, x1 - unit, ys[1]);
      line.SetPoint(20, x1, ys[1]);
      line.SetPoint(22, x2, ys[2]);
      line.SetPoint(24, x2 + unit, ys[2]);
    } else {
      const int xs[] = {width / 2 - 2 * v, width / 2 - v, width / 2 + v, width / 2 + 2 * v};
      for (int k = 0; k < 4; ++k) line.SetPoint(kTraceFirstWord + 2 * k, xs[k], ys[k]);
    }
  };
  bool added = true;
  // Top and bottom take turns, so five lines gain one on each side. If the top is stopped by the
  // page edge or the slot limit, the bottom may gain both. A round that adds nothing ends the
  // loop.
  while (candidate.LineCount() < 7 && added) {
    added = false;
    const TLineTrace& top = candidate.lines[candidate.firstSlot];
    if (candidate.firstSlot > 1 && top.CentreY() - v > unit) {
      addLine(top, candidate.lines[candidate.firstSlot - 1], -v);
      --candidate.firstSlot;
      added = true;
    }
    if (candidate.LineCount() >= 7) break;
    const TLineTrace& bottom = candidate.lines[candidate.endSlot - 1];
    if (candidate.endSlot < 12 && bottom.CentreY() + v < m_page.bitmap.height - unit) {
      addLine(bottom, candidate.lines[candidate.endSlot], v);
      ++candidate.endSlot;
      added = true;
    }
  }
  return candidate.LineCount();
}

// Moves each line's end outwards in at most nine steps, each judged by FollowLineStep against the
// segment next to the end. Points are x, y word pairs from First up to but not including End, so a
// trace grows to the left by lowering First and to the right by raising End.
void CStaveDetection::FollowLineEnds(TStaveCandidate& candidate, int side) const {
  const bool left = side == kFollowLeftSide;
  for (int slot = candidate.firstSlot; slot < candidate.endSlot; ++slot) {
    TLineTrace& line = candidate.lines[slot];
    // Two points are needed, as the direction at the end comes from the end point and its
    // neighbour.
    if (line.PointWords() < 4) continue;
    // At 300 dpi a left end within 900 / 128 = 7 columns of the page edge is not followed.
    if (left && line.FirstX() <= 3 * m_page.dpi / 128) continue;
    for (int step = 0; step < 9; ++step) {
      TLineEnd end;
      if (left) {
        end = {line.FirstX(), line.FirstY(), line.X(line.First() + 2), line.Y(line.First() + 2)};
      } else {
        end = {line.LastX(), line.LastY(), line.X(line.End() - 4), line.Y(line.End() - 4)};
      }
      const int oldX = end.x;
      if (!FollowLineStep(end, side, 1)) break;
      if (!left) {
        // A new point is spent only on a step of at least one unit and while the trace has room;
        // otherwise the last point itself moves out.
        if (end.x - oldX >= m_page.unit && line.End() < kTraceWords) {
          line.SetPoint(line.End(), end.x, end.y);
          line.End() += 2;
        } else {
          line.SetPoint(line.End() - 2, end.x, end.y);
        }
        continue;
      }
      const int x1 = line.FirstX();
      const int y1 = line.FirstY();
      const int x2 = line.X(line.First() + 2);
      const int y2 = line.Y(line.First() + 2);
      // The room test must hold whatever the step looks like, since the other branch lowers First
      // by two.
      bool replace = (x1 - end.x <= m_page.sixth && end.y > y1 - m_page.unit) || line.First() < kTraceLowestWord + 1;
      if (!replace) {
        const float s1 = x2 != x1 ? static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1) : 0.0f;
        const float s2 = x2 != end.x ? static_cast<float>(y1 - end.y) / static_cast<float>(x2 - end.x) : 0.0f;
        // A point is added only where the first segment's slope exceeds its change: 0.10 against
        // 0.04 differs by 0.06 and adds one. A level segment has slope 0, so its point is moved
        // instead.
        replace = !(std::fabs(s1) > std::fabs(s1 - s2));
      }
      if (replace) {
        line.SetPoint(line.First(), end.x, end.y);
      } else {
        line.First() -= 2;
        line.SetPoint(line.First(), end.x, end.y);
      }
    }
  }
}

// Searches the rows upwards and downwards from the end in two passes, each on its own copy, then
// chooses between them by slope and reach. The caller's end changes only when the result is true.
bool CStaveDetection::FollowLineStep(TLineEnd& end, int side, int kind) const {
  const bool left = side == kFollowLeftSide;
  const int out = left ? -1 : 1;
  // At 300 dpi this gives 9 - 2 = 7 rows for each pass and a reach of 4 columns.
  const int rowsBudget = m_page.dpi / 32 - m_page.dpi / 128;
  const int reach = m_page.dpi / 64;
  const int sixth = m_page.sixth;
  const int height = m_page.bitmap.height;
  TLineEnd passes[2] = {end, end};
  bool moved[2] = {false, false};
  for (int p = 0; p < 2; ++p) {
    TLineEnd& e = passes[p];
    const int dir = p == 0 ? -1 : 1;
    int row = end.y;
    for (int r = 0; r < rowsBudget && row >= 0 && row < height;) {
      const uint16_t* record = m_page.rleImage.FindRowRecord(row);
      auto beyond = [&](int far) { return (far - e.x) * out > reach; };
      int runEnd = 0;
      int length = MeasureRunAt(record, e.x - 2 * out, runEnd);
      // runEnd is the right end of the run, so the left end is found by taking off the length.
      int far = left ? runEnd - length : runEnd;
      bool step = length > reach && beyond(far);
      // With a sixth of 48 the probes lie 6, 24 and 48 columns out; the first two ask for a run
      // longer than 24, the last for one longer than 48.
      const int bridges[] = {sixth / 8, sixth / 2, sixth};
      for (int k = 0; k < 3 && !step; ++k) {
        length = MeasureBridgedRun(record, e.x + out * bridges[k], runEnd);
        far = left ? runEnd - length : runEnd;
        step = length > (k == 2 ? sixth : sixth / 2) && beyond(far);
      }
      if (step) {
        e.x = far;
        e.y = row;
        moved[p] = true;
        // The same row is tried again from the new end without using up the budget. This comes to
        // a stop because each success moves the end out by more than the reach.
        continue;
      }
      row += dir;
      ++r;
    }
  }
  if (!moved[0] && !moved[1]) return false;

  const int endSlope = SlopeOf(end.x - end.neighbourX, end.y - end.neighbourY);
  bool acceptable[2];
  for (int p = 0; p < 2; ++p) {
    const int dx = passes[p].x - end.x;
    // A step of one unit or less gets 4095 in place of a slope, so it passes only if the line's
    // own slope lies within the tolerance of that value.
    const int stepSlope = std::abs(dx) <= m_page.unit ? 4095 : SlopeOf(dx, passes[p].y - end.y);
    const int longStep = kind == 1 ? 2 * sixth : sixth;
    const int tolerance = std::abs(dx) > longStep ? 63 : 15;
    acceptable[p] = moved[p] && std::abs(stepSlope - endSlope) < tolerance;
  }
  auto further = [&](int p, int q) { return (passes[p].x - passes[q].x) * out > 0; };
  int taken = -1;
  if (acceptable[0] && acceptable[1]) {
    // When both reach equally far, the downward pass is taken.
    taken = further(0, 1) ? 0 : 1;
  } else if (acceptable[0] || acceptable[1]) {
    const int p = acceptable[0] ? 0 : 1;
    // A lone acceptable pass must also get strictly further than the rejected one, or the line
    // stops here. A pass that found nothing still stands at the old end.
    if (further(p, 1 - p)) taken = p;
  }
  if (taken < 0) return false;
  end.x = passes[taken].x;
  end.y = passes[taken].y;
  return true;
}
