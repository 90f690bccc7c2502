/*
 * Grows a region breadth first: each run of equal pixels goes both into its row's list and onto a
 * queue, which is walked by index while touching runs from the rows above and below are appended.
 * The row lists tell which columns are already taken, so no run is added twice and the walk ends.
 * A region that breaks the size limit stops the growth at once. The queue also tells the next grow
 * which rows to empty. The free functions at the end look for a black pixel to start from.
 */
#include "recognition/classifiers/RegionGrower.h"

#define cimg_display 0
#include <CImg.h>

#include <algorithm>

namespace {

// The edges are cut first and the size follows from them: left -3 with width 10 gives columns 0 to
// 6. A rectangle wholly off the page gets a size of 0, not a negative one, so loops over it do
// nothing.
TLocRect IntersectWithPage(const TLocRect& rect, int width, int height) {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.left + rect.width, width);
  const int bottom = std::min(rect.top + rect.height, height);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

bool Contains(const TLocRect& rect, int x, int y) {
  return x >= rect.left && x < rect.left + rect.width && y >= rect.top && y < rect.top + rect.height;
}

}  // namespace

CRegionGrower::CRegionGrower(const TGreyPage& page) : m_page(&page), m_rows(page.height()) {}

int CRegionGrower::Value(int x, int y) const { return (*m_page)(static_cast<unsigned>(x), static_cast<unsigned>(y), 0); }

void CRegionGrower::Reset() {
  // Only rows that received runs need emptying: every run added was queued.
  for (const TQueuedRun& queued : m_queue) m_rows[static_cast<size_t>(queued.row)].clear();
  m_queue.clear();
  m_clip = {};
}

// The seed must lie inside m_clip. The run stretches until the value changes or the clip ends, so
// it is maximal; ExcludeGrownColumns relies on that.
CRegionGrower::TRun CRegionGrower::FindRun(int x, int y) const {
  const int v = Value(x, y);
  TRun run{x, x};
  while (run.left - 1 >= m_clip.left && Value(run.left - 1, y) == v) --run.left;
  const int lastColumn = m_clip.left + m_clip.width - 1;
  while (run.right + 1 <= lastColumn && Value(run.right + 1, y) == v) ++run.right;
  return run;
}

void CRegionGrower::AddRun(int row, const TRun& run) {
  m_rows[static_cast<size_t>(row)].push_back(run);
  m_queue.push_back({row, run});
}

// The runs must be in order from left to right, as only the first one's left and the last one's
// right are read.
bool CRegionGrower::UpdateBounds(TBounds& box, int row, const std::vector<TRun>& runs) const {
  if (!runs.empty()) {
    box.left = std::min(box.left, runs.front().left);
    box.right = std::max(box.right, runs.back().right);
    box.top = std::min(box.top, row);
    box.bottom = std::max(box.bottom, row);
  }
  // A single 0 still limits: with maxWidth 0 and maxHeight 50 every region fails, being at least
  // one pixel wide.
  if (maxWidth == 0 && maxHeight == 0) return true;
  return box.right - box.left + 1 <= maxWidth && box.bottom - box.top + 1 <= maxHeight;
}

void CRegionGrower::ExcludeGrownColumns(int row, int lo, int hi) {
  m_excluded.assign(static_cast<size_t>(hi - lo + 1), 0);
  for (const TRun& grown : m_rows[static_cast<size_t>(row)]) {
    // The columns beside a grown run are marked too, since a maximal run has another value or the
    // clip's edge there. With lo 4, hi 9 and a grown run 6 to 7, columns 5 to 8 are marked.
    const int from = std::max(grown.left - 1, lo);
    const int to = std::min(grown.right + 1, hi);
    for (int c = from; c <= to; ++c) m_excluded[static_cast<size_t>(c - lo)] = 1;
  }
}

void CRegionGrower::FindNeighbourRuns(int row, int left, int right, int step, std::vector<TRun>& found) {
  const int t = row + step;
  if (t < 0 || t >= static_cast<int>(m_page->height())) return;
  // One more column on each side brings in diagonal contact: a run 5 to 7 looks at columns 4 to 8.
  const int lo = std::max(left - 1, m_clip.left);
  const int hi = std::min(right + 1, m_clip.left + m_clip.width - 1);
  if (hi < lo) return;
  ExcludeGrownColumns(t, lo, hi);
  const int v = Value(left, row);
  for (int c = lo; c <= hi; ++c) {
    if (m_excluded[static_cast<size_t>(c - lo)] || Value(c, t) != v) continue;
    const TRun run = FindRun(c, t);
    found.push_back(run);
    c = run.right;  // the loop steps past the run's end
  }
}

