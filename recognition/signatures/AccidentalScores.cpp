// Feature points of sharps, naturals and flats in a candidate box, added up
// from black-pixel profiles and turned into a confidence per mille.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/signatures/AccidentalProfiles.h"
#include "recognition/signatures/AccidentalScoring.h"
#include "recognition/page/PageState.h"

namespace {

// The two strokes of a sharp or natural in one half of its box: the first
// greatest column of the left half and the greatest of the right half.
struct TStrokePair {
  int left = 0;
  int right = 0;
};

enum class ESignKind { kSharp, kNatural };

// The points of one half of a sharp or natural. upper: the half above the
// expected row.
int ScoreHalf(const TAccidentalProfile& p, int w, bool upper, ESignKind kind, TStrokePair& strokes) {
  const int B = p.FirstMaxIndex(0, w);
  const int D = p.FirstMaxIndex(w, 2 * w);
  strokes = {B, D};
  const int pb = p.At(B);
  const int pd = p.At(D);
  int sum = 0;
  if (kind == ESignKind::kSharp) {
    // The right stroke of a sharp rises higher, the left one reaches lower.
    const bool balanced = upper ? (pd + 2 >= pb && 2 * pb >= pd) : (pb >= pd && 2 * pd >= pb);
    if (balanced) sum += 5;
    if (w / 4 <= B && B <= w - w / 4 + (upper ? 1 : 0)) sum += 2;
    if (w + w / 4 <= D && D <= 2 * w - w / 4) sum += 2;
  } else {
    // A natural's left stroke rises above its right one, which reaches lower.
    if (upper ? pd < pb : pb < pd) sum += 5;
    if (B <= w - w / 4) sum += 2;
    if (D >= w + w / 4) sum += 2;
  }
  const int level = upper ? (p.mean + p.max) / 2 : p.mean;
  int leftFirst = 0, leftLast = 0, rightFirst = 0, rightLast = 0;
  const int leftWidth = p.RunWidthAround(B, level, !upper, leftFirst, leftLast);
  const int rightWidth = p.RunWidthAround(D, level, !upper, rightFirst, rightLast);
  // Below the expected row the left stroke's width points need no width.
  const bool leftCounts = leftWidth > 0 || !upper;
  if (leftCounts && leftWidth <= w / 4 + 4) ++sum;
  if (leftCounts && leftWidth <= w / 8 + 4) ++sum;
  if (rightWidth > 0 && rightWidth <= w / 4 + 4) ++sum;
  if (rightWidth > 0 && rightWidth <= w / 8 + 4) ++sum;
  if (kind == ESignKind::kSharp) {
    if (leftWidth > 0 && leftFirst >= w / 8) sum += 2;
    if (rightWidth > 0 && rightLast <= 2 * w - w / 8) sum += 2;
  } else {
    if (leftWidth > 0 && leftFirst == 0) sum += 2;
    if (rightWidth > 0 && rightLast >= 2 * w - 1) sum += 2;
  }
  return sum;
}

// The black run of column x through row y, with the runs that start gap rows
// beyond its ends added when it ends within reach of the row; 0 on white.
int BridgedRun(const CRleImage& rle, int x, int y, int gap, int reach) {
  int start = y, end = 0;
  if (rle.GetColumnRun(x, start, end) != kBlackRun) return 0;
  int length = end - start;
  if (start > y - reach) {
    int s = start - gap, e = 0;
    if (s >= 0 && rle.GetColumnRun(x, s, e) == kBlackRun) length += e - s;
  }
  if (end < y + reach) {
    int s = end - 1 + gap, e = 0;
    if (rle.GetColumnRun(x, s, e) == kBlackRun) length += e - s;
  }
  return length;
}

int PlainRun(const CRleImage& rle, int x, int y) {
  int start = y, end = 0;
  return rle.GetColumnRun(x, start, end) == kBlackRun ? end - start : 0;
}

// The vertical-run points of a sharp: two tall strokes in their halves with
// a lower stretch between them.
int ScoreSharpRuns(const CRleImage& rle, const TRleRect& box, int f, int H, uint16_t* buffer) {
  const int count = box.right - box.left;
  if (count <= 0) return 0;
  for (int i = 0; i < count; ++i) {
    buffer[i] = static_cast<uint16_t>(BridgedRun(rle, box.left + i, f, 4, H / 8));
  }
  const int m = *std::max_element(buffer, buffer + count);
  int sum = 0;
  if (m >= H / 4) {
    ++sum;
    if (m <= H / 8 + H / 4 + H / 2) ++sum;
  }
  const int a = FindPeakIndex(buffer, count, m, m / 4);
  const int b = FindDescendingIndex(buffer, count - 1, m, m / 4);
  if (a != b) ++sum;
  if (a <= count / 2) ++sum;
  if (b >= count / 2) ++sum;
  if (a < b) {
    for (int i = a + 1; i < b; ++i) {
      if (4 * buffer[i] < 3 * m) {
        sum += 3;
        break;
      }
    }
  }
  return sum;
}

// The frame a sharp and a natural share: vetoes, the two halves, the
// middle band and the two bars. -1 for a veto.
int ScoreSignFrame(const CRleImage& rle, const TRleRect& box, int f, int w, int n, int H, uint16_t* buffer,
                   ESignKind kind) {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int third = (b - t) / 3;
  if (!TakeColumnProfile(rle, l, t, r, t + third, buffer).Varies()) return -1;
  if (!TakeColumnProfile(rle, l, b - third, r, b, buffer).Varies()) return -1;
  if (kind == ESignKind::kSharp) {
    const int quarter = (b - t) / 4;
    const TAccidentalProfile rows = TakeRowProfile(rle, l, t + quarter, r, b - quarter, buffer);
    if (rows.IsEmpty() || rows.min == 0) return -1;
  }
  const TAccidentalProfile upper = TakeColumnProfile(rle, l, t, r, f, buffer);
  if (!upper.Varies()) return -1;
  TStrokePair up;
  int sum = ScoreHalf(upper, w, true, kind, up);
  const TAccidentalProfile lower = TakeColumnProfile(rle, l, f, r, b, buffer);
  if (!lower.Varies()) return -1;
  TStrokePair down;
  sum += ScoreHalf(lower, w, false, kind, down);

  const int from = std::max(up.left, down.left);
  const int to = std::min(up.right, down.right);
  const TAccidentalProfile middle = TakeColumnProfile(rle, l + from, f - n / 4, l + to + 1, f + n / 4, buffer);
  if (!middle.IsEmpty()) {
    if (middle.min + middle.max / 8 < middle.max) sum += 2;
    int below = 0;
    for (int i = 0; i < middle.count; ++i) below += middle.values[i] < middle.mean ? 1 : 0;
    if (2 * below >= middle.count) sum += 2;
  }

  const TAccidentalProfile rows = TakeRowProfile(rle, l, t, r, b, buffer);
  auto barNear = [&](int row) {
    for (int k = row - 1; k <= row + 1; ++k) {
      if (rows.At(k) > rows.mean) return true;
    }
    return false;
  };
  if (barNear(n - H / 8)) sum += 2;
  if (barNear(n + H / 8)) sum += 2;
  return sum;
}

void SetOutput(TRleRect& out, const TRleRect& box) { out = box; }

}  // namespace

