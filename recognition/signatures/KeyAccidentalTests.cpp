// One sharp or flat of a key signature at its expected place in a window of
// a stave: the window is cut before a barline, shrunk to the sign and the
// sign's box scored.

#include <algorithm>
#include <cstdlib>

#include "recognition/signatures/AccidentalProfiles.h"
#include "recognition/signatures/AccidentalScoring.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

TStaffLines KeyLinesAt(const TStaveRecord& stave, int x) {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  if (stave.sampleCount >= 1) InterpolateStaffLines(lines, stave);
  return lines;
}

// The smallest of values [from, to) of a profile, clamped to it.
int LowestOf(const TAccidentalProfile& p, int from, int to) {
  if (p.IsEmpty()) return 0;
  to = std::min(to, p.count);
  from = std::clamp(from, 0, p.count - 1);
  return p.MinOfRange(from, std::max(to, from + 1));
}

// How far a sharp's bars reach left and right of its strongest column in one
// band (index n of the profile is that column).
void SharpReach(const TAccidentalProfile& p, int n, bool onLine, bool rightOrEqual, int& leftReach,
                int& rightReach) {
  const int F = LowestOf(p, 0, n);
  const int leftLevel = (p.mean + F) / 2;
  int i = n;
  while (i > 1 && p.At(i - 1) > leftLevel) --i;
  leftReach = n - i;
  const int G = LowestOf(p, n, 2 * n);
  int K = onLine ? (p.mean + G) / 2 : (p.mean + 3 * G) / 4;
  if (K == 0) K = 1;
  int k = n;
  while (k + 1 < p.count && (rightOrEqual ? p.At(k + 1) >= K : p.At(k + 1) > K)) ++k;
  rightReach = k - n;
}

// Whether a column of the sign's columns over rows [top, bottom) is a stroke
// passing through (a stem or barline): only examined when the part is at
// least minHeight rows high.
bool CrossedBy(const CRleImage& rle, int left, int right, int top, int bottom, int minHeight, uint16_t* buffer,
               bool orEqual) {
  const int h = bottom - top;
  if (h < minHeight || h <= 0) return false;
  const TAccidentalProfile p = TakeColumnProfile(rle, left, top, right, bottom, buffer);
  return orEqual ? p.max >= h / 2 + h / 4 : !(p.max < h / 2 + h / 4);
}

}  // namespace

int CKeySignatureReader::TestKeySharp(TRleRect& window, int p, uint16_t* buffer, const TStaveRecord& stave) const {
  const CRleImage& rle = m_page->rleImage;
  const TStaffLines lines = KeyLinesAt(stave, (window.left + window.right) / 2);
  const int H = StaveHeightAt(lines);
  const int top = lines.GetLineY(0);
  const int bottom = lines.GetLineY(4);
  const int f = PositionCodeY(lines, p);
  const int n = 2 * H / 5;
  if (H <= 0 || n <= 0 || window.IsEmpty()) return 0;

  // 2. A barline or the next sign ends the window.
  int right = window.right;
  bool cut = false;
  const TAccidentalProfile full = TakeColumnProfile(rle, window.left, top, window.right, bottom, buffer);
  if (full.min == 0) {
    const int e = static_cast<int>(std::find(full.values, full.values + full.count, uint16_t{0}) - full.values);
    if (e >= 2 && full.At(e - 2) > 0) {
      right = window.left + e - 1;
      cut = true;
    }
  }
  if (!cut && full.max > H - 3) {
    const int k = FindPeakIndex(full.values, full.count, full.max, 4);
    if (k >= 3) {
      right = window.left + k - 1;
      cut = true;
    }
  }

  // 3. The band of the sign must hold strokes.
  const TAccidentalProfile band = TakeColumnProfile(rle, window.left, f - n, right, f + n, buffer);
  if (band.IsEmpty() || !(band.min < band.mean - 2 && band.max > band.mean + 2)) return 0;
  // 4. The strongest column, n columns either side.
  const int c = window.left + FindPeakIndex(band.values, band.count, band.max, 7);
  const int workLeft = c - n;
  const int workRight = cut ? right : c + n + 1;
  const bool onLine = p % 2 == 0;
  // 5., 6. How far the bars reach above and below the row.
  const TAccidentalProfile upper = TakeColumnProfile(rle, workLeft, f - H / 4, workRight, f, buffer);
  if (upper.IsFlat()) return 0;
  int l = 0, k = 0;
  SharpReach(upper, n, onLine, false, l, k);
  const TAccidentalProfile lower = TakeColumnProfile(rle, workLeft, f, workRight, f + H / 4, buffer);
  if (lower.IsFlat()) return 0;
  int l2 = 0, k2 = 0;
  SharpReach(lower, n, onLine, true, l2, k2);
  const int left = std::max(c - l, c - l2);
  int signRight = std::min(c + k, c + k2);
  int adjust = 0;
  if (std::abs(k - k2) <= 2) {
    adjust = std::abs(k - k2);
    signRight += adjust;
  }
  // 7. Size.
  const int width = signRight - left;
  if (width < n / 16 + n / 8 + n / 4 || width > 2 * n || (left + signRight) / 2 < window.left) return 0;
  // 8. No stroke passes through the sign above or below it.
  if (CrossedBy(rle, left, signRight, f + n, bottom, H / 8, buffer, false)) return 0;
  if (CrossedBy(rle, left, signRight, top, f - n, H / 8, buffer, false)) return 0;
  // 9. The columns fall more than once: two strokes.
  const TAccidentalProfile columns = TakeColumnProfile(rle, left, f - n, signRight, f + n, buffer);
  if (HasAtMostOneDescent(columns.values, width - adjust) || 4 * width < 2 * n) return 0;
  TRleRect box;
  box.Set(left, f - n, signRight, f + n);
  return CAccidentalScorer(*m_page).ScoreSharp(box, window, f, width / 2, n, H, buffer);
}

