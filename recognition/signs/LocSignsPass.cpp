// Candidate cutting of the signs pass: bands over and between the staves,
// split where the column profile rises sharply, then into row and column
// runs, the pieces merged with every candidate they touch.

#include "recognition/signs/LocSignsPass.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "recognition/page/PageBitmap.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/symbols/LocPage.h"

namespace {

// A rise of the column profile that starts an object.
constexpr int kEdgeRise = 4;

// The extent is taken from the stave's first and last samples alone. A slope widens top and
// bottom, but height is measured at the first sample, so bottom - top can exceed height on a
// slanted stave.
struct TStaveExtent {
  int left, right, top, bottom, height;
};

TStaveExtent ExtentOf(const TStaveRecord& stave) {
  const TStaffLines& first = stave.samples[0];
  const TStaffLines& last = LastSample(stave);
  return {first.x, last.x, std::min(TopLine(first), TopLine(last)), std::max(BottomLine(first), BottomLine(last)),
          BottomLine(first) - TopLine(first)};
}

// Callers compute in int while the box stores 16 bits, so edges must lie within the int16_t range
// to survive the narrowing.
TSignBox MakeBox(int left, int top, int right, int bottom) {
  return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
          static_cast<int16_t>(bottom), false};
}

bool CornerInside(const TSignBox& a, int x, int y) {
  return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
}

// Runs of a profile at threshold t as [start, end): a run starts above t
// and goes on while the entries reach t.
template <typename F>
void ForEachRun(const std::vector<uint16_t>& profile, int n, int t, F&& f) {
  int i = 0;
  while (i < n) {
    if (profile[static_cast<size_t>(i)] <= t) {
      ++i;
      continue;
    }
    // The entry at start is above t, so the loop below moves on by at least one and the outer loop
    // cannot stall.
    const int start = i;
    while (i < n && profile[static_cast<size_t>(i)] >= t) ++i;
    const bool reachesEnd = i >= n;
    // A run cut short by the end of the profile reports the last index, not n. At t = 1, {0, 2, 1,
    // 0} gives f(1, 3), but {0, 2, 1} gives f(1, 2).
    f(start, reachesEnd ? n - 1 : i);
    if (reachesEnd) break;
  }
}

// Growing wipes the old contents, and a buffer is not shrunk again, so its size says nothing about
// the current box. Callers clear and read just their own number of entries.
void EnsureBuffer(std::vector<uint16_t>& buffer, size_t entries) {
  if (buffer.size() <= entries) buffer.assign(entries + 1, 0);
}

}  // namespace

CLocSignsPass::CLocSignsPass(CRleImage* rle, TStaveTable* const* staveCursor, const TPageBitmap* pageInfo,
                             const TStaveTable* staveTable, CLocPage* page, CLocNewStems* stemCollector)
    : m_rle(rle), m_staveCursor(staveCursor), m_staveTable(staveTable), m_page(page), m_pageInfo(pageInfo),
      m_stemCollector(stemCollector) {
  // Without pageInfo both sizes stay 0. The column buffer then starts with one entry and grows on
  // demand, and the band below the last stave, which ends at m_pageHeight, comes out empty.
  if (pageInfo) m_pageWidth = pageInfo->width, m_pageHeight = pageInfo->height;
  m_columnBuf.assign(static_cast<size_t>(m_pageWidth) + 1, 0);
  m_boxes.reserve(1000);
}

CLocSignsPass::~CLocSignsPass() = default;

// The clamp keeps every loop over the staves inside the table's array, and a missing table counts
// as no staves.
int CLocSignsPass::StaveCount() const { return m_staveTable ? std::clamp(m_staveTable->count, 0, kMaxStaves) : 0; }

int CLocSignsPass::Run(CJobProgress progress) {
  // The mean line spacing and the first band need a stave.
  if (StaveCount() == 0 || !m_rle || !m_page) return 0;
  const CProgressStage stage(progress, 2);
  CollectCandidates();
  stage.Step();
  // A cancel seen here leaves the cut boxes unclassified in m_boxes. The return value is 0 on
  // every path, so it does not tell the caller about it.
  if (progress.IsCancelled()) return 0;
  RunPasses(progress);
  stage.Step();
  return 0;
}

