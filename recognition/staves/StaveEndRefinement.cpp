// Where a candidate stave as a whole begins and ends: the lines located in a
// row profile of a window around the clustered line ends.

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/staves/StaveCandidate.h"
#include "recognition/staves/StaveDetection.h"

namespace {

constexpr int kRefineLeftSide = 0;

struct TLocatedLine {
  int slot = 0;
  int row = 0;
  int strength = 0;
  bool found = false;
  bool dropped = false;
};

int EndY(const TLineTrace& line, bool left) { return left ? line.FirstY() : line.LastY(); }
int EndX(const TLineTrace& line, bool left) { return left ? line.FirstX() : line.LastX(); }

// The window around the cluster's end in which the lines are looked for:
// four spacings each way (shifted two spacings inwards for the profile
// method), from two spacings above the top line to the bottom.
TRleRect EndWindow(const TStaveCandidate& candidate, const TEndCluster& cluster, int method, bool left, int width) {
  const int v = candidate.spacing;
  const int c = cluster.x;
  int x0 = c - 4 * v;
  int x1 = c + 4 * v;
  if (method == 0) {
    x0 += left ? 2 * v : -2 * v;
    x1 += left ? 2 * v : -2 * v;
  }
  const int y = EndY(candidate.lines[cluster.slot], left);
  TRleRect window;
  window.Set(std::max(0, x0), y - v * (cluster.slot - candidate.firstSlot + 2), std::min(width, x1),
             y + v * (candidate.endSlot - cluster.slot));
  return window;
}

// The lines in the window's row profile, from the cluster's line outwards,
// each looked for one spacing from the last.
std::vector<TLocatedLine> LocateEndLines(const CStaveDetection& detection, const TStaveCandidate& candidate,
                                         const TEndCluster& cluster, const TRleRect& window, bool left) {
  const int v = candidate.spacing;
  const int rows = window.bottom - window.top;
  std::vector<uint16_t> profile(static_cast<size_t>(rows), 0);
  int min = 0, max = 0, mean = 0;
  detection.Page().rleImage.GetRowProfile(window, min, max, mean, profile.data());
  const int floor = mean - min / 4;

  std::vector<TLocatedLine> located;
  const TLineTrace& clusterLine = candidate.lines[cluster.slot];
  auto locate = [&](int slot, int expected) {
    TLocatedLine found{slot, expected, 0, false, false};
    int start = expected - window.top - v / 2;
    int strength = 0;
    // A stretch that begins more than half a spacing from the line's place
    // is other ink the line's rows run into (a slur over a stave whose line
    // there vanished), not the line.
    if (detection.FindProfileStretch(start, strength, v, max, floor, profile) > 0 &&
        std::abs(window.top + start - expected) <= (v + 1) / 2) {
      found = {slot, window.top + start, strength, true, false};
    }
    located.push_back(found);
    return found.row;
  };
  const int clusterRow = locate(cluster.slot, EndY(clusterLine, left));
  for (int slot = cluster.slot - 1, row = clusterRow - v; slot >= candidate.firstSlot && row >= window.top;
       --slot, row -= v) {
    row = locate(slot, row);
  }
  for (int slot = cluster.slot + 1, row = clusterRow + v; slot < candidate.endSlot && row < window.bottom;
       ++slot, row += v) {
    row = locate(slot, row);
  }
  return located;
}

// The count, summed strength and weakest strength of the lines found.
struct TLineStrengths {
  int found = 0;
  int sum = 0;
  int weakest = 32767;
};

TLineStrengths SumStrengths(const std::vector<TLocatedLine>& located) {
  TLineStrengths strengths;
  for (const TLocatedLine& l : located) {
    if (!l.found) continue;
    ++strengths.found;
    strengths.sum += l.strength;
    strengths.weakest = std::min(strengths.weakest, l.strength);
  }
  return strengths;
}

// The stave's start is not in the window: the lines' first points move
// inwards so that the next pass looks further in.
void MoveLineStartsInwards(TStaveCandidate& candidate, const TLineTrace& clusterLine,
                           const std::vector<TLocatedLine>& located) {
  const int v = candidate.spacing;
  const int first = clusterLine.X(clusterLine.First() + 2) - clusterLine.FirstX();
  if (first <= 16 * v) return;
  for (const TLocatedLine& l : located) {
    TLineTrace& line = candidate.lines[l.slot];
    if (line.PointWords() <= 4) continue;
    if (first > 17 * v) {
      const int dx = line.X(line.First() + 2) - line.FirstX();
      const int dy = line.Y(line.First() + 2) - line.FirstY();
      const int shift = dx != 0 ? 16 * v * dy / dx : 0;
      line.SetPoint(line.First(), line.FirstX() + 16 * v, line.FirstY() + shift);
    } else {
      line.First() += 2;
    }
  }
}

// Lines of a neighbouring stave or ledger lines at the window's edges: of
// more than five lines found, the weaker of the outermost pair is dropped
// while the pair differs by a unit or more.
void DropEdgeLines(std::vector<TLocatedLine>& located, int unit) {
  std::vector<TLocatedLine*> order;
  for (TLocatedLine& l : located) {
    if (l.found) order.push_back(&l);
  }
  std::sort(order.begin(), order.end(), [](const TLocatedLine* a, const TLocatedLine* b) { return a->row < b->row; });
  size_t lo = 0;
  size_t hi = order.size() - 1;
  while (hi - lo + 1 > 5 && std::abs(order[lo]->strength - order[hi]->strength) >= unit) {
    if (order[lo]->strength < order[hi]->strength) {
      order[lo++]->dropped = true;
    } else {
      order[hi--]->dropped = true;
    }
  }
}

// Every line found and kept ends at endX on the row it was found on.
void MoveLineEnds(TStaveCandidate& candidate, const std::vector<TLocatedLine>& located, int endX, bool left) {
  const int v = candidate.spacing;
  for (const TLocatedLine& l : located) {
    if (!l.found || l.dropped) continue;
    TLineTrace& line = candidate.lines[l.slot];
    // A line put where one vanished has no end of its own: a row "found"
    // for it is another symbol's stroke crossing it, a clef's most often.
    if (line.Seed() == kVanishedLineSeed) continue;
    if (std::abs(EndY(line, left) - l.row) > (v - 1) / 2) {
      if (left) line.First() = kTraceFirstWord;
      else line.End() = kTraceEndWord;
    }
    line.SetPoint(left ? line.First() : line.End() - 2, endX, l.row);
  }
}

}  // namespace

