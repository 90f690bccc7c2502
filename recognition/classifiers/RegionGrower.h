#pragma once
// The extent of the ink (or paper) connected to a seed pixel of the grey page,
// grown run by run inside a clipping rectangle and optionally limited in size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

namespace cimg_library {
template <typename T>
struct CImg;
}

using TGreyPage = cimg_library::CImg<unsigned char>;

class CRegionGrower {
 public:
  // A horizontal run, both ends inclusive.
  struct TRun {
    int left = 0;
    int right = 0;
  };

  // The page must outlive the grower.
  explicit CRegionGrower(const TGreyPage& page);

  // Box of the pixels equal to page(x, y) that are 8-connected to (x, y) within
  // clip (the whole page when null; a clip reaching beyond the page is cut to
  // it). All zeros when the region broke the size limit, or when the seed lies
  // outside the clipping rectangle.
  TLocRect GrowRegion(int x, int y, const TLocRect* clip = nullptr);

  // The runs of row y of the last region, in the order found.
  const std::vector<TRun>& GetRowRuns(int y) const { return m_rows[static_cast<std::size_t>(y)]; }

  // Both 0: no limit. Callers set them before a grow; they stay until changed.
  int maxWidth = 0;
  int maxHeight = 0;

 private:
  struct TQueuedRun {
    int row;
    TRun run;
  };
  struct TBounds {
    int left, top, right, bottom;
  };

  void Reset();
  int Value(int x, int y) const;
  TRun FindRun(int x, int y) const;
  void AddRun(int row, const TRun& run);
  bool UpdateBounds(TBounds& box, int row, const std::vector<TRun>& runs) const;
  void FindNeighbourRuns(int row, int left, int right, int step, std::vector<TRun>& found);
  void ExcludeGrownColumns(int row, int lo, int hi);
  bool GrowToNeighbour(TBounds& box, const TQueuedRun& queued, int step);

  const TGreyPage* m_page;
  std::vector<std::vector<TRun>> m_rows;
  std::vector<TQueuedRun> m_queue;
  TLocRect m_clip;
  std::vector<char> m_excluded;  // per candidate column of one neighbour search
  std::vector<TRun> m_found;
};

// Seed finders: a pixel of value 0 within rect (and within the image), or
// (-1, -1) when there is none.
// Rows from the top down, each from left to right.
POINT FindFirstBlackFromTop(const TGreyPage& image, const TLocRect& rect);
// Rows from the bottom up, each from left to right.
POINT FindFirstBlackFromBottom(const TGreyPage& image, const TLocRect& rect);
// The centre when it is black, else the first black pixel on a square spiral
// around it; (-1, -1) as soon as the spiral leaves the rectangle.
POINT FindBlackNearCentre(const TGreyPage& image, const TLocRect& rect);
