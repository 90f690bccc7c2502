// The bass-clef shape scorer: the candidate's rows with the staff lines
// capped, its body trimmed to the symbol, and eleven shape features weighed
// by the bass rule table.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/clefs/ClefInk.h"
#include "recognition/clefs/ClefReader.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

int RowMean(const uint16_t* p, int from, int to) {
  from = std::max(from, 0);
  const int n = to - from;
  if (n <= 0) return 0;
  int sum = 0;
  for (int i = from; i < to; ++i) sum += p[i];
  return (sum + n / 2) / n;
}

// Feature 7: going up the lower body, the ink's left and right edges move
// right as the curve does.
double LowerBodyDrift(const CClefInk& ink, const TRleRect& r, int C, int E, int M) {
  (void)C;
  const int w = r.right - r.left;
  const int rows = E - M;
  if (rows < 6) return -0.85;
  const int P = r.right - (w + 4) / 8 - 1;
  int nPlus = 0, nMinus = 0, G = 0;
  int lastU = -1, lastV = -1;
  for (int i = E - 4; i >= M + 1; --i) {
    const int y = r.top + i;
    const int U = ink.FirstBlack(y, r.left, r.right);
    if (U < 0) continue;
    int V = P;
    if (!ink.Black(P, y)) {
      int x = P;
      while (x > U && !ink.Black(x - 1, y)) --x;
      V = x;
    }
    if (lastU >= 0) {
      nPlus += (U > lastU) + (V > lastV);
      nMinus += (U < lastU) + (V < lastV);
    }
    lastU = U, lastV = V;
    if (U > r.left) {
      int starts[4], ends[4];
      const bool interrupted = V < P && U < P && ink.RowRuns(y, U, std::max(V, U + 1), starts, ends, 4) > 1;
      const bool solid = V - U >= w / 2 && ink.RowRuns(y, U, V, starts, ends, 4) == 1;
      G += interrupted || solid;
    }
  }
  return std::min(1.0, static_cast<double>(nPlus - 2 * G - nMinus) / (rows - 5));
}

// Feature 9: the centre of each row's ink moves right in the upper quarter
// and left below it.
double RowCentreDrift(const CClefInk& ink, const TRleRect& r, int C, int E) {
  const int D = E - C;
  if (D <= 0) return -0.95;
  const int middle = (r.left + r.right) / 2;
  int nPlus = 0, nMinus = 0, G = 0;
  bool have = false;
  double last = 0;
  for (int i = C; i < E; ++i) {
    const int y = r.top + i;
    int starts[8], ends[8];
    const int n = std::min(ink.RowRuns(y, r.left, r.right, starts, ends, 8), 8);
    if (n == 0) continue;
    long sum = 0, count = 0;
    for (int k = 0; k < n; ++k) {
      sum += static_cast<long>(ends[k] - starts[k]) * (starts[k] + ends[k] - 1);
      count += 2L * (ends[k] - starts[k]);
    }
    if (n == 1 && starts[0] <= r.left && ends[0] >= r.right) ++G;
    const double centre = static_cast<double>(sum) / count - middle;
    if (have && centre != last) {
      const bool upper = i < C + D / 4;
      const bool right = centre > last;
      if (right == upper) ++nPlus; else ++nMinus;
    }
    have = true, last = centre;
  }
  return (nPlus - nMinus - 1.5 * G) / D;
}

// Feature 10: the tail sweeps to the left as it goes down; rows whose right
// edge lies left of the one above count for it.
double TailDrift(const CClefInk& ink, const TRleRect& r, int C, int E) {
  const int D = E - C;
  const int n = (D + 3) / 5;
  if (D <= 3 || n <= 0) return -1.0;
  int nPlus = 0, nMinus = 0, last = -1;
  for (int i = E - n; i < E; ++i) {
    const int x = ink.LastBlack(r.top + i, r.left, r.right);
    if (x < 0) continue;
    if (last >= 0) nPlus += x < last, nMinus += x > last;
    last = x;
  }
  if (nPlus < D / 20) return -1.0;
  return static_cast<double>(nPlus - nMinus) / n;
}

