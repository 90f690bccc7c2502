// The holes of a time-signature figure: each loop's hole is followed row by
// row, graded by which of its sides is open or the thinner, and the grades
// of the upper and the lower loop tell 3, 6, 8 and 9 apart. The 5 and the
// 4 are told by the runs along their open sides.

#include "recognition/signatures/TimeDigitReader.h"

#include <algorithm>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/signatures/TimeDigitRuns.h"

namespace {

constexpr int kNoHole = 0xffff;
constexpr int kOpenLeft = 0x300;
constexpr int kOpenRight = 3;
constexpr int kThinLeft = 0x200;
constexpr int kThinRight = 2;
constexpr int kMaxHoleRows = 128;

struct THoleRow {
  int holeStart = 0;
  int holeEnd = 0;
  int leftStart = 0;
  int leftEnd = 0;
  int rightStart = 0;
  int rightEnd = 0;
};

// Where the hole is looked for in the box's middle row: its column, or -1.
int FindHoleColumn(const CRleImage& image, const TRleRect& box, int row) {
  const int l = box.left, r = box.right;
  const int x0 = (l + r) / 2;
  const TPixelRun at = RowRunAt(image, x0, row);
  if (!at.black) return x0;
  if (at.start <= l + 1 && at.end >= r - 1) return -1;
  if (at.start > l + 1) {
    const TPixelRun gap = RowRunAt(image, at.start - 1, row);
    if (!gap.black && gap.start > l) return (gap.start + gap.end - 1) / 2;
  }
  if (at.end < r - 1) {
    const TPixelRun gap = RowRunAt(image, at.end, row);
    if (gap.black || gap.end >= r) return -1;
    return (gap.start + gap.end - 1) / 2;
  }
  return -1;
}

// The sides of the hole in one row: the ink left and right of the white
// run, reaching over one further gap that lies inside the box.
THoleRow MeasureHoleRow(const CRleImage& image, const TRleRect& box, const TPixelRun& hole, int y,
                        int& clipped) {
  const int l = box.left, r = box.right;
  THoleRow row;
  row.holeStart = hole.start;
  row.holeEnd = hole.end;
  int start = hole.start;
  if (hole.start > 0) {
    const TPixelRun ink = RowRunAt(image, hole.start - 1, y);
    start = ink.start;
    if (ink.start > 0) {
      const TPixelRun gap = RowRunAt(image, ink.start - 1, y);
      if (!gap.black && gap.start > l && gap.start > 0) start = RowRunAt(image, gap.start - 1, y).start;
    }
  }
  int end = hole.start;
  if (start < l) start = l, ++clipped;
  if (end > r) end = r, ++clipped;
  // A hole open to the left leaves no side: its width is 0.
  row.leftStart = start, row.leftEnd = std::max(end, start);
  const TPixelRun ink = RowRunAt(image, hole.end, y);
  int rightEnd = ink.black ? ink.end : hole.end;
  if (ink.black) {
    const TPixelRun gap = RowRunAt(image, ink.end, y);
    if (!gap.black && gap.end < r && gap.end > gap.start) rightEnd = RowRunAt(image, gap.end, y).end;
  }
  row.rightStart = std::clamp(hole.end, l, r);
  row.rightEnd = std::clamp(rightEnd, l, r);
  return row;
}

// Step 6 of the grading: which side is the thinner over the graded rows.
int GradeSides(const std::vector<THoleRow>& rows, bool upper) {
  const int K = static_cast<int>(rows.size());
  const int from = upper ? 0 : std::max(K / 2 - 1, 0);
  const int to = upper ? std::min(K / 2 + 1, K - 1) : K - 1;
  int sumL = 0, sumR = 0, n = 0;
  int nL = 1 << 20, nR = 1 << 20;
  for (int k = from; k <= to; ++k) {
    const THoleRow& row = rows[static_cast<size_t>(k)];
    const int a = row.leftEnd - row.leftStart, b = row.rightEnd - row.rightStart;
    sumL += a, sumR += b, ++n;
    nL = std::min(nL, a), nR = std::min(nR, b);
    if (k == from) continue;
    const THoleRow& prev = rows[static_cast<size_t>(k - 1)];
    if (upper) {
      nL = std::min(nL, row.leftEnd - prev.leftStart);
      nR = std::min(nR, prev.rightEnd - row.rightStart);
    } else {
      nL = std::min(nL, prev.leftEnd - row.leftStart);
      nR = std::min(nR, row.rightEnd - prev.rightStart);
    }
  }
  if (n == 0) return kNoHole;
  const int mL = (sumL + n / 2) / n, mR = (sumR + n / 2) / n;
  const int d = std::max(2, ((mL + mR) / 2 + 1) / 3);
  if (nL < nR - d || mL <= mR - d) return kThinLeft;
  if (nR < nL - d || mR <= mL - d) return kThinRight;
  return 0;
}

// A hole widens towards its middle rows; one that mostly narrows there is
// no loop's hole.
bool HasLoopShape(const std::vector<THoleRow>& rows) {
  const int K = static_cast<int>(rows.size());
  int widening = 0, other = 0;
  for (int k = K / 2 - 1; k >= 0; --k) {
    const THoleRow& row = rows[static_cast<size_t>(k)];
    const THoleRow& below = rows[static_cast<size_t>(k + 1)];
    widening += (below.holeStart < row.holeStart) + (below.holeEnd > row.holeEnd);
    other += (below.holeStart > row.holeStart) + (below.holeEnd < row.holeEnd);
  }
  for (int k = K / 2 + 1; k < K; ++k) {
    const THoleRow& row = rows[static_cast<size_t>(k)];
    const THoleRow& above = rows[static_cast<size_t>(k - 1)];
    widening += (row.holeStart > above.holeStart) + (row.holeEnd < above.holeEnd);
    other += (row.holeStart < above.holeStart) + (row.holeEnd > above.holeEnd);
  }
  return other <= widening;
}

// The middle of the white run; where the hole opens its run goes on
// beyond the box, and the walk keeps its column so as to stay in the
// figure.
int MiddleInBox(const TPixelRun& run, int l, int r, int x) {
  if (run.start < l || run.end > r) return x;
  return (run.start + run.end - 1) / 2;
}

int LeftGrade(int grade) { return grade >> 8; }
int RightGrade(int grade) { return grade & 0xff; }

}  // namespace

