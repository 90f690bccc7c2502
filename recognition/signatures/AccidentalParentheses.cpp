// A reminder accidental printed in parentheses: the strokes are found by
// following them row by row from the head's row, across the staff lines.

#include "recognition/signatures/AccidentalParentheses.h"

#include <algorithm>

#include "recognition/page/RleImage.h"

namespace {

// One black run of a row, ends exclusive.
struct TRowRun {
  int start = 0;
  int end = 0;
};

// Whether row y is black across the whole window: a staff or ledger line.
bool IsLineRow(const CRleImage& rle, int left, int right, int y) {
  int x = left, end = left;
  return rle.GetRowRun(x, end, y) == kBlackRun && end >= right;
}

// The black run of row y that lies within [left, right) and meets
// [from, to] (one column of slack either side), or an empty run. Where a
// parenthesis touches the sign or the head, the stroke ends.
TRowRun RunMeeting(const CRleImage& rle, int left, int right, int y, int from, int to) {
  for (int x = left; x < right;) {
    int start = x, end = x;
    const bool black = rle.GetRowRun(start, end, y) == kBlackRun;
    if (end <= x) break;
    if (black && start >= left && end <= right && start <= to + 1 && end - 1 >= from - 1) return {start, end};
    x = end;
  }
  return {};
}

// The stroke followed from a run of row y one way (step -1 up, +1 down)
// until a row holds nothing touching it; fails (false) on a run wider than
// widest or a stroke longer than longest. Its last row goes in last and the
// middle column of its run there in endX; its columns widen span.
bool Follow(const CRleImage& rle, int left, int right, int y, TRowRun run, int step, int widest, int longest,
            int& last, int& endX, TRowRun& span) {
  last = y;
  endX = (run.start + run.end - 1) / 2;
  for (int row = y + step, length = 1; length <= longest; row += step, ++length) {
    if (!rle.FindRowRecord(row)) return false;
    if (IsLineRow(rle, left, right, row)) continue;
    const TRowRun next = RunMeeting(rle, left, right, row, run.start, run.end - 1);
    if (next.end <= next.start) return true;
    if (next.end - next.start > widest) return false;
    run = next;
    last = row;
    endX = (run.start + run.end - 1) / 2;
    span.start = std::min(span.start, run.start);
    span.end = std::max(span.end, run.end);
  }
  return false;
}

}  // namespace

bool FindParenthesis(const CRleImage& rle, int left, int right, int y, int spacing, bool opening, TRleRect& out) {
  // Rows off the page have no record; columns past its width no runs.
  left = std::max(left, 0);
  if (spacing < 4 || right - left < 2 || !rle.FindRowRecord(y)) return false;
  const int widest = std::max(2, spacing / 3);
  const int longest = 5 * spacing / 2;
  // A head on a line has the line at its centre row: start on the nearest
  // row the line does not cover.
  int row = -1;
  for (int d = 0; d <= spacing / 3 && row < 0; ++d) {
    for (const int r : {y - d, y + d}) {
      if (row < 0 && rle.FindRowRecord(r) && !IsLineRow(rle, left, right, r)) row = r;
    }
  }
  if (row < 0) return false;
  for (int x = left; x < right;) {
    int start = x, end = x;
    const bool black = rle.GetRowRun(start, end, row) == kBlackRun;
    if (end <= x) break;
    x = end;
    if (!black || start < left || end > right || end - start > widest) continue;
    const TRowRun first{start, end};
    TRowRun span = first;
    int top = row, bottom = row, topX = 0, bottomX = 0;
    if (!Follow(rle, left, right, row, first, -1, widest, longest, top, topX, span)) continue;
    if (!Follow(rle, left, right, row, first, 1, widest, longest, bottom, bottomX, span)) continue;
    const int height = bottom - top + 1;
    if (2 * height < 3 * spacing || height > longest) continue;
    // The bulge: the stroke's middle stands out from both its ends.
    int middle = (top + bottom) / 2;
    while (middle < bottom && IsLineRow(rle, left, right, middle)) ++middle;
    const TRowRun centre = RunMeeting(rle, span.start, span.end, middle, span.start, span.end - 1);
    if (centre.end <= centre.start) continue;
    const int bulge = std::max(1, spacing / 10);
    const bool bulges = opening ? centre.start + bulge <= std::min(topX, bottomX) - 1
                                : centre.end - 1 - bulge >= std::max(topX, bottomX) + 1;
    if (!bulges) continue;
    out.Set(span.start, top, span.end, bottom + 1);
    return true;
  }
  return false;
}
