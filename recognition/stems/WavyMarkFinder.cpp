// The walk beyond a stem's end and the growing of the blobs it meets; the
// scoring of a blob's edges is in WavyMarkScore.cpp.

#include "recognition/stems/WavyMarkFinder.h"

#include <algorithm>

#include "recognition/page/PageBitmap.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

// The image, stave and page size are held by reference and must outlive the finder.
CWavyMarkFinder::CWavyMarkFinder(const CRleImage& image, const TStaveRecord& stave, const TPageBitmap& pageSize)
    : m_image(image), m_stave(stave), m_pageSize(pageSize) {}

int CWavyMarkFinder::Spacing() const { return m_stave.lineSpacing; }

// The sign of d picks the walks: -1 only up, 1 only down, 0 up and then down if the first found
// nothing.
bool CWavyMarkFinder::FindAtStem(const RECT& stem, int d, int keep) {
  m_status = kNothing;
  const int x = (stem.left + stem.right) / 2;
  bool found = false;
  if (d < 1) found = SearchAlongColumn(x, stem.top, -1);
  // The stem's last row: its bottom edge is exclusive.
  if (!found && d >= 0) found = SearchAlongColumn(x, stem.bottom - 1, 1);
  if (!keep) m_visited.clear();
  return found;
}

// The first search keeps its visited blobs so that the second, from the chord's edge, does not
// score them again. Each way out leaves the list empty for the next call.
bool CWavyMarkFinder::FindAtStemOrChord(const RECT& stem, const RECT& chord, int d) {
  if (FindAtStem(stem, 0, 1)) {
    m_visited.clear();
    return true;
  }
  const RECT extended = ExtendChordEdge(chord, d);
  if (extended == chord) {
    m_visited.clear();
    return false;
  }
  return FindAtStem(extended, d, 0);
}

// The black runs are not clipped to the chord, so the edge can land inside or outside the old one.
// With rows 100 to 140 and d = -1 the middle is 120; runs through it starting at 104 and 96 put
// the top at 96.
RECT CWavyMarkFinder::ExtendChordEdge(const RECT& chord, int d) const {
  RECT r = chord;
  const int m = (chord.top + chord.bottom) / 2;
  if (d < 0) {
    r.top = m;
  } else {
    r.bottom = m;
  }
  for (int x = std::max(chord.left, 0); x < std::min<int>(chord.right, m_pageSize.width); ++x) {
    int start = m, end = 0;
    if (m_image.GetColumnRun(x, start, end) != kBlackRun) continue;
    if (d < 0) {
      r.top = std::min<int>(r.top, start);
    } else {
      r.bottom = std::max<int>(r.bottom, end);
    }
  }
  return r;
}

// Ink touching the starting row counts as the run we stand in and is skipped with it. Going up
// from y = 50, a black run 45 to 50 moves the row to 44, and a white run 30 to 45 moves it to 29,
// the lowest row of the next black run. On failure y is unchanged.
bool CWavyMarkFinder::NextRunAlongColumn(int x, int& y, int a, int low, int high) const {
  const int height = m_pageSize.height;
  int at = y + a;
  if (at < 0 || at >= height) return false;
  // Past the black run we stand in, then past the white run after it.
  for (int pass = 0; pass < 2; ++pass) {
    int start = at, end = 0;
    const int kind = m_image.GetColumnRun(x, start, end);
    if ((pass == 0) != (kind == kBlackRun)) continue;
    at = a < 0 ? start - 1 : end;
    if (at < low || at > high || at < 0 || at >= height) return false;
  }
  y = at;
  return true;
}

bool CWavyMarkFinder::SearchAlongColumn(int x, int y0, int a) {
  m_status = kNothing;
  if (x < 0 || x >= m_pageSize.width) return false;
  const int reach = static_cast<int>(Spacing() * 2.7);
  int low = y0 - reach;
  int high = y0 + reach;
  // A stem that ends inside the staff has its ornament printed outside it:
  // the walk then reaches as far beyond the staff's outer line.
  int top = 0, bottom = 0;
  // With a spacing of 20 the reach is 54 rows. A stem top at 340 under a top line at 300 would
  // stop the upward walk at 286; this lowers the limit to 246.
  if (OuterLinesAt(x, top, bottom)) {
    if (a < 0 && y0 > top) low = std::min(low, top - reach);
    if (a > 0 && y0 < bottom) high = std::max(high, bottom + reach);
  }
  int y = y0;
  while (NextRunAlongColumn(x, y, a, low, high)) {
    if (GrowBlob(x, y)) {
      // Several runs of the column can grow into the same blob, which the equal rectangle shows;
      // it is scored only once.
      const bool seen = std::find(m_visited.begin(), m_visited.end(), m_rect) != m_visited.end();
      if (!seen) {
        m_visited.push_back(m_rect);
        // Must come before the scoring, since it rewrites the columns where a stroke would break
        // the shape of the edges.
        const bool stroke = FindMiddleStroke();
        if (ScoreShape() >= kAccept) {
          m_status = stroke ? kStroked : kPlain;
          m_foundUp = a < 0 ? 1 : 0;
          m_columns.clear();
          return true;
        }
      }
    }
    m_columns.clear();
  }
  return false;
}

