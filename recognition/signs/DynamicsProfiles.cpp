/*
 * Reads ink counts and runs off the run-length page for the dynamics tests. Row and column
 * profiles share one helper that clips the rectangle, counts, and sets the counts back at the
 * caller's own offsets. The run look-ups pack the page's answer into a start, an end and a colour,
 * and the search for ink in a column builds on them.
 */
#include "recognition/signs/DynamicsProfiles.h"

#include <algorithm>
#include <cstdint>

#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/WinRect.h"

namespace {

// The part of the rectangle inside the page, profiled; the rest stays 0.
std::vector<int> ClippedProfile(const CRleImage& rle, int left, int top, int right, int bottom, bool rows) {
  // An inverted or empty rectangle gives an empty vector, so callers must check before taking a
  // minimum.
  std::vector<int> out(static_cast<size_t>(std::max(0, rows ? bottom - top : right - left)), 0);
  RECT clipped{left, top, right, bottom};
  rle.ClipRectToPage(clipped);
  const int l = clipped.left, t = clipped.top, r = clipped.right, b = clipped.bottom;
  if (l >= r || t >= b) return out;
  TRleRect rect;
  rect.Set(l, t, r, b);
  std::vector<uint16_t> buffer(static_cast<size_t>(rows ? b - t : r - l), 0);
  int min = 0, max = 0, mean = 0;
  if (rows) {
    rle.GetRowProfile(rect, min, max, mean, buffer.data());
  } else {
    rle.GetColumnProfile(rect, min, max, mean, buffer.data());
  }
  // With top at -3 and clipped to 0, the offset is 3 and the first count lands in entry 3.
  const int offset = rows ? t - top : l - left;
  for (size_t i = 0; i < buffer.size(); ++i) out[static_cast<size_t>(offset) + i] = buffer[i];
  return out;
}

}  // namespace

std::vector<int> DynamicsRowProfile(const CRleImage& rle, int left, int top, int right, int bottom) {
  return ClippedProfile(rle, left, top, right, bottom, true);
}

std::vector<int> DynamicsColumnProfile(const CRleImage& rle, int left, int top, int right, int bottom) {
  return ClippedProfile(rle, left, top, right, bottom, false);
}

TDynamicsRun DynamicsRowRun(const CRleImage& rle, int x, int y) {
  TDynamicsRun run;
  run.start = x;
  run.black = rle.GetRowRun(run.start, run.end, y) == kBlackRun;
  return run;
}

TDynamicsRun DynamicsColumnRun(const CRleImage& rle, int x, int y) {
  TDynamicsRun run;
  run.start = y;
  run.black = rle.GetColumnRun(x, run.start, run.end) == kBlackRun;
  return run;
}

int FirstInkBelow(const CRleImage& rle, int x, int y) {
  const TDynamicsRun run = DynamicsColumnRun(rle, x, y);
  if (run.IsEmpty()) return -1;
  if (run.black) return run.start;
  // Runs alternate in colour, so one more look-up is enough: black follows white unless the page
  // ends there.
  const TDynamicsRun next = DynamicsColumnRun(rle, x, run.end);
  return next.black ? next.start : -1;
}