int SharpConfidence(int sum) { return sum <= kSharpThreshold ? 0 : (sum - kSharpThreshold) * 1000 / 27; }
int NaturalConfidence(int sum) { return sum <= kNaturalThreshold ? 0 : (sum - kNaturalThreshold) * 1000 / 24; }
int FlatConfidence(int sum) { return sum <= kFlatThreshold ? 0 : (sum - kFlatThreshold) * 1000 / 9; }

int CAccidentalScorer::ScoreSharp(const TRleRect& box, TRleRect& out, int f, int w, int n, int H,
                                uint16_t* buffer) const {
  if (box.IsEmpty() || w <= 0) return 0;
  const int frame = ScoreSignFrame(m_page->rleImage, box, f, w, n, H, buffer, ESignKind::kSharp);
  if (frame < 0) return 0;
  const int runs = ScoreSharpRuns(m_page->rleImage, box, f, H, buffer);
  const int score = SharpConfidence(frame + runs);
  if (score > 0) SetOutput(out, box);
  return score;
}

int CAccidentalScorer::ScoreNatural(const TRleRect& box, TRleRect& out, int f, int w, int n, int H,
                                  uint16_t* buffer) const {
  if (box.IsEmpty() || w <= 0) return 0;
  const int frame = ScoreSignFrame(m_page->rleImage, box, f, w, n, H, buffer, ESignKind::kNatural);
  if (frame < 0) return 0;
  const int score = NaturalConfidence(frame);
  if (score > 0) SetOutput(out, box);
  return score;
}

