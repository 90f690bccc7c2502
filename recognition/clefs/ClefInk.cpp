/*
 * Answers questions about black pixels for a rectangle or point that may hang over the page's
 * edge. Row queries step from run to run, with FirstBlack resting on RowRuns, while the profiles
 * clip the rectangle and let the image count. Column and row ends are exclusive, and nothing is
 * kept between calls.
 */
#include "recognition/clefs/ClefInk.h"

#include <algorithm>

bool CClefInk::Black(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
  int s = y, e = y;
  return m_image.GetColumnRun(x, s, e) == kBlackRun;
}

int CClefInk::RowRuns(int y, int from, int to, int* starts, int* ends, int max) const {
  if (y < 0 || y >= m_height) return 0;
  from = std::max(from, 0);
  to = std::min(to, m_width);
  int n = 0;
  for (int x = from; x < to;) {
    int s = x, e = x;
    const int colour = m_image.GetRowRun(s, e, y);
    // A run that ends no further than x would hold the loop in place for good, so the scan stops.
    if (e <= x) break;
    if (colour == kBlackRun) {
      if (n < max) starts[n] = std::max(s, from), ends[n] = std::min(e, to);
      ++n;
    }
    x = e;
  }
  return n;
}

int CClefInk::FirstBlack(int y, int from, int to) const {
  int s = 0, e = 0;
  return RowRuns(y, from, to, &s, &e, 1) > 0 ? s : -1;
}

int CClefInk::LastBlack(int y, int from, int to) const {
  if (y < 0 || y >= m_height) return -1;
  int last = -1;
  for (int x = std::max(from, 0); x < std::min(to, m_width);) {
    int s = x, e = x;
    const int colour = m_image.GetRowRun(s, e, y);
    if (e <= x) break;
    // Ends are exclusive: a run from 12 to 20 clipped at to = 18 gives column 17.
    if (colour == kBlackRun) last = std::min(e, to) - 1;
    x = e;
  }
  return last;
}

int CClefInk::ColumnRunThrough(int x, int y, int top, int bottom) const {
  if (x < 0 || x >= m_width || y < 0 || y >= m_height) return 0;
  int s = y, e = y;
  if (m_image.GetColumnRun(x, s, e) != kBlackRun) return 0;
  // Row y may lie outside [top, bottom), which can make the clipped length negative; it then
  // counts as 0.
  return std::max(0, std::min(e, bottom) - std::max(s, top));
}

void CClefInk::RowProfile(const TRleRect& rect, uint16_t* out) const {
  const int rows = std::max(0, rect.bottom - rect.top);
  std::fill(out, out + rows, uint16_t{0});
  TRleRect inside;
  inside.Set(std::max<int>(rect.left, 0), std::max<int>(rect.top, 0), std::min<int>(rect.right, m_width),
             std::min<int>(rect.bottom, m_height));
  if (inside.IsEmpty()) return;
  int min = 0, max = 0, mean = 0;
  // The offset keeps entry i on row rect.top + i: with rect.top = -3 the first three entries stay
  // 0.
  m_image.GetRowProfile(inside, min, max, mean, out + (inside.top - rect.top));
}

void CClefInk::ColumnProfile(const TRleRect& rect, uint16_t* out) const {
  const int columns = std::max(0, rect.right - rect.left);
  std::fill(out, out + columns, uint16_t{0});
  TRleRect inside;
  inside.Set(std::max<int>(rect.left, 0), std::max<int>(rect.top, 0), std::min<int>(rect.right, m_width),
             std::min<int>(rect.bottom, m_height));
  if (inside.IsEmpty()) return;
  int min = 0, max = 0, mean = 0;
  m_image.GetColumnProfile(inside, min, max, mean, out + (inside.left - rect.left));
}
