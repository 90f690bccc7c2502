// Line seeds of staves that do not reach the page's horizontal centre: a
// short piece of one line, a short last system. Their lines are found as
// long runs in rows that no centre seed covers; five or more at an even
// spacing are a stave, seeded in a window around their own middle.

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/staves/StaveCandidate.h"
#include "recognition/staves/StaveDetection.h"

namespace {

constexpr int kStaveLines = 5;

// One row's longest stretch of ink, short white gaps bridged.
struct TRowStretch {
  int left = 0;
  int right = 0;  // exclusive
  int Length() const { return right - left; }
};

// A staff line as rows of long stretches one above the other.
struct TRunLine {
  int top = 0;
  int bottom = 0;  // inclusive
  int left = 0;
  int right = 0;
};

TRowStretch LongestStretch(const uint16_t* row, int width, int bridge) {
  TRowStretch best;
  if (!row || row[0] < 8) return best;
  const std::span<const uint16_t> pairs(row + 8, static_cast<size_t>((row[0] - 8) & ~1));
  TRowStretch open{-1, -1};
  for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
    const int start = pairs[k];
    const int end = std::min<int>(pairs[k + 1], width);
    if (start >= width) break;
    if (end <= start) continue;
    if (open.left < 0 || start - open.right > bridge) open = {start, end};
    else open.right = std::max(open.right, end);
    if (open.Length() > best.Length()) best = open;
  }
  return best;
}

int Overlap(const TRunLine& a, const TRunLine& b) { return std::min(a.right, b.right) - std::max(a.left, b.left); }

// Rows of each centre seed's band and ends, a little widened: a line found
// there is one the centre seeds already have.
std::vector<bool> CoveredRows(const TLineSeedList& seeds, int height, int unit) {
  std::vector<bool> covered(static_cast<size_t>(std::max(height, 0)), false);
  for (int i = 1; i < seeds.count; ++i) {
    const TLineSeed& s = seeds.entries[i];
    const int top = std::min({s.leftY, s.rightY, s.y, s.firstY}) - 2 * unit;
    const int bottom = std::max({s.leftY, s.rightY, s.y, s.firstY}) + 2 * unit;
    for (int y = std::max(top, 0); y <= bottom && y < height; ++y) covered[static_cast<size_t>(y)] = true;
  }
  return covered;
}

// Rows whose longest stretch is at least as wide as the narrowest stave
// kept (an eighth of the page), joined into lines no thicker than a staff
// line may be; a line touching a covered row is left out.
std::vector<TRunLine> FindUncoveredRunLines(const CRleImage& rle, const std::vector<bool>& covered, int width,
                                            int height, int unit, int sixth) {
  std::vector<TRunLine> lines;
  const int minimum = width / 8;
  const int thickest = std::max(sixth / 8, 2 * unit);
  bool open = false;
  bool touched = false;
  TRunLine line;
  auto close = [&] {
    if (open && !touched && line.bottom - line.top < thickest) lines.push_back(line);
    open = false;
  };
  for (int y = 4 * unit; y < height - unit; ++y) {
    const uint16_t* row = rle.FindRowRecord(y);
    const TRowStretch stretch = row && row[2] >= minimum ? LongestStretch(row, width, unit) : TRowStretch{};
    if (stretch.Length() < minimum) {
      close();
      continue;
    }
    const TRunLine here{y, y, stretch.left, stretch.right};
    if (open && Overlap(line, here) >= minimum) {
      line.bottom = y;
      line.left = std::max(line.left, here.left);
      line.right = std::min(line.right, here.right);
    } else {
      close();
      open = true;
      touched = false;
      line = here;
    }
    touched = touched || covered[static_cast<size_t>(y)];
  }
  close();
  return lines;
}

}  // namespace

bool CStaveDetection::CollectOffCentreSeeds(TLineSeedList& seeds) {
  const int unit = m_page.unit;
  const int sixth = m_page.sixth;
  const int width = m_page.bitmap.width;
  const int height = m_page.bitmap.height;
  const std::vector<bool> covered = CoveredRows(seeds, height, unit);
  const std::vector<TRunLine> lines = FindUncoveredRunLines(m_page.rleImage, covered, width, height, unit, sixth);

  // Runs of lines at one spacing (the spacings a seed distance may have),
  // sharing a stretch as wide as the narrowest stave.
  const int first = seeds.count > 1 ? seeds.count : 1;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = start + 1;
    TRunLine common = lines[start];
    int spacing = 0;
    while (end < lines.size()) {
      const int d = lines[end].top - lines[end - 1].top;
      const bool even = spacing == 0 ? d > unit && d < m_page.dpi / 8
                                     : std::abs(d - spacing) <= std::max(unit, spacing / 5);
      if (!even || Overlap(common, lines[end]) < width / 8) break;
      if (spacing == 0) spacing = d;
      common.left = std::max(common.left, lines[end].left);
      common.right = std::min(common.right, lines[end].right);
      ++end;
    }
    if (end - start < kStaveLines) {
      ++start;
      continue;
    }
    // The stave's own window, 2L wide around its middle (half the centre
    // window: a short stave may be no wider than an eighth of the page).
    const int origin = (common.left + common.right) / 2 - sixth;
    const int before = seeds.count > 1 ? seeds.count : 1;
    if (seeds.count < 1) seeds.count = 1;
    for (int row = lines[start].top - unit; row <= lines[end - 1].bottom + unit && row < height;) {
      const uint16_t* record = m_page.rleImage.FindRowRecord(std::max(row, 0));
      if (row < 0 || !record || record[2] < sixth) {
        ++row;
        continue;
      }
      const int rows = ScanSeedBand(row, seeds, sixth, origin);
      if (rows < 0) return false;
      row += rows + 1;
    }
    for (int i = before; i < seeds.count; ++i) seeds.entries[i].offCentre = 1;
    start = end;
  }
  // The seeds stay in page order.
  if (seeds.count > first) {
    std::stable_sort(seeds.entries + 1, seeds.entries + seeds.count,
                     [](const TLineSeed& a, const TLineSeed& b) { return a.y < b.y; });
  }
  return true;
}
