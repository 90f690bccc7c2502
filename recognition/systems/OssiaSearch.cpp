// The ossia search of one measure: the rows above the stave that are inked
// across the measure, grouped into lines, an evenly spaced set of them
// nearest the stave, and the columns over which all of them run unbroken.

#include "recognition/systems/OssiaSearch.h"

#include <algorithm>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/systems/MeasureSpan.h"

namespace {

constexpr int kLongestBreak = 2;

struct TLineRows {
  int top = 0;
  int bottom = 0;  // exclusive
  int Centre() const { return (top + bottom - 1) / 2; }
};

// Runs of rows of the area whose ink reaches the threshold, none thicker
// than the thickest allowed.
std::vector<TLineRows> FindLineRows(const CRleImage& page, const TRleRect& area, int threshold, int thickest) {
  std::vector<uint16_t> profile(static_cast<size_t>(area.bottom - area.top));
  int low = 0, high = 0, mean = 0;
  page.GetRowProfile(area, low, high, mean, profile.data());
  std::vector<TLineRows> lines;
  const int rows = static_cast<int>(profile.size());
  for (int y = 0; y < rows;) {
    if (profile[static_cast<size_t>(y)] < threshold) {
      ++y;
      continue;
    }
    const int start = y;
    while (y < rows && profile[static_cast<size_t>(y)] >= threshold) ++y;
    if (y - start <= thickest) lines.push_back({area.top + start, area.top + y});
  }
  return lines;
}

// The first of n lines at an even gap within [smallest, largest], the set
// lowest on the page first; -1 for none.
int FindEvenLines(const std::vector<TLineRows>& lines, int n, int smallest, int largest) {
  for (int first = static_cast<int>(lines.size()) - n; first >= 0; --first) {
    int low = INT32_MAX, high = 0;
    for (int l = first; l + 1 < first + n; ++l) {
      const int gap = lines[static_cast<size_t>(l + 1)].Centre() - lines[static_cast<size_t>(l)].Centre();
      low = std::min(low, gap);
      high = std::max(high, gap);
    }
    if (low >= smallest && high <= largest && high - low <= std::max(2, high / 8)) return first;
  }
  return -1;
}

// The stretch of columns within [left, right) where every line has ink,
// breaks of a few columns bridged, that reaches furthest into the columns
// [inLeft, inRight); false when none does.
bool FindLineStretch(const CRleImage& page, const std::vector<TLineRows>& lines, int left, int right, int inLeft,
                     int inRight, int& start, int& end) {
  const size_t width = static_cast<size_t>(right - left);
  std::vector<uint16_t> all(width, 1);
  std::vector<uint16_t> profile(width);
  for (const TLineRows& line : lines) {
    TRleRect rows;
    rows.Set(left, line.top, right, line.bottom);
    int low = 0, high = 0, mean = 0;
    page.GetColumnProfile(rows, low, high, mean, profile.data());
    for (size_t c = 0; c < width; ++c) all[c] = all[c] && profile[c] > 0;
  }
  int best = 0;
  for (int c = 0; c < static_cast<int>(width);) {
    if (!all[static_cast<size_t>(c)]) {
      ++c;
      continue;
    }
    const int from = c;
    int last = c;
    for (; c < static_cast<int>(width); ++c) {
      if (all[static_cast<size_t>(c)]) last = c;
      else if (c - last > kLongestBreak) break;
    }
    const int overlap = std::min(left + last + 1, inRight) - std::max(left + from, inLeft);
    if (overlap > best) best = overlap, start = left + from, end = left + last + 1;
  }
  return best > 0;
}

int StaveBottom(const TStaveRecord& stave) {
  int bottom = INT32_MIN;
  for (int s = 0; s < std::clamp(stave.sampleCount, 1, kMaxStaveSamples); ++s) {
    bottom = std::max(bottom, BottomLine(stave.samples[s]));
  }
  return bottom;
}

// The bottom line of the nearest stave above stave d whose columns meet
// [left, right), whatever its mark; 0 for none.
int BottomOfStaveAbove(const TStaveTable& staves, int32_t d, int left, int right) {
  for (int a = d - 1; a >= 0; --a) {
    const TStaveRecord& other = staves.staves[a];
    if (other.xEnd > left && other.xStart < right) return std::max(StaveBottom(other), 0);
  }
  return 0;
}

}  // namespace

bool FindOssiaAbove(const CRleImage& page, int pageWidth, int pageHeight, const TMeasureSpan& span,
                    const TStaveTable& staves, int32_t d, TStaveRecord& ossia) {
  if (d < 0 || d >= std::min(staves.count, kMaxStaves)) return false;
  const TStaveRecord& stave = staves.staves[d];
  const TStaffLines& lines = stave.samples[0];
  const int n = lines.count;
  const int S = stave.lineSpacing;
  if (n < 3 || n > kMaxStaffLines || S < 4) return false;
  const int left = std::max<int>(span.rect.left, 0);
  const int right = std::min<int>(span.rect.right, pageWidth);
  const int staffTop = span.rect.top;
  if (right - left < 2 * S) return false;
  const int aboveBottom = BottomOfStaveAbove(staves, d, left, right);
  TRleRect area;
  area.Set(left, std::max({staffTop - 10 * S, aboveBottom + S, 0}), right, staffTop - S / 2);
  if (area.IsEmpty() || area.bottom > pageHeight) return false;

  const std::vector<TLineRows> rows = FindLineRows(page, area, (right - left) / 2, std::max(2, S / 3));
  const int first = FindEvenLines(rows, n, S / 2, S + 1);
  if (first < 0) return false;
  const std::vector<TLineRows> found(rows.begin() + first, rows.begin() + first + n);
  const int bottomGap = staffTop - found.back().Centre();
  if (bottomGap < S || bottomGap > 5 * S) return false;
  for (const TLineRows& line : found) {
    if (line.bottom - line.top > std::max(2, (found.back().Centre() - found.front().Centre()) / (n - 1) / 3)) {
      return false;
    }
  }

  int start = 0, end = 0;
  const int reachLeft = std::max(stave.xStart - S, 0);
  const int reachRight = std::min(stave.xEnd + S, pageWidth);
  if (reachRight <= reachLeft ||
      !FindLineStretch(page, found, reachLeft, reachRight, left, right, start, end)) {
    return false;
  }
  if (end - start < 4 * S || 4 * (end - start) > 3 * (stave.xEnd - stave.xStart)) return false;

  // The ossia found in an earlier measure, or a stave already there.
  for (int a = 0; a < staves.count && a < kMaxStaves; ++a) {
    const TStaveRecord& other = staves.staves[a];
    const bool columns = other.xEnd > start && other.xStart < end;
    const bool rowsMeet = TopLine(other.samples[0]) <= found.back().bottom && StaveBottom(other) >= found.front().top;
    if (columns && rowsMeet) return false;
  }

  ossia = TStaveRecord{};
  ossia.xStart = start;
  ossia.xEnd = end;
  ossia.lineSpacing = (found.back().Centre() - found.front().Centre() + (n - 1) / 2) / (n - 1);
  for (const TLineRows& line : found) ossia.lineWeight += line.bottom - line.top;
  ossia.sampleCount = 2;
  for (int s = 0; s < 2; ++s) {
    TStaffLines& sample = ossia.samples[s];
    sample.x = s == 0 ? start : end;
    sample.count = n;
    for (int l = 0; l < n; ++l) sample.y[l] = found[static_cast<size_t>(l)].Centre();
  }
  return true;
}