int CTimeDigitReader::AnalyseHole(const TRleRect& box, int y0, bool upper) const {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int H = b - t;
  if (box.IsEmpty()) return kNoHole;
  const int c = FindHoleColumn(m_page->rleImage, box, y0 - H / 2);
  if (c < 0) return kNoHole;
  // Up to the ink under the hole, then through it.
  int y = y0;
  bool metInk = false;
  for (int k = 0; k < H / 4 && y >= t; ++k, --y) {
    if (IsInkAt(m_page->rleImage, c, y)) {
      metInk = true;
      break;
    }
  }
  if (!metInk) y = y0;
  while (y >= t && IsInkAt(m_page->rleImage, c, y)) --y;
  bool openLeft = false, openRight = false;
  int x = c;
  int top = y;
  for (; y >= t; --y) {
    const TPixelRun run = RowRunAt(m_page->rleImage, x, y);
    if (run.black || run.end <= run.start) break;
    openLeft = openLeft || run.start < l;
    openRight = openRight || run.end > r;
    x = MiddleInBox(run, l, r, x);
    top = y;
  }
  // Down again from the top row's run, where the walk up left it.
  std::vector<THoleRow> rows;
  int clipped = 0;
  for (y = top; y < b && static_cast<int>(rows.size()) < kMaxHoleRows; ++y) {
    const TPixelRun run = RowRunAt(m_page->rleImage, x, y);
    if (run.black || run.end <= run.start) break;
    openLeft = openLeft || run.start <= l;
    openRight = openRight || run.end >= r;
    rows.push_back(MeasureHoleRow(m_page->rleImage, box, run, y, clipped));
    x = MiddleInBox(run, l, r, x);
  }
  const int K = static_cast<int>(rows.size());
  if (clipped >= K || K <= 3) return kNoHole;
  const int sides = GradeSides(rows, upper);
  if (sides == kNoHole || !HasLoopShape(rows)) return kNoHole;
  int grade = sides;
  if (openLeft) grade = kOpenLeft | RightGrade(grade);
  if (openRight) grade = (grade & 0xff00) | kOpenRight;
  return grade;
}

std::pair<int, bool> CTimeDigitReader::ClassifyLoops(const TRleRect& box) const {
  const int mid = (box.top + box.bottom) / 2;
  TRleRect upperHalf, lowerHalf;
  upperHalf.Set(box.left, box.top, box.right, mid);
  lowerHalf.Set(box.left, mid + 1, box.right, box.bottom);
  const int u = AnalyseHole(upperHalf, mid - 1, false);
  const int v = AnalyseHole(lowerHalf, box.bottom - 1, true);
  // An engraved 6 whose top ends in a hanging ball leaves a pocket under
  // the ball that is no loop: with a closed loop below, the figure is a 6
  // when its top is open on the right, which the caller asks of it.
  if (u == kNoHole && v != kNoHole && LeftGrade(v) != 3 && RightGrade(v) != 3) return {6, true};
  if (u == kNoHole || v == kNoHole) return {0, false};
  const int uL = LeftGrade(u), uR = RightGrade(u), vL = LeftGrade(v), vR = RightGrade(v);
  if (uL != 0 && vL != 0 && uR == 0 && vR == 0) return {3, uL == 3 && vL == 3};
  if (uL == 3 && vL == 0 && uR == 0 && vR == 0) return {3, false};
  if (u == 0 && v == 0) return {8, true};
  if (uR == 2 && vL == 2 && uL == 0 && vR == 0) return {8, false};
  if (uR != 0 && uL != 3 && vL != 3 && vR != 3) return {6, uR == 3};
  if (vL != 0 && vR == 0 && u == 0) return {9, vL == 3};
  return {0, false};
}