bool CRegionGrower::GrowToNeighbour(TBounds& box, const TQueuedRun& queued, int step) {
  m_found.clear();
  FindNeighbourRuns(queued.row, queued.run.left, queued.run.right, step, m_found);
  // The limit is tested before the runs are recorded, so those that break it stay out of the row
  // lists; runs from earlier steps remain there after a failed grow.
  if (!UpdateBounds(box, queued.row + step, m_found)) return false;
  for (const TRun& run : m_found) AddRun(queued.row + step, run);
  return true;
}

TLocRect CRegionGrower::GrowRegion(int x, int y, const TLocRect* clip) {
  Reset();
  const int pageWidth = static_cast<int>(m_page->width());
  const int pageHeight = static_cast<int>(m_page->height());
  m_clip = IntersectWithPage(clip ? *clip : TLocRect{0, 0, pageWidth, pageHeight}, pageWidth, pageHeight);
  if (!Contains(m_clip, x, y)) return {};

  TBounds box{x, y, x, y};
  const TRun seed = FindRun(x, y);
  AddRun(y, seed);
  if (!UpdateBounds(box, y, {seed})) return {};

  const int lastRow = m_clip.top + m_clip.height - 1;
  for (size_t i = 0; i < m_queue.size(); ++i) {
    // A copy, because AddRun appends to m_queue during the calls below and may move its elements.
    const TQueuedRun queued = m_queue[i];
    // The clip's rows are kept to here; FindNeighbourRuns itself stops only at the page's edge.
    if (queued.row - 1 >= m_clip.top && !GrowToNeighbour(box, queued, -1)) return {};
    if (queued.row + 1 <= lastRow && !GrowToNeighbour(box, queued, +1)) return {};
  }
  return {box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
}

POINT FindFirstBlackFromTop(const TGreyPage& image, const TLocRect& rect) {
  const TLocRect r = IntersectWithPage(rect, static_cast<int>(image.width()), static_cast<int>(image.height()));
  for (int y = r.top; y < r.top + r.height; ++y) {
    for (int x = r.left; x < r.left + r.width; ++x) {
      if (image(static_cast<unsigned>(x), static_cast<unsigned>(y), 0) == 0) return {x, y};
    }
  }
  return {-1, -1};
}

POINT FindFirstBlackFromBottom(const TGreyPage& image, const TLocRect& rect) {
  const TLocRect r = IntersectWithPage(rect, static_cast<int>(image.width()), static_cast<int>(image.height()));
  for (int y = r.top + r.height - 1; y >= r.top; --y) {
    for (int x = r.left; x < r.left + r.width; ++x) {
      if (image(static_cast<unsigned>(x), static_cast<unsigned>(y), 0) == 0) return {x, y};
    }
  }
  return {-1, -1};
}

POINT FindBlackNearCentre(const TGreyPage& image, const TLocRect& rect) {
  const int width = static_cast<int>(image.width());
  const int height = static_cast<int>(image.height());
  // Pixels of the rectangle beyond the image count as paper.
  auto isBlack = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && image(static_cast<unsigned>(x), static_cast<unsigned>(y), 0) == 0;
  };
  // Left 10 and width 5 give column 12, the middle; width 4 gives 11, the left one of the two
  // middle columns.
  int x = (rect.width + 2 * rect.left - 1) / 2;
  int y = (rect.height + 2 * rect.top - 1) / 2;
  if (Contains(rect, x, y) && isBlack(x, y)) return {x, y};
  // Right, down, left, up, with the leg growing before each left and each right.
  static constexpr int kDx[4] = {1, 0, -1, 0};
  static constexpr int kDy[4] = {0, 1, 0, -1};
  int leg = 1;
  for (int direction = 0;; direction = (direction + 1) % 4) {
    for (int step = 0; step < leg; ++step) {
      x += kDx[direction];
      y += kDy[direction];
      if (!Contains(rect, x, y)) return {-1, -1};
      if (isBlack(x, y)) return {x, y};
    }
    // The legs run 1, 1, 2, 2, 3, 3 and so on, so the spiral must leave the rectangle in the end
    // and the loop needs no other stop.
    if (direction % 2 == 1) ++leg;
  }
}
