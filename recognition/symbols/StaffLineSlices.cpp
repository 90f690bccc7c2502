/*
 * Finds the black column runs that make up each staff line and answers which of them meet a
 * rectangle. Build turns a line's samples into a polyline; CollectLineSlices walks it column by
 * column and, off the ink, lets ChooseNearRun try the black runs just above and below. Slices are
 * appended in ascending column order, which the binary searches behind FindSliceRange rely on.
 * Columns without a usable run are skipped, so a slice's position is not its column. Queries
 * narrow the staves with FindStaveRange before testing single slices.
 */
#include "recognition/symbols/StaffLineSlices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"

namespace {

struct TColumnRun {
  int start;
  int end;  // exclusive
};

// Stands for a missing neighbour run: far off and, for any sane limit, too thick.
constexpr TColumnRun kNoRun{-3000, -2000};

TColumnRun BlackRunAt(const CRleImage& image, int x, int row) {
  if (row < 0) return kNoRun;
  int start = row;
  int end = 0;
  if (image.GetColumnRun(x, start, end) != kBlackRun) return kNoRun;
  return {start, end};
}

int RightEdge(const TLocRect& slice) { return slice.left + slice.width - 1; }
int BottomEdge(const TLocRect& slice) { return slice.top + slice.height - 1; }

// First slice whose right edge reaches value; slices.size() when none.
size_t LowerBoundByRight(const CStaffLineSlices::TSlices& slices, int value) {
  const auto it = std::partition_point(slices.begin(), slices.end(),
                                       [value](const TLocRect& slice) { return RightEdge(slice) < value; });
  return static_cast<size_t>(it - slices.begin());
}

// Of slices j0 to j1, the one reaching lowest; the first on ties.
const TLocRect& FindLowestBottom(const CStaffLineSlices::TSlices& slices, int j0, int j1) {
  int best = j0;
  for (int j = j0 + 1; j <= j1; ++j) {
    if (BottomEdge(slices[static_cast<size_t>(j)]) > BottomEdge(slices[static_cast<size_t>(best)])) best = j;
  }
  return slices[static_cast<size_t>(best)];
}

const TLocRect& FindHighestTop(const CStaffLineSlices::TSlices& slices, int j0, int j1) {
  int best = j0;
  for (int j = j0 + 1; j <= j1; ++j) {
    if (slices[static_cast<size_t>(j)].top < slices[static_cast<size_t>(best)].top) best = j;
  }
  return slices[static_cast<size_t>(best)];
}

// Both spans are half-open, so spans that only touch do not overlap: a slice on rows 0 to 3 misses
// a rectangle starting at row 4.
bool SpansOverlap(int aStart, int aLength, int bStart, int bLength) {
  return aStart < bStart + bLength && bStart < aStart + aLength;
}

bool SliceMeetsRect(const TLocRect& slice, const TLocRect& rect) {
  return SpansOverlap(slice.left, slice.width, rect.left, rect.width) &&
         SpansOverlap(slice.top, slice.height, rect.top, rect.height);
}

}  // namespace

// Slices on columns 10, 11 and 14, asked for 11 to 12, give (1, 2), because column 14 is the first
// to reach 12.
std::pair<int, int> FindSliceRange(const CStaffLineSlices::TSlices& slices, int left, int right) {
  const size_t j0 = LowerBoundByRight(slices, left);
  if (j0 == slices.size()) return {0, -1};
  size_t j1 = LowerBoundByRight(slices, right);
  if (j1 == slices.size()) j1 = slices.size() - 1;
  return {static_cast<int>(j0), static_cast<int>(j1)};
}

void CStaffLineSlices::Build(const CRleImage& image) {
  const int staveCount = m_page->GetStaveCount();
  // A stave without a record or samples keeps an empty entry, so positions here stay the page's
  // stave numbers.
  m_staves.assign(static_cast<size_t>(staveCount), {});
  for (int i = 0; i < staveCount; ++i) {
    const TStaveRecord* record = m_page->GetStave(i)->GetParams().GetStaveRecord();
    if (!record) continue;
    const int sampleCount = std::clamp(record->sampleCount, 0, kMaxStaveSamples);
    if (sampleCount == 0) continue;
    const int lineCount = std::clamp(record->samples[0].count, 0, kMaxStaffLines);
    auto& lines = m_staves[static_cast<size_t>(i)];
    lines.resize(static_cast<size_t>(lineCount));
    std::vector<POINT> points(static_cast<size_t>(sampleCount));
    for (int j = 0; j < lineCount; ++j) {
      for (int k = 0; k < sampleCount; ++k) {
        const TStaffLines& sample = record->samples[k];
        points[static_cast<size_t>(k)] = {sample.x, sample.GetLineY(j)};
      }
      // Half a spacing is the tallest run taken as line ink; where a taller stroke crosses the
      // line, the column gets no slice.
      CollectLineSlices(image, points, record->lineSpacing / 2, lines[static_cast<size_t>(j)]);
    }
  }
}

