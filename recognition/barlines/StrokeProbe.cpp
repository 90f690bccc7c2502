/*
 * Measures ink in page rectangles and answers questions about strokes from the counts. Each
 * measurement clips its rectangle and overwrites one shared buffer, so column lookups refer to the
 * latest column profile alone. The span and middle searches therefore need a column measurement
 * just before them, with no row measurement in between.
 */
#include "recognition/barlines/StrokeProbe.h"

#include <algorithm>

#include "recognition/page/RleImage.h"

CStrokeProbe::CStrokeProbe(const CRleImage& image, int width, int height)
    : m_image(image), m_width(width), m_height(height) {}

bool CStrokeProbe::Clip(int left, int top, int right, int bottom) {
  m_rect.Set(std::max(left, 0), std::max(top, 0), std::min(right, m_width), std::min(bottom, m_height));
  if (m_rect.IsEmpty()) {
    m_rect.Set(0, 0, 0, 0);
    return false;
  }
  // The buffer serves both directions, so it must hold the longer side. It grows but never
  // shrinks.
  const size_t needed = static_cast<size_t>(std::max(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top));
  if (m_values.size() < needed) m_values.resize(needed);
  return true;
}

TProbe CStrokeProbe::Columns(int left, int top, int right, int bottom) {
  TProbe probe;
  if (!Clip(left, top, right, bottom)) return probe;
  m_image.GetColumnProfile(m_rect, probe.min, probe.max, probe.mean, m_values.data());
  // At a page edge this is less than the height asked for.
  probe.rows = m_rect.bottom - m_rect.top;
  return probe;
}

TProbe CStrokeProbe::Rows(int left, int top, int right, int bottom) {
  TProbe probe;
  const bool inside = Clip(left, top, right, bottom);
  if (inside) {
    m_image.GetRowProfile(m_rect, probe.min, probe.max, probe.mean, m_values.data());
    probe.rows = m_rect.bottom - m_rect.top;
  }
  // The column profile of this rectangle is no longer in hand.
  m_rect.Set(0, 0, 0, 0);
  return probe;
}

int CStrokeProbe::At(int x) const {
  // An empty rectangle is stored as all zeros, so every x falls outside it and stale counts are
  // not read.
  if (x < m_rect.left || x >= m_rect.right) return 0;
  return m_values[static_cast<size_t>(x - m_rect.left)];
}

namespace {

// False when the stroke fills the band and is too even with its sides.
bool QuarterMeasure(CStrokeProbe& probe, int left, int top, int right, int bottom, int strokeMax, int unit,
                    int& measure) {
  const TProbe band = probe.Columns(left, top, right, bottom);
  measure = band.rows;
  // With unit 4 and 20 rows, a stroke maximum of 10 leaves 10 rows, more than 8, and the height is
  // the measure. A maximum of 14 leaves 6, so the spread must reach 4.
  if (band.rows - strokeMax > 2 * unit) return true;
  measure = band.max - band.min;
  return measure >= unit;
}

}  // namespace

bool StrokeStandsOutInQuarters(CStrokeProbe& probe, int left, int top, int right, int bottom, int strokeMax,
                               int unit) {
  // Under four rows q is 0, and the empty quarters fail for a positive unit. The calls below also
  // replace the caller's column profile.
  const int q = (bottom - top) / 4;
  int low = 0, high = 0;
  if (!QuarterMeasure(probe, left, bottom - q, right, bottom, strokeMax, unit, low)) return false;
  if (!QuarterMeasure(probe, left, top, right, top + q, strokeMax, unit, high)) return false;
  return low + high >= unit;
}

TSpan GrowSpan(const CStrokeProbe& profile, int from, int to, int level) {
  const TRleRect& r = profile.Rect();
  // The seed columns are not tested. Counts 0, 5, 9, 8, 2 with level 5 and seed 2 to 3 grow to 1
  // to 4, the end excluded.
  TSpan span{from, to};
  while (span.first > r.left && profile.At(span.first - 1) >= level) --span.first;
  while (span.end < r.right && profile.At(span.end) >= level) ++span.end;
  return span;
}

int FindFromMiddle(const CStrokeProbe& profile, int level, int leftLimit, bool leftFirst) {
  const TRleRect& r = profile.Rect();
  const int middle = (r.left + r.right) / 2;
  // The bounds are tested here because At gives 0 outside the rectangle, which would pass a level
  // of 0 or less.
  auto reaches = [&](int x) { return x >= leftLimit && x >= r.left && x < r.right && profile.At(x) >= level; };
  // The loop runs until both sides are used up: columns 10 to 20 are tried as 15, 16, 14, 17, 13
  // and so on.
  for (int d = 0; middle + d < r.right || middle - d >= leftLimit; ++d) {
    const int first = leftFirst ? middle - d : middle + d;
    const int second = leftFirst ? middle + d : middle - d;
    if (reaches(first)) return first;
    if (reaches(second)) return second;
  }
  return -1;
}