int CKeySignatureReader::TestKeyFlat(TRleRect& window, int p, uint16_t* buffer, const TStaveRecord& stave) const {
  const CRleImage& rle = m_page->rleImage;
  const TStaffLines lines = KeyLinesAt(stave, (window.left + window.right) / 2);
  const int H = StaveHeightAt(lines);
  const int top = lines.GetLineY(0);
  const int bottom = lines.GetLineY(4);
  const int b = PositionCodeY(lines, p);
  if (H <= 0 || window.IsEmpty()) return 0;
  const int windowLeft = window.left - m_page->unit;

  // 2. A barline ends the window.
  int right = window.right;
  const TAccidentalProfile full = TakeColumnProfile(rle, windowLeft, top, window.right, bottom, buffer);
  if (full.max > H - 3) {
    const int k = FindPeakIndex(full.values, full.count, full.max, 4);
    if (k >= 2 && full.At(k - 2) > 0) right = windowLeft + k - 1;
  }
  // 3. The flat's stem: from the peak left while the column reaches the mean.
  const int o = H / 8;
  const TAccidentalProfile band = TakeColumnProfile(rle, windowLeft, b - H / 4, right, b + H / 4, buffer);
  if (band.IsEmpty()) return 0;
  int i = FindPeakIndex(band.values, band.count, band.max, o);
  while (i > 0 && band.At(i - 1) >= band.mean) --i;
  const int left = windowLeft + i;
  int boxRight = std::min(left + o + H / 2, right);
  // 4. The bowl: from o columns in, rightwards while the columns hold ink.
  const TAccidentalProfile bowl = TakeColumnProfile(rle, left, b - o, boxRight, b + o, buffer);
  if (bowl.IsEmpty() || !(bowl.min + 1 < bowl.mean && bowl.mean < bowl.max - 1)) return 0;
  const int A = (bowl.min + 2 * bowl.mean) / 3;
  int inside = o;
  while (inside + 1 < bowl.count && bowl.At(inside) > A) ++inside;
  if (inside <= o || inside < H / 16 || inside > H / 4 + H / 8) return 0;
  boxRight = left + inside;
  // 5. Tall enough, and no stroke through its left half above or below.
  const TAccidentalProfile tall = TakeColumnProfile(rle, left, b - H / 4, boxRight, b + H / 4, buffer);
  if (tall.max <= H / 4) return 0;
  const int middle = (left + boxRight) / 2;
  if (CrossedBy(rle, left, middle, b + H / 4, bottom, H / 4, buffer, true)) return 0;
  if (CrossedBy(rle, left, middle, top, b - H / 2, H / 4, buffer, true)) return 0;
  TRleRect box;
  box.Set(left, b - H / 4, boxRight, b + H / 4);
  return CAccidentalScorer(*m_page).ScoreFlat(box, window, b, H, buffer);
}