int CTimeDigitReader::IsFive(const TRleRect& box) const {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int H = b - t;
  const int q = t + (H + 2) / 4;
  const int centre = (l + r + 1) / 2 - 1;
  bool openTop = false;
  for (int y = q - 2; y <= q + 2 && !openTop; ++y) {
    const TPixelRun run = RowRunAt(m_page->rleImage, centre, y);
    openTop = !run.black && run.start > l && run.end > r;
  }
  TRleRect lowerHalf;
  lowerHalf.Set(l, (t + b) / 2 + 1, r, b);
  const int v = AnalyseHole(lowerHalf, b - 1, true);
  return openTop && v != kNoHole && LeftGrade(v) != 0 && RightGrade(v) == 0 ? 5 : 0;
}

namespace {

// Rises and falls of the left edges of the white right of a 4's diagonal
// (a value at the box's left edge counts as a rise and is passed over) and
// of the white left of it.
struct TEdgeMoves {
  int rises = 0;
  int falls = 0;
};

TEdgeMoves CountEdgeMoves(const std::vector<int>& A, const std::vector<int>& B, int l) {
  TEdgeMoves moves;
  for (size_t i = 1, previous = 0; i < A.size(); ++i) {
    if (A[i] == l) {
      ++moves.rises;
      continue;
    }
    if (A[i] > A[previous]) {
      ++moves.rises;
    } else {
      ++moves.falls;
    }
    previous = i;
  }
  for (size_t i = 1; i < B.size(); ++i) {
    moves.rises += B[i] > B[i - 1];
    moves.falls += B[i] < B[i - 1];
  }
  return moves;
}

}  // namespace

int CTimeDigitReader::IsFour(const TRleRect& box, int middle) const {
  const int l = box.left, t = box.top, r = box.right;
  const int W = r - l, H = box.bottom - t;
  if (W <= 0 || H <= 0) return 0;
  int best = t, bestStart = r;
  for (int y = t; y <= t + (H + 5) / 10; ++y) {
    const TPixelRun run = RowRunAt(m_page->rleImage, r - 1, y);
    if (run.black) continue;
    if (run.start > bestStart && bestStart < r) break;
    if (run.start < bestStart) best = y, bestStart = run.start;
  }
  const int xq = l + (3 * W + 4) / 8;
  int found = -1;
  for (int y = best; y < middle; ++y) {
    const TPixelRun run = RowRunAt(m_page->rleImage, r - 1, y);
    if (!run.black && run.start > xq) {
      found = y;
      break;
    }
    if (run.black && run.start > xq && run.end <= r + (W + 2) / 4) {
      const TPixelRun white = RowRunAt(m_page->rleImage, run.start - 1, y);
      if (white.start > xq) {
        found = y;
        break;
      }
    }
  }
  if (found < 0) return 0;
  const int xc = l + (3 * W + 2) / 4;
  int y = found + 1;
  for (; y < middle; ++y) {
    const TPixelRun run = RowRunAt(m_page->rleImage, xc, y);
    const bool goesOn = (!run.black && run.start <= l && run.end >= r) ||
                        (run.black && run.start <= l && run.end >= r) ||
                        (run.black && run.start > l && run.end >= r + W / 4) ||
                        (run.black && run.start <= l - W / 4);
    if (!goesOn) break;
  }
  if (y >= middle) return 0;
  const int start = y > found + 1 ? y : found;
  std::vector<int> A, B;
  int x = r - 1;
  for (y = start; y < middle && static_cast<int>(A.size()) < kMaxHoleRows; ++y) {
    TPixelRun run = RowRunAt(m_page->rleImage, x, y);
    if (run.black) {
      const int leftGap = x - run.start, rightGap = run.end - x;
      const bool right = rightGap <= leftGap;
      if ((right ? rightGap : leftGap) >= (W + 2) / 4) break;
      x = right ? run.end : run.start - 1;
      if (x < 0) break;
      run = RowRunAt(m_page->rleImage, x, y);
    }
    if (run.start < l) {
      A.push_back(l);
    } else {
      A.push_back(run.start);
      x = run.start;
    }
  }
  for (y = start; y < middle && static_cast<int>(B.size()) < kMaxHoleRows; ++y) {
    const TPixelRun run = RowRunAt(m_page->rleImage, l, y);
    B.push_back(run.black || run.end >= r ? r : run.end);
  }
  if (A.size() < 4) return 0;
  const TEdgeMoves moves = CountEdgeMoves(A, B, l);
  const int N = static_cast<int>(A.size() + B.size());
  const bool four = moves.falls > (N + 4) / 8 && moves.rises < (N + 2) / 4 &&
                    moves.falls >= moves.rises + std::max(2, (N + 8) / 16);
  return four ? 4 : 0;
}