// Odd k is the band over stave (k - 1) / 2, even k a gap. With two staves, 0 is above the first, 1
// over it, 2 between them, 3 over the second and 4 below it. The stave bands reach half a stave
// height into the gaps, so the same ink may be cut twice; merging in AddCandidate joins such
// pieces.
void CLocSignsPass::CollectCandidates() {
  const int n = StaveCount();
  for (int k = 0; k <= 2 * n; ++k) {
    TSignBox band;
    int w = 0;
    if (k % 2 == 1) {
      if (!(flags & kCutOverStaves)) continue;
      const TStaveExtent e = ExtentOf(m_staveTable->staves[(k - 1) / 2]);
      // A level stave with lines from 100 to 140 has height 40, so its band runs from 80 to 160
      // and w is 20.
      band = MakeBox(e.left, e.top - (e.height >> 1), e.right, e.bottom + (e.height >> 1));
      w = e.height >> 1;
    } else {
      if (!(flags & kCutGaps)) continue;
      if (k == 0) {
        const TStaveExtent e = ExtentOf(m_staveTable->staves[0]);
        band = MakeBox(e.left, 0, e.right, e.top);
        w = e.height >> 1;
      } else if (k == 2 * n) {
        const TStaveExtent e = ExtentOf(m_staveTable->staves[n - 1]);
        band = MakeBox(e.left, e.bottom, e.right, m_pageHeight);
        w = e.height >> 1;
      } else {
        const TStaveRecord& upper = m_staveTable->staves[k / 2 - 1];
        const TStaveRecord& lower = m_staveTable->staves[k / 2];
        const TStaveExtent a = ExtentOf(upper);
        const TStaveExtent b = ExtentOf(lower);
        // The smaller bottom line and the larger top line are taken, so the band covers the whole
        // gap at both ends of sloping staves, at the price of some stave ink.
        band = MakeBox(std::min(a.left, b.left), std::min(BottomLine(upper.samples[0]), BottomLine(LastSample(upper))),
                       std::max(a.right, b.right), std::max(TopLine(lower.samples[0]), TopLine(LastSample(lower))));
        w = ((a.height + b.height) / 2) >> 1;
      }
    }
    band.top = std::max<int16_t>(band.top, 0);
    SplitBandByColumns(band, w);
  }
}

// For example {0, 2, 3, 1, -1, -4, 0} becomes {0, 6, 0, 0, 0, -5, 0}. The total is unchanged, so
// running sums over whole runs stay valid. A zero ends a run, so {2, 0, 3} keeps two separate
// rises.
void CLocSignsPass::SharpenEdges(std::vector<int>& diffs) {
  enum class EState { kNeutral, kRising, kFalling } state = EState::kNeutral;
  size_t runStart = 0;
  for (size_t i = 0; i < diffs.size(); ++i) {
    const int v = diffs[i];
    if (v > 0) {
      if (state == EState::kRising) {
        diffs[runStart] += v;
        diffs[i] = 0;
      } else {
        state = EState::kRising;
        runStart = i;
      }
    } else if (v < 0) {
      if (state == EState::kFalling) {
        diffs[i] += diffs[i - 1];
        diffs[i - 1] = 0;
      } else {
        state = EState::kFalling;
      }
    } else {
      state = EState::kNeutral;
    }
  }
}

