#pragma once
// Where each staff line's ink lies, column by column: for every stave of the
// localiser page and every line of it, the black vertical run that the line
// makes in each column. Recognisers ask which slices meet a rectangle to tell
// line ink from symbol ink.

#include <cstddef>
#include <utility>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CRleImage;

// Consecutive slices [begin, end) of one line that meet a rectangle.
struct TSliceRange {
  int stave = 0;
  int line = 0;
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const TSliceRange&) const = default;
};

class CStaffLineSlices {
 public:
  // A slice: one column (width 1) of a line's black run.
  using TSlices = std::vector<TLocRect>;

  // The page must outlive the index.
  explicit CStaffLineSlices(const CLocPage& page) : m_page(&page) {}

  // Replaces the index with the slices of the page's current staves.
  void Build(const CRleImage& image);

  int GetStaveCount() const { return static_cast<int>(m_staves.size()); }
  int GetLineCount(int stave) const { return static_cast<int>(m_staves[static_cast<size_t>(stave)].size()); }
  const TSlices& GetSlices(int stave, int line) const {
    return m_staves[static_cast<size_t>(stave)][static_cast<size_t>(line)];
  }

  // Appends one range for each run of consecutive slices of one line that
  // meet rect.
  void CollectSlicesInRect(const TLocRect& rect, std::vector<TSliceRange>& out) const;
  // First and last stave whose lines reach the rectangle's rows, or (-1, -2).
  std::pair<int, int> FindStaveRange(const TLocRect& rect) const;

  // The slices along the polyline through points, one a column from the first
  // point's x to the last point's x - 1, each no taller than thicknessLimit.
  static void CollectLineSlices(const CRleImage& image, const std::vector<POINT>& points, int thicknessLimit,
                                TSlices& out);
  // A black run of column x beside the white run [whiteStart, whiteEnd) that
  // holds row y: the nearer of the two (the upper on a tie), when it is thin
  // and close enough. False when there is none.
  static bool ChooseNearRun(const CRleImage& image, int x, int y, int whiteStart, int whiteEnd, int thicknessLimit,
                            int& start, int& end);

 private:
  const CLocPage* m_page;
  std::vector<std::vector<TSlices>> m_staves;  // by stave, then by line
};

// First and last position of the slices to test for the columns left to right
// (inclusive), on slices sorted by right edge; (0, -1) when none reaches left.
// The slice at the last position may lie right of right.
std::pair<int, int> FindSliceRange(const CStaffLineSlices::TSlices& slices, int left, int right);