int CAccidentalScorer::ScoreFlat(const TRleRect& box, TRleRect& out, int b, int H, uint16_t* buffer) const {
  if (box.IsEmpty()) return 0;
  const CRleImage& rle = m_page->rleImage;
  const int L = box.left, top = box.top, R = box.right, bottom = box.bottom;
  const int width = R - L;
  const int R3 = L + 3 * width / 4;
  const int d = R3 - L;
  // 1. Ink above and below the expected row, neither uniform.
  for (const auto& p : {TakeColumnProfile(rle, L, top, R, b, buffer), TakeColumnProfile(rle, L, b, R, bottom, buffer)}) {
    if (p.IsEmpty() || p.mean == p.min || p.mean == p.max) return 0;
  }
  int sum = 0;
  // 2. The stem above the box, in its left three quarters.
  const int bandTop = top - H / 4;
  const int bandBottom = top + H / 8;
  const TAccidentalProfile above = TakeColumnProfile(rle, L, bandTop, R3, bandBottom, buffer);
  bool stemFound = false;
  int stemWidth = 0;
  if (!above.IsEmpty()) {
    const int i = FindPeakIndex(above.values, above.count, above.max, 3);
    const int bound = d - H / 16 - H / 8;
    if (i < bound || (bound <= 4 && i < 5) || i < d / 4) {
      sum = 2;
      const int pi = above.At(i);
      if (pi > above.mean + 1 && 3 * pi > bandBottom - bandTop) {
        stemFound = true;
        if (pi >= H / 16) sum = 4;
        int first = 0, last = 0;
        stemWidth = above.RunWidthAround(i, (above.mean + above.max) / 2, true, first, last);
        if (d / 8 <= stemWidth && stemWidth <= d / 2) sum += 2;
      }
    }
  }
  // 3. The stem over the box, at its left, and the bowl falling away to the
  // right.
  const TAccidentalProfile whole = TakeColumnProfile(rle, L, top, R, bottom, buffer);
  const int j = FindPeakIndex(whole.values, whole.count, whole.max, 1);
  if (j <= d / 4) sum += 3;
  int first = 0, last = 0;
  const int F = whole.RunWidthAround(j, whole.mean, false, first, last);
  if (d / 8 <= F && F <= d / 4 + d / 8) sum += 2;
  if (stemFound && F <= 2 * stemWidth && stemWidth <= 2 * F) sum += 2;
  bool rises = false;
  const int fallFrom = d / 2 + d / 8;
  for (int k = fallFrom + 1; k <= fallFrom + d / 2 - d / 8 && k < whole.count; ++k) {
    if (whole.At(k) > whole.At(k - 1)) rises = true;
  }
  if (!rises) sum += 2;
  // 4. The right half's columns against the box's height.
  const TAccidentalProfile rightHalf = TakeColumnProfile(rle, (L + R) / 2, top, R, bottom, buffer);
  if (!rightHalf.IsEmpty() && (((rightHalf.mean + rightHalf.max) / 2) & ~1) >= ((bottom - top) & ~1)) ++sum;
  // 5. Narrow rows: the bowl's sides above and below the row, the stem alone
  // above the box.
  auto narrowRows = [&](const TAccidentalProfile& rows) {
    int narrow = 0;
    for (int k = 0; k < rows.count; ++k) narrow += 2 * rows.values[k] < width ? 1 : 0;
    return narrow;
  };
  auto inMiddle = [](int value, int band) { return band / 4 <= value && value <= band - band / 4; };
  const TAccidentalProfile upperRows = TakeRowProfile(rle, L, top, R, b, buffer);
  if (!upperRows.IsEmpty() && inMiddle(narrowRows(upperRows), upperRows.count)) ++sum;
  const TAccidentalProfile lowerRows = TakeRowProfile(rle, L, b, R, bottom, buffer);
  const int lowerLevel = (lowerRows.mean + lowerRows.max) / 2;
  if (!lowerRows.IsEmpty() && inMiddle(narrowRows(lowerRows), lowerRows.count)) ++sum;
  const TAccidentalProfile stemRows = TakeRowProfile(rle, L, top - H / 4, R, top, buffer);
  if (!stemRows.IsEmpty()) {
    if (2 * narrowRows(stemRows) >= stemRows.count) ++sum;
    if (stemRows.mean < lowerLevel) sum += 2;
  }
  // 6. Vertical runs through the row: tall at the stem, short in the bowl.
  std::vector<int> bridged(static_cast<size_t>(std::max(width, 0)));
  std::vector<int> plain(bridged.size());
  for (int k = 0; k < width; ++k) {
    bridged[static_cast<size_t>(k)] = BridgedRun(rle, L + k, b, 3, H / 8);
    plain[static_cast<size_t>(k)] = PlainRun(rle, L + k, b);
  }
  if (width > 0) {
    const int m = *std::max_element(bridged.begin(), bridged.end());
    if (m >= H / 4) {
      ++sum;
      if (m <= H / 2 + H / 4) ++sum;
    }
    const int plainMax = *std::max_element(plain.begin(), plain.end());
    const int plainMin = *std::min_element(plain.begin(), plain.end());
    bool tallInBowl = false;
    for (int k = d / 2; k < d; ++k) tallInBowl |= 4 * plain[static_cast<size_t>(k)] >= 3 * plainMax;
    if (!tallInBowl) ++sum;
    bool outerSide = false;
    for (int k = d / 2 + d / 4; k < d; ++k) outerSide |= plain[static_cast<size_t>(k)] > 2 * plainMin + 1;
    if (outerSide) sum += 3;
  }
  const int score = FlatConfidence(sum);
  if (score > 0) SetOutput(out, box);
  return score;
}