// The bars a candidate begins with: stretches of columns in its left third
// whose black run through the stave's middle row covers three quarters of
// the stave or more.
int CountLeadingFullBars(const CClefInk& ink, const TRleRect& r) {
  const int t = r.bottom - r.top, w = r.right - r.left;
  const int middle = r.top + t / 2;
  int bars = 0;
  bool inBar = false;
  for (int x = r.left; x < r.left + (w + 2) / 3; ++x) {
    const bool full = 4 * ink.ColumnRunThrough(x, middle, r.top, r.bottom) >= 3 * t;
    if (full && !inBar) ++bars;
    inBar = full;
  }
  return bars;
}

}  // namespace

void CClefReader::GetStaffSpaceRows(const TRleRect& rect, const TStaveRecord& stave, int rows[4][2]) const {
  TStaffLines left, right;
  left.x = rect.left;
  right.x = rect.right - 1;
  InterpolateStaffLines(left, stave);
  InterpolateStaffLines(right, stave);
  for (int k = 0; k < 4; ++k) {
    const int a = std::min(k, kMaxStaffLines - 1), b = std::min(k + 1, kMaxStaffLines - 1);
    rows[k][0] = std::max(m_page.unit + (left.y[a] + right.y[a]) / 2, static_cast<int>(rect.top)) - rect.top;
    rows[k][1] = std::min((left.y[b] + right.y[b]) / 2 - m_page.unit, rect.bottom - 1) - rect.top;
  }
}

