// The sf shape test: the s is cut off the left of the box and its outline
// checked (widest at the top and bottom, narrow in the middle), then the
// rest must end in an f.

#include <algorithm>
#include <vector>

#include "recognition/signs/DynamicsProfiles.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

struct TSfLetter {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The s's top and bottom rows, from the ink at the box's left edge.
void FindSRows(const CRleImage& rle, const RECT& box, double sp, TSfLetter& s) {
  const int mid = (box.left + box.right) / 2;
  const int quarter = (box.left + mid) / 2;
  const std::vector<int> rows = DynamicsRowProfile(rle, box.left, box.top, mid, box.bottom);
  int a = 0;
  for (; a < static_cast<int>(rows.size()); ++a) {
    if (rows[static_cast<size_t>(a)] <= 0.2 * sp) continue;
    const TDynamicsRun run = DynamicsRowRun(rle, box.left, box.top + a);
    if (run.black || (run.IsWhite() && run.end <= quarter)) break;
  }
  s.top = box.top + a;
  s.bottom = box.bottom;
  int furthest = box.bottom;
  int reach = -1;
  for (int y = box.top + a + static_cast<int>(0.5 * sp); y < box.bottom; ++y) {
    const TDynamicsRun run = DynamicsRowRun(rle, box.left, y);
    if (run.IsWhite() && run.end > quarter) {
      s.bottom = y;
      return;
    }
    if (run.IsWhite() && run.end > reach) reach = run.end, furthest = y;
    if (box.bottom - y < 0.2 * sp) break;
  }
  s.bottom = furthest;
}

// The s's right edge at the gap before the f; false when a column is
// inked over the whole height of the s.
bool FindSRight(const CRleImage& rle, const RECT& box, double sp, TSfLetter& s) {
  const int mid = (box.left + box.right) / 2;
  const int from = static_cast<int>(mid - 0.3 * sp);
  s.right = mid;
  const std::vector<int> gap = DynamicsColumnProfile(rle, from, s.top, mid, s.bottom);
  if (!gap.empty()) {
    const int least = *std::min_element(gap.begin(), gap.end());
    for (int j = static_cast<int>(gap.size()) - 1; j >= 0; --j) {
      if (gap[static_cast<size_t>(j)] != least) continue;
      s.right = from + j;
      if (j > 0 && gap[static_cast<size_t>(j - 1)] > least) break;
    }
  }
  const int half = (box.left + s.right) / 2;
  const std::vector<int> columns = DynamicsColumnProfile(rle, half, s.top, s.right, s.bottom);
  if (columns.empty() || *std::min_element(columns.begin(), columns.end()) != 0) return true;
  for (size_t j = 0; j < columns.size(); ++j) {
    if (columns[j] == s.bottom - s.top) return false;
    if (columns[j] == 0) {
      s.right = half + static_cast<int>(j);
      break;
    }
  }
  return true;
}

void FindSLeft(const CRleImage& rle, const RECT& box, double sp, TSfLetter& s) {
  int x = box.left;
  while (s.right - (x - 1) <= 2 * sp) {
    const TDynamicsRun run = DynamicsColumnRun(rle, x - 1, s.top);
    if (run.IsEmpty() || (run.IsWhite() && run.start <= s.top && run.end >= s.bottom)) break;
    --x;
  }
  s.left = x;
}

// Row by row along the s's left stroke: the middle must stay narrower than
// the top and the bottom.
bool HasSOutline(const CRleImage& rle, double sp, const TSfLetter& s) {
  int topWidth = 0, middleWidth = 0, bottomWidth = 0;
  bool bottomSeen = false;
  int x = s.left;
  for (int y = s.top; y < s.bottom; ++y) {
    TDynamicsRun run = DynamicsRowRun(rle, x, y);
    if (run.IsWhite()) run = DynamicsRowRun(rle, run.end, y);
    if (run.IsEmpty() || !run.black) continue;
    if (run.end > s.right + 0.2 * sp) {
      if (bottomSeen) break;
      return false;
    }
    const int width = run.end - run.start;
    x = run.start;
    if (y - s.top < 0.3 * sp) {
      topWidth = std::max(topWidth, width);
    } else if (s.bottom - y < 0.3 * sp) {
      bottomWidth = std::max(bottomWidth, width);
      bottomSeen = true;
    } else if (width > middleWidth) {
      middleWidth = width;
      if (middleWidth >= topWidth) return false;
    }
  }
  return bottomSeen && middleWidth < bottomWidth;
}

}  // namespace

int CDynamicSF::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const double sp = Spacing(s);
  if (box.right - box.left < 2 * sp || box.bottom - box.top < 2 * sp) return -1;
  const int d = FeatureDistance(recogniser);
  if (d < 0) return -1;
  const CRleImage& rle = *GetPage()->GetRleImage();
  TSfLetter letter;
  FindSRows(rle, box, sp, letter);
  if (!FindSRight(rle, box, sp, letter)) return -1;
  FindSLeft(rle, box, sp, letter);
  if (!HasSOutline(rle, sp, letter) || !TestTrailingF(box, s)) return -1;
  const int w = letter.right - letter.left;
  const int h = letter.bottom - letter.top;
  if (w < 0.8 * sp || w > 1.4 * sp || h < 0.8 * sp || h > 1.5 * sp) return -1;
  return d;
}