int CStaveDetection::SkipProfileGap(int position, int count, int side, const uint16_t* profile, int threshold) {
  if (side == kRefineLeftSide) {
    for (int i = count - 1 - position; i >= 0; --i) {
      if (i < count && profile[i] < threshold) return i;
    }
  } else {
    for (int i = std::max(position, 0); i < count; ++i) {
      if (profile[i] < threshold) return i;
    }
  }
  return -1;
}

int CStaveDetection::FindProfileStretch(int& startRow, int& maximum, int spacing, int level, int floor,
                                        std::span<const uint16_t> profile) const {
  const int n = static_cast<int>(profile.size());
  const int v = spacing;
  int threshold = m_page.unit == 1 ? level - 4 : level - 2 * m_page.unit;
  const int centre = startRow + (v + 1) / 2;
  const int reach = std::max((v + 1) / 2, 1);
  while (8 * v >= threshold && floor + v / 2 < threshold) {
    for (int k = 0; k <= 2 * reach; ++k) {
      const int row = centre + (k % 2 ? (k + 1) / 2 : -(k / 2));
      if (row < 0 || row >= n || profile[row] <= threshold) continue;
      int first = row;
      while (first > 0 && profile[first - 1] > threshold) --first;
      int last = row;
      while (last + 1 < n && profile[last + 1] > threshold) ++last;
      startRow = first;
      maximum = *std::max_element(profile.begin() + first, profile.begin() + last + 1);
      return last - first + 1;
    }
    if (v / 2 <= 0) break;
    threshold -= v / 2;
  }
  startRow = 0;
  return 0;
}