double CClefReader::ScoreBassClef(TRleRect& rect, std::span<uint16_t> scratch, int mode,
                                      const TStaveRecord& stave) const {
  if (stave.samples[0].count != 5) return 0;
  const int t = rect.bottom - rect.top, w = rect.right - rect.left;
  if (t <= 0 || w < t / 4 || w > 2 * t || static_cast<size_t>(t) > scratch.size()) return 0;
  const CClefInk ink(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  uint16_t* p = scratch.data();
  ink.RowProfile(rect, p);
  int space[4][2];
  GetStaffSpaceRows(rect, stave, space);
  auto capRows = [&](int from, int to, int at) {
    if (at < 0 || at >= t) return;
    for (int i = std::max(from, 0); i < std::min(to, t); ++i) p[i] = std::min(p[i], p[at]);
  };
  capRows(0, space[0][0], space[0][0]);
  for (int k = 1; k < 4; ++k) capRows(space[k - 1][1] + 1, space[k][0], space[k][0]);
  capRows(space[3][1] + 1, t, space[3][1]);

  auto partial = [&](int i) { return i < 0 || (i < t && p[i] >= 2 && p[i] < w - 2); };
  auto middleOfThree = [&](int i) { return partial(i - 1) && partial(i) && partial(i + 1); };
  int C = 0;
  for (int i = 0; i < t / 2; ++i) {
    if (!middleOfThree(i)) C = i + 1;
  }
  while (C < t && p[C] < 2) ++C;
  if (C > (3 * t + 4) / 8) C = 0;
  int E = t - t / 8 + 1;
  for (int i = t - (mode == 1 ? t / 8 : t / 4) - 2; i > t / 2; --i) {
    if (!middleOfThree(i)) E = std::min(E, i);
  }
  E = std::min(E, t);
  for (int i = t / 2; i < E; ++i) {
    if (p[i] < 2) {
      E = i;
      break;
    }
  }
  const int D = E - C;
  if (D < t / 4 || D <= 0) return 0;

  std::array<double, 11> f{};
  f[0] = static_cast<double>(C) / t;
  f[1] = static_cast<double>(D) / t;
  f[2] = static_cast<double>(D) / w;
  const int M = (C + E) / 2;
  const int lowerMean = RowMean(p, M, E);
  f[3] = lowerMean == 0 ? 6.0 : static_cast<double>(RowMean(p, C, M)) / lowerMean;
  const int L = (E - C + 2) / 4;
  f[4] = static_cast<double>(RowMean(p, C, C + L + 1)) / w;
  f[5] = static_cast<double>(RowMean(p, E - L, E)) / w;
  const int below = RowMean(p, M, std::min(M + L + 1, t));
  f[6] = below == 0 ? 0.8 : static_cast<double>(RowMean(p, M - L, M + 1)) / below;
  f[7] = LowerBodyDrift(ink, rect, C, E, M);

  // The two dots right of the body, one in each of the upper two spaces.
  const int V = (t + 2) / 4;
  int dots = 0, penalties = 0, firstBand = -1, lastBand = -1, dotRight = rect.right;
  std::span<uint16_t> dotProfile = scratch.subspan(static_cast<size_t>(t));
  const size_t half = dotProfile.size() / 3;
  std::span<int16_t> edges(reinterpret_cast<int16_t*>(dotProfile.data() + half), 2 * half);
  for (int k = 0; k < 4; ++k) {
    const int y0 = rect.top + k * V + 3, y1 = rect.top + (k + 1) * V - 3;
    if (y1 <= y0 || y1 <= rect.top + C || y0 >= rect.top + E || static_cast<size_t>(y1 - y0) > half) continue;
    TRleRect dot;
    TRleRect strip;
    strip.Set(rect.right - 2, y0, rect.right + V / 2 - 2, y1);
    int found = m_findDot(strip, dotProfile.first(half), edges, 3, V / 2, 0, dot);
    if (!found) {
      strip.Set(rect.right + 1, y0, rect.right + 1 + V / 2, y1);
      found = m_findDot(strip, dotProfile.first(half), edges, 3, V / 2, 0, dot);
    }
    if (!found) {
      strip.Set(rect.right + 1, y0, rect.right + 1 + V + V / 16, y1);
      found = m_findDot(strip, dotProfile.first(half), edges, 3, V, std::max(1, V / 16), dot);
    }
    if (!found) continue;
    ++dots;
    if (dots == 2) {
      if (lastBand != k - 1) ++penalties;
      if (firstBand * V + 3 >= C + D / 3) ++penalties;
    }
    if (firstBand < 0) firstBand = k;
    lastBand = k;
    dotRight = std::max(dotRight, static_cast<int>(dot.right));
  }
  // A C clef's two bars with one of its arms beside them pass every body
  // rule of an F clef, and its dots rule alone is empty: with no dot found,
  // a candidate that begins with two bars through the stave is no F clef.
  if (dots == 0 && CountLeadingFullBars(ink, rect) >= 2) return 0;
  if (dots > 0) {
    f[8] = std::min(2.0, dots - 0.55 * penalties);
  } else {
    // Without dots found, runs of ink in the rightmost strip, a space high,
    // stand for them.
    TRleRect strip;
    strip.Set(rect.right - (w + 2) / 4, rect.top + C, rect.right - 2, rect.top + E);
    const int sw = strip.right - strip.left;
    int runsInSpaces = 0;
    if (sw > 0) {
      uint16_t* q = dotProfile.data();
      ink.RowProfile(strip, q);
      for (int i = 0; i < D; ++i) {
        const int row = C + i;
        for (int k = 0; k < 4; ++k) {
          const int mid = (space[k][0] + space[k][1]) / 2;
          if (q[i] >= sw - 1 && std::abs(row - mid) <= V / 4) q[i] = 0;
        }
      }
      const int level = std::max(RowMean(q, 0, D), sw / 2);
      std::array<bool, 8> band{};
      for (int i = 0; i < D;) {
        if (q[i] < level || level <= 0) {
          ++i;
          continue;
        }
        int j = i;
        while (j < D && q[j] >= level) ++j;
        const int length = j - i;
        if (length >= 3 && length <= t / 6) band[static_cast<size_t>(std::min(7, ((i + j) / 2) / std::max(V, 1)))] = true;
        i = j;
      }
      runsInSpaces = static_cast<int>(std::count(band.begin(), band.end(), true));
      if (runsInSpaces > 2) runsInSpaces = 4 - runsInSpaces;
    }
    f[8] = runsInSpaces / 2.0;
  }
  f[9] = RowCentreDrift(ink, rect, C, E);
  f[10] = TailDrift(ink, rect, C, E);
  const double score = ScoreClefFeatures(kBassClefRules, f);
  rect.Set(rect.left, rect.top + C, std::max<int>(rect.right, dotRight), rect.top + E);
  return score;
}