int CLocSignsPass::ColumnProfile(const TSignBox& box, std::vector<uint16_t>& buffer) const {
  const int width = std::max(0, box.right - box.left);
  EnsureBuffer(buffer, static_cast<size_t>(width));
  std::fill(buffer.begin(), buffer.begin() + width, 0);
  TRleRect rect;
  rect.Set(box.left, box.top, box.right, box.bottom);
  int min = 0, max = 0, mean = 0;
  // A box is read whole or not at all. One that crosses the page edge is not clipped here; its
  // entries stay 0 and it yields no runs, which is why SplitBandByColumns clips the band
  // beforehand.
  if (rect.left >= 0 && rect.top >= 0 && rect.right <= m_page->GetPageWidth() && rect.bottom <= m_page->GetPageHeight() &&
      !rect.IsEmpty()) {
    m_rle->GetColumnProfile(rect, min, max, mean, buffer.data());
    return min;
  }
  return 0;
}

void CLocSignsPass::RowProfile(const TSignBox& box, std::vector<uint16_t>& buffer) const {
  const int height = std::max(0, box.bottom - box.top);
  EnsureBuffer(buffer, static_cast<size_t>(height));
  std::fill(buffer.begin(), buffer.begin() + height, 0);
  TRleRect rect;
  rect.Set(box.left, box.top, box.right, box.bottom);
  int min = 0, max = 0, mean = 0;
  if (rect.left >= 0 && rect.top >= 0 && rect.right <= m_page->GetPageWidth() && rect.bottom <= m_page->GetPageHeight() &&
      !rect.IsEmpty()) {
    m_rle->GetRowProfile(rect, min, max, mean, buffer.data());
  }
}

void CLocSignsPass::SplitBandByColumns(const TSignBox& bandIn, int w) {
  // The profiles read only what lies in the page.
  TSignBox band = bandIn;
  band.left = static_cast<int16_t>(std::max<int>(band.left, 0));
  band.right = static_cast<int16_t>(std::min<int>(band.right, m_page->GetPageWidth()));
  band.bottom = static_cast<int16_t>(std::min<int>(band.bottom, m_page->GetPageHeight()));
  const int width = band.right - band.left;
  if (width <= 0 || band.bottom <= band.top) return;
  ColumnProfile(band, m_columnBuf);
  std::vector<int> diffs(static_cast<size_t>(width), 0);
  // Entry i is the step from column i to i + 1, so a rise is found at the column before the ink.
  // The last entry has no right neighbour and stays 0.
  for (int i = 0; i + 1 < width; ++i) diffs[i] = m_columnBuf[i + 1] - m_columnBuf[i];
  SharpenEdges(diffs);
  int i = 0;
  while (i < width) {
    if (diffs[i] < kEdgeRise) {
      ++i;
      continue;
    }
    const int start = i;
    int sum = diffs[i];
    int best = start;
    int bestSum = INT_MAX;
    // The object ends at the fall that brings the running sum closest to 0, that is, the profile
    // back to its level before the rise. The profile {1, 1, 6, 7, 7, 2, 1, 1} sharpens to a rise
    // of 6 at 1 and a fall of -6 at 5, so with w above 4 the cut is 1 to 5. Without a fall inside
    // w columns, best stays at start and nothing is cut.
    for (int j = start + 1; j < width && j - start < w; ++j) {
      sum += diffs[j];
      if (diffs[j] < 0 && std::abs(sum) < std::abs(bestSum)) best = j, bestSum = sum;
    }
    if (best - start > 1) SplitByRows(MakeBox(band.left + start, band.top, band.left + best, band.bottom));
    // The search resumes just past the middle of the cut, so an object starting in its second half
    // is still found. The step is at least 2 even when nothing was cut, which keeps the loop going
    // forward.
    i = (start + best) / 2 + 2;
  }
}

void CLocSignsPass::SplitByRows(const TSignBox& box) {
  // Each split level has its own buffer, so a run list stays intact while
  // the levels below it cut.
  RowProfile(box, m_rowBufA);
  ForEachRun(m_rowBufA, box.bottom - box.top, 1, [&](int start, int end) {
    SplitByColumns(MakeBox(box.left, box.top + start, box.right, box.top + end));
  });
}