bool CStaveDetection::ImproveStaveEnd(TStaveCandidate& candidate, int& newEnd, TRleRect& window, int side) {
  const bool left = side == kRefineLeftSide;
  TEndCluster* clusters = left ? candidate.starts : candidate.ends;
  const int v = candidate.spacing;
  const TLineTrace& line = candidate.lines[clusters[0].slot];
  const int y = EndY(line, left);
  TRleRect rows;
  rows.Set(window.left, y - v * (clusters[0].slot - candidate.firstSlot) - v / 4, window.right,
           y + v / 4 + v * (candidate.endSlot - 1 - clusters[0].slot));
  m_page.rleImage.ClipRleRectToPage(rows);
  if (rows.IsEmpty()) return false;
  const int count = rows.right - rows.left;
  m_endProfile.assign(static_cast<size_t>(std::max(count, 1)), 0);
  int min = 0, max = 0, mean = 0;
  m_page.rleImage.GetColumnProfile(rows, min, max, mean, m_endProfile.data());
  if (min >= m_page.unit) return false;
  // A nearly white column across the stave ends its lines.
  const int c = clusters[0].x;
  const int position = left ? count - 1 - (c + v - rows.left) : c - v - rows.left;
  const int index = SkipProfileGap(position, count, side, m_endProfile.data(), std::max<int>(m_page.unit, 2));
  if (index < 0) return false;
  newEnd = rows.left + index;
  const int oldEnd = c;
  if ((left ? clusters[0].x < newEnd : clusters[0].x > newEnd) && clusters[1].lines > 0) clusters[0] = clusters[1];
  clusters[0].x = static_cast<int16_t>(newEnd);
  TLineTrace& moved = candidate.lines[clusters[0].slot];
  if (left) {
    moved.words[moved.First()] = static_cast<int16_t>(newEnd);
    const int start = std::max(0, newEnd - 2 * v);
    window.Set(start, window.top, std::min<int>(m_page.bitmap.width, std::max(oldEnd - 2 * v, start + 8 * v)),
               window.bottom);
  } else {
    moved.words[moved.End() - 2] = static_cast<int16_t>(newEnd);
    const int end = std::min<int>(m_page.bitmap.width, newEnd + 2 * v);
    window.Set(std::max(0, std::min(oldEnd + 2 * v, end - 8 * v)), window.top, end, window.bottom);
  }
  return true;
}

bool CStaveDetection::RefineStaveEnd(TStaveCandidate& candidate, int method, int side) {
  const bool left = side == kRefineLeftSide;
  const int v = candidate.spacing;
  const int unit = m_page.unit;
  const int width = m_page.bitmap.width;
  if (v <= 0 || candidate.LineCount() <= 0) return false;
  TEndCluster& cluster = (left ? candidate.starts : candidate.ends)[0];
  if (cluster.lines == 0 || cluster.slot < candidate.firstSlot || cluster.slot >= candidate.endSlot) return false;
  TRleRect window = EndWindow(candidate, cluster, method, left, width);
  bool improved = false;
  int currentEnd = EndX(candidate.lines[cluster.slot], left);
  if (method == 1) {
    int newEnd = currentEnd;
    improved = ImproveStaveEnd(candidate, newEnd, window, side);
    if (improved) currentEnd = newEnd;
    window.Set(window.left, window.top - v / 2, window.right, window.bottom + v / 2);
  }
  m_page.rleImage.ClipRleRectToPage(window);
  if (window.IsEmpty()) return false;
  const int x0 = window.left;
  const int x1 = window.right;
  std::vector<TLocatedLine> located = LocateEndLines(*this, candidate, cluster, window, left);
  const TLineStrengths strengths = SumStrengths(located);

  int estimate = left ? x1 - strengths.weakest : x0 + strengths.weakest;
  if (method == 1) {
    std::vector<uint16_t> columns(static_cast<size_t>(x1 - x0), 0);
    int cmin = 0, cmax = 0, cmean = 0;
    m_page.rleImage.GetColumnProfile(window, cmin, cmax, cmean, columns.data());
    if (cmin > unit + unit / 2) estimate = left ? x0 : x1;
  }
  bool unsettled = false;
  int endX = currentEnd;
  if (std::abs(currentEnd - estimate) > unit) {
    unsettled = true;
    if (left ? estimate < currentEnd : estimate > currentEnd) endX = estimate;
  }

  const int lines = candidate.LineCount();
  // A line put where one vanished is not looked for at the start.
  int vanished = 0;
  for (int slot = candidate.firstSlot; slot < candidate.endSlot; ++slot) {
    vanished += candidate.lines[slot].Seed() == kVanishedLineSeed;
  }
  if (method == 1 && left && std::min(strengths.found + vanished, lines) <= 4) {
    MoveLineStartsInwards(candidate, candidate.lines[cluster.slot], located);
    return false;
  }
  if (method == 0 && strengths.found > 5) DropEdgeLines(located, unit);
  const int s = lines > 0 ? strengths.sum / lines : 0;
  bool final = s < (std::min(8 * v, x1 - x0) + 1) / 2;
  if (method == 0) final = final || (left ? x0 <= unit : x1 + unit >= width);
  final = final || (left ? strengths.found < lines - 2 : strengths.found < lines);
  if (!final) MoveLineEnds(candidate, located, endX, left);
  if (unsettled) return false;
  return (method == 1 && improved) || final;
}