// Follows one run a column to the left and then to the right, so branches of the ink are not
// collected. While it grows, the rectangle's right side is the last column itself; only a blob
// that is accepted gets the exclusive right side. A blob narrower than one spacing is refused.
bool CWavyMarkFinder::GrowBlob(int x, int y) {
  m_columns.clear();
  int start = y, end = 0;
  if (m_image.GetColumnRun(x, start, end) != kBlackRun) return false;
  m_columns.emplace_back(static_cast<int16_t>(start), static_cast<int16_t>(end));
  m_rect = RECT{x, start, x, end};
  if (!ExtendBlob(-1) || !ExtendBlob(1) || m_rect.right - m_rect.left + 1 < Spacing()) {
    m_columns.clear();
    return false;
  }
  m_rect.right += 1;
  return true;
}

// True means the ink ended on this side, at white, a staff line or the page's edge; false means
// the blob outgrew its limits, 50 columns by 42 rows at a spacing of 20, and must be dropped.
bool CWavyMarkFinder::ExtendBlob(int side) {
  const int S = Spacing();
  const int maxWidth = static_cast<int>(S * 2.5);
  const int maxHeight = static_cast<int>(S * 2.1);
  int x = side < 0 ? m_rect.left : m_rect.right;
  for (;;) {
    const int next = x + side;
    if (next < 0 || next >= m_pageSize.width) return true;
    const auto [c, b] = side < 0 ? m_columns.front() : m_columns.back();
    // The next column is probed at the middle of the last run. If that run is 100 to 110, the
    // probe is row 105; on a white gap from 98 to 107, row 97 above lies outside the run, but row
    // 107 below lies within it and is taken.
    int start = (b + c) / 2, end = 0;
    if (m_image.GetColumnRun(next, start, end) != kBlackRun) {
      // The white gap at the middle: the ink just above or below it, while
      // it stays within the last column's run.
      const int above = start - 1;
      const int below = end;
      if (above >= c && above < b) {
        start = above;
      } else if (below >= c && below < b) {
        start = below;
      } else {
        return true;
      }
      m_image.GetColumnRun(next, start, end);
    }
    // Stops the blob from running on along a staff line that it touches.
    if (IsStaffLineRun(next, start, end)) return true;
    const std::pair<int16_t, int16_t> run{static_cast<int16_t>(start), static_cast<int16_t>(end)};
    if (side < 0) {
      m_columns.insert(m_columns.begin(), run);
      m_rect.left = next;
    } else {
      m_columns.push_back(run);
      m_rect.right = next;
    }
    m_rect.top = std::min<int>(m_rect.top, start);
    m_rect.bottom = std::max<int>(m_rect.bottom, end);
    x = next;
    if (m_rect.right - m_rect.left + 1 > maxWidth || m_rect.bottom - m_rect.top > maxHeight) return false;
  }
}

bool CWavyMarkFinder::OuterLinesAt(int x, int& top, int& bottom) const {
  const int lines = m_stave.sampleCount > 0 ? m_stave.samples[0].count : 0;
  if (lines <= 0) return false;
  TStaffLines at;
  at.x = x;
  at.count = lines;
  if (!InterpolateStaffLines(at, m_stave)) return false;
  top = at.y[0];
  bottom = at.y[at.count - 1];
  return true;
}

// A run is a line only if it is thin and also covers a line's interpolated row. With a lineWeight
// of 15 over 5 lines and a spacing of 20, up to 3 + 1 = 4 rows count as thin.
bool CWavyMarkFinder::IsStaffLineRun(int x, int start, int end) const {
  const int lines = m_stave.sampleCount > 0 ? m_stave.samples[0].count : 0;
  if (lines <= 0) return false;
  if (end - start > m_stave.lineWeight / lines + static_cast<int>(0.05 * Spacing())) return false;
  TStaffLines at;
  at.x = x;
  at.count = lines;
  if (!InterpolateStaffLines(at, m_stave)) return false;
  for (int i = 0; i < at.count; ++i) {
    if (at.y[i] >= start && at.y[i] < end) return true;
  }
  return false;
}

bool CWavyMarkFinder::FindMiddleStroke() {
  const int n = static_cast<int>(m_columns.size());
  const int top = m_rect.top;
  const int bottom = m_rect.bottom;
  const double a = 0.05 * (bottom - top);
  auto touchesTop = [&](int i) { return m_columns[i].first == top; };
  auto touchesBottom = [&](int i) { return m_columns[i].second == bottom; };
  // A stroke touches one edge of the blob and comes within a twentieth of its height of the other:
  // 2 rows for a blob 40 high.
  auto crosses = [&](int i) {
    return (touchesTop(i) && m_columns[i].second >= bottom - a) ||
           (touchesBottom(i) && m_columns[i].first <= top + a);
  };
  int stroke = -1;
  // Only the middle columns are tried, 10 to 17 of 30, so a tall run near either end is not taken
  // for a stroke.
  for (int i = static_cast<int>(0.35 * n); i < static_cast<int>(0.6 * n); ++i) {
    if (crosses(i)) {
      stroke = i;
      break;
    }
  }
  if (stroke < 0) return false;
  auto touches = [&](int i) { return touchesTop(i) || touchesBottom(i); };
  // Widens from the stroke to the nearest column on each side that touches neither edge, or to the
  // blob's end.
  int k = stroke;
  while (k > 0 && touches(k)) --k;
  int l = stroke;
  while (l < n - 1 && touches(l)) ++l;
  const auto newTop = static_cast<int16_t>((m_columns[k].first + m_columns[l].first) / 2);
  const auto newEnd = static_cast<int16_t>((m_columns[k].second + m_columns[l].second) / 2);
  // The columns between get the mean of those two runs: 110 to 120 and 114 to 126 give 112 to 123.
  // The blob's rectangle keeps its size.
  for (int i = k + 1; i < l; ++i) m_columns[i] = {newTop, newEnd};
  return true;
}