void CLocSignsPass::SplitByColumns(const TSignBox& box) {
  // The least column value stands for ink common to all columns, such as a horizontal line through
  // the box, and the threshold lies above it. With a least of 5, a run opens at 8 and goes on
  // while the entries reach 7.
  const int least = ColumnProfile(box, m_colBufB);
  ForEachRun(m_colBufB, box.right - box.left, least + 2, [&](int start, int end) {
    ExtractRows(MakeBox(box.left + start, box.top, box.left + end, box.bottom));
  });
}

// Rows are cut a second time because the narrower box no longer holds the neighbours' ink, which
// may have bridged gaps between rows.
void CLocSignsPass::ExtractRows(const TSignBox& box) {
  RowProfile(box, m_rowBufC);
  ForEachRun(m_rowBufC, box.bottom - box.top, 1, [&](int start, int end) {
    AddCandidate(MakeBox(box.left, box.top + start, box.right, box.top + end), true);
  });
}

bool CLocSignsPass::BoxesTouch(const TSignBox& a, const TSignBox& b) {
  const auto anyCorner = [](const TSignBox& outer, const TSignBox& inner) {
    return CornerInside(outer, inner.left, inner.top) || CornerInside(outer, inner.right, inner.top) ||
           CornerInside(outer, inner.left, inner.bottom) || CornerInside(outer, inner.right, inner.bottom);
  };
  // Both directions are needed: a large box around a small one has none of its own corners inside
  // the small one.
  return anyCorner(a, b) || anyCorner(b, a);
}

TSignBox CLocSignsPass::UniteBoxes(const TSignBox& a, const TSignBox& b) {
  return MakeBox(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

bool CLocSignsPass::MergeIntoCandidates(const TSignBox& box) {
  for (size_t i = m_boxes.size(); i-- > 0;) {
    if (!BoxesTouch(m_boxes[i], box)) continue;
    // The copy must come before the slot is overwritten by the last box. The union goes back
    // through AddCandidate, as it may touch boxes the piece did not: with 0..10 and 20..30 in the
    // same rows, a piece 8..22 ends as 0..30. Each round takes one box off the list, so the
    // recursion ends.
    const TSignBox found = m_boxes[i];
    m_boxes[i] = m_boxes.back();
    m_boxes.pop_back();
    AddCandidate(UniteBoxes(found, box), true);
    return true;
  }
  return false;
}

void CLocSignsPass::AddCandidate(const TSignBox& box, bool merge) {
  if (merge && MergeIntoCandidates(box)) return;
  m_boxes.push_back(box);
}

// The result is a squared distance. Beyond an end of the stave it is measured to that end's
// middle, between the ends just vertically to the mean of both middles. With both middles at 200
// and the first sample at x = 100, the point (90, 230) gives 100 + 900 = 1000.
long CLocSignsPass::StaveDistance(int n, int x, int y) const {
  const TStaveRecord& stave = m_staveTable->staves[n];
  const TStaffLines& first = stave.samples[0];
  const TStaffLines& last = LastSample(stave);
  const long firstMid = (TopLine(first) + BottomLine(first)) / 2;
  const long lastMid = (TopLine(last) + BottomLine(last)) / 2;
  const auto square = [](long v) { return v * v; };
  if (x < first.x) return square(x - first.x) + square(y - firstMid);
  if (x > last.x) return square(x - last.x) + square(y - lastMid);
  return square(y - (firstMid + lastMid) / 2);
}

int CLocSignsPass::NearestStave(const TSignBox& box) const {
  const int x = (box.left + box.right) / 2;
  const int y = (box.top + box.bottom) / 2;
  int best = 0;
  long bestDistance = -1;
  for (int n = 0; n < StaveCount(); ++n) {
    const long d = StaveDistance(n, x, y);
    // The strict comparison gives a tie to the stave with the lower index.
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = n;
  }
  return best;
}

void CLocSignsPass::ExportCandidates(std::vector<TLocRect>& out) const {
  out.assign(m_boxes.size(), TLocRect{});
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    const TSignBox& b = m_boxes[i];
    out[i] = TLocRect{b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1};
  }
}
