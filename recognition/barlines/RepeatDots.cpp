// The dots of repeat signs beside close pairs of barlines: a pair of dots in
// the two middle spaces of the stave, the outer spaces clear.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/StrokeProbe.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

namespace {

// Looks at neighbouring barlines of each stave and sets the dots bit on those with two dots beside
// them. A row is compacted first, so that neighbours by index are neighbouring strokes, and the
// table's current stave is set before the dot search reads it. The thin and thick classes of a
// pair decide which sides are searched. Each search measures ink through one probe object, and one
// failed test ends it with the entry unchanged.
constexpr int kClass = 6;
constexpr int16_t kThinStroke = 2;
constexpr int16_t kThickStroke = 4;
constexpr int16_t kDots = 16;
constexpr int kRight = 1;
constexpr int kLeft = -1;

// Drops the entries that turned out to be no barline, keeping the order.
void CompactRow(TBarlineRow& row) {
  int kept = 1;
  for (int k = 1; k <= row.Last(); ++k) {
    if (row.entries[k].kind != 0) row.entries[kept++] = row.entries[k];
  }
  // Entry 0 is a header whose x0 counts itself too: three barlines with the middle one cleared
  // leave kept = 3. An empty row keeps its header as it was.
  if (row.Count() > 0) row.entries[0].x0 = static_cast<int16_t>(kept);
}

// 2 * value below the sum of the two before it: the profile still falls.
bool Falling(const CStrokeProbe& probe, int x) { return 2 * probe.At(x) < probe.At(x - 2) + probe.At(x - 1); }

}  // namespace

void CBarlineDetection::FindAllRepeatDots() {
  if (!m_page.staveTable) return;
  TStaveTable& table = *m_page.staveTable;
  const int U = m_page.unit;
  const int count = std::min<int>(table.count, static_cast<int>(m_page.staveBarlines.size()));
  for (int s = 0; s < count; ++s) {
    table.current = s;
    table.currentRecord = &table.staves[s];
    TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    CompactRow(row);
    const int n = row.Last() + 1;
    // Entry 0 is the header, so the first pair is entries 1 and 2.
    for (int i = 2; i < n;) {
      TBarlineEntry& a = row.entries[i - 1];
      TBarlineEntry& b = row.entries[i];
      if (std::abs(b.x0 - a.x0) >= 8 * U) {
        ++i;
        continue;
      }
      // The mask leaves out the dots bit, which an earlier chained pair may have set on this
      // entry.
      const int ca = a.kind & kClass;
      const int cb = b.kind & kClass;
      if (ca == kThickStroke && cb == kThinStroke) {
        FindRepeatDots(b, kRight, kThinStroke | kThickStroke, a.x0);
      } else if (ca == kThinStroke && cb == kThickStroke) {
        FindRepeatDots(a, kLeft, kThinStroke | kThickStroke, b.x0);
      } else if (ca == kThickStroke && cb == kThickStroke) {
        FindRepeatDots(b, kRight, kThickStroke, a.x0);
        FindRepeatDots(a, kLeft, kThickStroke, b.x0);
      } else if (ca == kThinStroke && cb == kThinStroke && std::abs(b.x0 - a.x0) < 4 * U + U / 2) {
        FindRepeatDots(b, kRight, kThinStroke, a.x0);
        FindRepeatDots(a, kLeft, kThinStroke, b.x0);
      }
      // A thick barline followed by a thin one may open a repeat after this
      // pair closed one.
      const bool chained = i + 1 < n && (b.kind & kThickStroke) && (row.entries[i + 1].kind & kThinStroke);
      // Normally both barlines are used up. A step of 1 makes b the first barline of the next
      // pair.
      i += chained ? 1 : 2;
    }
  }
}