void CStaffLineSlices::CollectLineSlices(const CRleImage& image, const std::vector<POINT>& points,
                                         int thicknessLimit, TSlices& out) {
  for (size_t p = 1; p < points.size(); ++p) {
    const POINT from = points[p - 1];
    const POINT to = points[p];
    const int sign = to.y > from.y ? 1 : -1;
    // The rows of a segment share its columns evenly: from (0, 10) to (9, 14) the rise is 5 over
    // 10 columns, so x = 2 gives row 11 and x = 8 row 14. The 64-bit type keeps the product from
    // overflowing.
    const int64_t rise = std::abs(int64_t{to.y} - from.y) + 1;
    for (int x = from.x; x < to.x; ++x) {
      const auto y = static_cast<int16_t>(from.y + rise * (x - from.x) * sign / (int64_t{to.x} - from.x + 1));
      int start = y;
      int end = 0;
      // Off the ink, start and end describe the run that was hit; they enter ChooseNearRun by
      // value before the same variables receive its result.
      if (image.GetColumnRun(x, start, end) != kBlackRun &&
          !ChooseNearRun(image, x, y, start, end, thicknessLimit, start, end)) {
        continue;
      }
      if (end - start <= thicknessLimit) out.push_back({x, start, 1, end - start});
    }
  }
}

bool CStaffLineSlices::ChooseNearRun(const CRleImage& image, int x, int y, int whiteStart, int whiteEnd,
                                     int thicknessLimit, int& start, int& end) {
  const TColumnRun above = BlackRunAt(image, x, whiteStart - 1);
  const TColumnRun below = BlackRunAt(image, x, whiteEnd);
  // The added row makes this stricter than the test on ink hit directly: with a limit of 8 a
  // neighbour 8 tall is refused and one 7 tall passes. kNoRun counts as 1001 rows.
  auto tooThick = [thicknessLimit](const TColumnRun& run) { return run.end - run.start + 1 > thicknessLimit; };
  const int reach = std::max(2, (2 * thicknessLimit) / 3);
  auto take = [&](const TColumnRun& run) {
    start = run.start;
    end = run.end;
    return true;
  };
  if (tooThick(above)) {
    if (tooThick(below) || below.start - y > reach) return false;
    return take(below);
  }
  // With a white run from 20 to 26 (exclusive) and y = 22, the upper run is 2 away and the lower
  // 4. When the nearer run is out of reach the farther one is too, so there is no second try.
  if (!tooThick(below) && below.start - y < y - above.end) {
    if (below.start - y > reach) return false;
    return take(below);
  }
  if (y - above.end > reach) return false;
  return take(above);
}

// Scans from both ends, counting on staves numbered from the top down. A rectangle in the gap
// between staves 0 and 1 can give first = 1 and last = 0; a loop from first to last then runs zero
// times, as it does for (-1, -2).
std::pair<int, int> CStaffLineSlices::FindStaveRange(const TLocRect& rect) const {
  const int left = rect.left;
  const int right = rect.left + rect.width - 1;
  const int staveCount = static_cast<int>(m_staves.size());
  int first = -1;
  for (int i = 0; i < staveCount && first < 0; ++i) {
    const auto& lines = m_staves[static_cast<size_t>(i)];
    if (lines.empty() || lines.back().empty()) continue;
    const auto [j0, j1] = FindSliceRange(lines.back(), left, right);
    if (j1 >= j0 && BottomEdge(FindLowestBottom(lines.back(), j0, j1)) >= rect.top) first = i;
  }
  int last = -1;
  for (int i = staveCount - 1; i >= 0 && last < 0; --i) {
    const auto& lines = m_staves[static_cast<size_t>(i)];
    if (lines.empty() || lines.front().empty()) continue;
    const auto [j0, j1] = FindSliceRange(lines.front(), left, right);
    if (j1 >= j0 && rect.top + rect.height - 1 >= FindHighestTop(lines.front(), j0, j1).top) last = i;
  }
  if (first < 0 || last < 0) return {-1, -2};
  return {first, last};
}

void CStaffLineSlices::CollectSlicesInRect(const TLocRect& rect, std::vector<TSliceRange>& out) const {
  const auto [first, last] = FindStaveRange(rect);
  for (int i = first; i <= last; ++i) {
    const auto& lines = m_staves[static_cast<size_t>(i)];
    for (size_t line = 0; line < lines.size(); ++line) {
      const TSlices& slices = lines[line];
      const auto [j0, j1] = FindSliceRange(slices, rect.left, rect.left + rect.width - 1);
      int open = -1;
      for (int k = j0; k <= j1; ++k) {
        // Each slice is tested again because the line may leave the rectangle's rows and the last
        // slice may lie beyond its columns. If slices 4 to 9 meet it and 10 does not, the range is
        // [4, 10).
        if (SliceMeetsRect(slices[static_cast<size_t>(k)], rect)) {
          if (open < 0) open = k;
        } else if (open >= 0) {
          out.push_back({i, static_cast<int>(line), static_cast<size_t>(open), static_cast<size_t>(k)});
          open = -1;
        }
      }
      if (open >= 0) out.push_back({i, static_cast<int>(line), static_cast<size_t>(open), static_cast<size_t>(j1 + 1)});
    }
  }
}