bool CBarlineDetection::FindRepeatDots(TBarlineEntry& entry, int side, int flags, int otherX) {
  const int U = m_page.unit;
  const TStaveRecord& stave = m_page.staveTable->staves[std::clamp(m_page.staveTable->current, 0, kMaxStaves - 1)];
  const int w = stave.lineWeight;
  // The search starts half a unit outside the stroke, at least one pixel, so that its own edge is
  // not counted as ink.
  const int e = side == kRight ? entry.x1 + std::max(1, U / 2) : entry.x0 - std::max(1, U / 2);
  TStaffLines lines{};
  lines.x = e;
  InterpolateStaffLines(lines, stave);
  // Four spaces are needed to tell the dots' spaces from the outer ones.
  if (lines.count < 5) return false;
  const int* y = lines.y;
  const int first = TopLine(lines);
  const int last = BottomLine(lines);
  CStrokeProbe probe(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  auto span = [&](int near, int far, int& left, int& right) {
    left = side == kRight ? e + near : e - far;
    right = side == kRight ? e + far : e - near;
  };

  // The white between the barline and whatever stands beside it.
  int left = 0, right = 0;
  span(1, 5 * U, left, right);
  const TProbe gap = probe.Columns(left, first, right, last);
  int g = 0;
  for (int k = 0; k < right - left; ++k) {
    // The walk leads away from the barline on either side, hence from the last column backwards on
    // the left.
    const int x = side == kRight ? left + k : right - 1 - k;
    if (probe.At(x) > gap.mean) break;
    ++g;
  }
  // The searched width is the white plus one unit, at least two units: for U = 4, g = 10 gives 14
  // and g = 2 gives 8.
  const int t = U + g < 2 * U ? 2 * U : U + g;
  const int hl = last - first;
  span(0, t, left, right);
  // A column inked over more than three quarters of the stave height is another tall stroke, not
  // dots.
  if (probe.ColumnMax(left, first, right, last) > hl - hl / 4) return false;
  if (side == kRight)
    span(0, t, left, right);
  else
    span(3 * U, 6 * U, left, right);
  if (probe.ColumnMax(left, y[1], right, y[3]) > (y[3] - y[1]) - U + (U + 2) / 4) return false;

  // The window is a unit wider when the pair's strokes stand more than three units apart.
  const int hd = std::abs(otherX - entry.x0) > 3 * U ? 5 * U : 4 * U;
  span(0, hd, left, right);
  const int R = std::max(U, std::min(w / 2, U + U / 2));
  for (int k = 0; k < 4; ++k) {
    int top = y[k] + U + U / 2;
    int bottom = y[k + 1] - U - U / 2;
    // The band keeps 1.5 units off both lines. With U = 4 and lines at 100 and 114 only 106 to 108
    // is left, less than a unit, so it widens to 104 to 110.
    if (bottom - top < U) {
      top -= U / 2;
      bottom += U / 2;
    }
    if (bottom - top < U) {
      top -= (U + 2) / 4;
      bottom += (U + 2) / 4;
    }
    const TProbe rows = probe.Rows(left, top, right, bottom);
    const TProbe columns = probe.Columns(left, top, right, bottom);
    const bool inner = k == 1 || k == 2;
    const bool dot = rows.max >= R || columns.max >= R || (rows.max >= U && rows.min <= U / 2) ||
                     (columns.max >= U && columns.min <= U / 2);
    // An outer space fails only when rows and columns both reach R, so a long thin mark may pass.
    // For an inner space one direction is enough.
    const bool clear = rows.max < R || columns.max < R;
    if (inner ? !dot : !clear) return false;
  }

  if ((flags & kThinStroke) && side == kRight) {
    // Beside a thin pair the dots must end before another stroke begins.
    const int kt = U > 4 ? (U + 1) / 2 : 3;
    const int extended = e + hd + 2 * U;
    probe.Columns(e, y[1], extended, y[3]);
    // The bounds are read now because the probes in the loop below replace the rectangle and its
    // profile.
    const int start = probe.Rect().left;
    const int end = probe.Rect().right;
    // Two columns are skipped because Falling looks two back. The walk passes a fall, a rise and
    // the next fall, so the edge lies just behind the first hump. Counts 6, 4, 3 still fall (6 <
    // 10), while 4, 4, 4 do not.
    int c = start + 2;
    while (c < end && Falling(probe, c)) ++c;
    while (c < end && !Falling(probe, c)) ++c;
    while (c < end && Falling(probe, c)) ++c;
    const int edge = c < end ? c - 2 : extended;
    for (const auto& [top, bottom] : {std::pair{y[1], y[2]}, std::pair{y[2], y[3]}}) {
      const int height = bottom - top;
      const bool filled = probe.ColumnMax(e, top, edge, bottom) > height - kt;
      // Rejection needs both a column that nearly fills the space and ink in every row of it.
      if (filled && probe.RowMin(e, top, edge, bottom) > 0) return false;
    }
  }
  entry.kind = static_cast<int16_t>(entry.kind | kDots);
  return true;
}
