// Braces and brackets left of the staves: the margin beside each stave and
// the gap left of two staves of a system are cut into dark segments; a
// curved segment whose width falls off as a brace's does joins the staves by
// a brace, a narrow straight one before the system's start stroke by a
// bracket.

#include <algorithm>
#include <array>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/page/PageState.h"
#include "recognition/page/ProfileOps.h"
#include "recognition/page/StaveTable.h"

namespace {

constexpr int32_t kJoinNext = 4;
constexpr int32_t kJoinPrevious = 8;
constexpr int kBracketWord = 0;
constexpr int kBraceWord = 2;
constexpr int kEmpty = 10;

using TSegmentList = std::array<int16_t, 10>;

// The segment pair stored at position k, as left and right x; (0, 0) for a
// position outside the pairs.
int PairLeft(const TSegmentList& list, int k) { return k >= 2 && k <= 8 ? list[static_cast<size_t>(k)] : 0; }
int PairRight(const TSegmentList& list, int k) { return k >= 2 && k <= 8 ? list[static_cast<size_t>(k + 1)] : 0; }
void ClearPair(TSegmentList& list, int k) {
  if (k < 2 || k > 8) return;
  list[static_cast<size_t>(k)] = 0;
  list[static_cast<size_t>(k + 1)] = 0;
}

// The profile of a region and its width profile.
struct TRegion {
  TRleRect rect;
  std::vector<uint16_t> profile;
  std::vector<uint16_t> widths;
  int Height() const { return rect.bottom - rect.top; }
  uint16_t& At(int x) { return profile[static_cast<size_t>(x - rect.left)]; }
  const uint16_t* Widths(int left, int right) {
    widths.assign(static_cast<size_t>(std::max(Height(), 1)), 0);
    BuildCumulativeHistogram(rect, left, right, profile.data(), widths.data());
    return widths.data();
  }
};

}  // namespace

int CBarlineDetection::SegmentProfile(int16_t* list, uint16_t* profile, int& p, const TRleRect& region, int x,
                                    int threshold) const {
  const int left = region.left;
  const int right = region.right;
  auto P = [&](int c) { return static_cast<int>(profile[c - left]); };
  // Below the mean of two other columns.
  auto below = [&](int c, int a, int b) { return 2 * P(c) < P(a) + P(b); };
  auto store = [&](int value) { list[--p] = static_cast<int16_t>(value); };
  while (x >= left && p > 2) {
    while (x >= left && P(x) < threshold) --x;
    if (x < left) {
      store(left);
      store(left);
      return 1;
    }
    const int r = x;
    store(r);
    // The dark stretch's right flank while the profile keeps falling.
    int c = r + 2;
    while (c < right && (below(c, c - 2, c - 1) || (c < right - 1 && below(c + 1, c - 1, c)) ||
                         (c < right - 2 && below(c + 2, c, c + 1))))
      ++c;
    if (c > r + 2) list[p] = static_cast<int16_t>(P(c - 1) < P(c - 2) ? c - 1 : c - 2);
    while (x >= left && P(x) >= threshold) --x;
    int l = x;
    c = l - 2;
    while (c >= left && (below(c, c + 1, c + 2) || (c >= left + 1 && below(c - 1, c, c + 1)) ||
                         (c >= left + 2 && below(c - 2, c - 1, c))))
      --c;
    if (c < l - 2) l = P(c + 1) < P(c + 2) ? c + 1 : c + 2;
    store(l);
    x = l;
  }
  return 1;
}

namespace {

struct TFit {
  int used = 0;
  float slope = 0, offset = 0, residual = 0;
  int quadUsed = 0;
  float a = 0, b = 0, c = 0, quadResidual = 0;
};

TFit FitWidths(const CRleImage& image, const uint16_t* widths, int h) {
  TFit fit;
  fit.used = image.FitLine(widths, h, fit.slope, fit.offset, fit.residual);
  fit.quadUsed = image.FitQuadratic(widths, h, fit.a, fit.b, fit.c, fit.quadResidual);
  return fit;
}

struct TBraceShape {
  float slopeLow, slopeHigh, bLow, bHigh, cHigh;
};

// A brace's width falls off with the depth of ink, along a line or a
// shallow parabola.
bool IsBraceShape(const CRleImage& image, int h, const uint16_t* widths, const TBraceShape& shape) {
  const TFit fit = FitWidths(image, widths, h);
  if (fit.used > h / 4 && fit.slope > shape.slopeLow && fit.slope < shape.slopeHigh) {
    const float e = std::abs(fit.offset - static_cast<float>(widths[1]));
    if ((e < 4 && fit.residual < 4) || e + fit.residual < 8) return true;
  }
  const bool curved = fit.quadUsed > h / 4 && fit.residual > fit.quadResidual && fit.a > 0 && fit.a < 0.05f &&
                      fit.b > shape.bLow && fit.b < shape.bHigh && fit.c > 10 && fit.c < shape.cHigh;
  return curved;
}

}  // namespace

bool CBarlineDetection::IsBraceMargin(const TRleRect& region, const uint16_t* widths) const {
  if (region.bottom - region.top < 2) return false;
  return IsBraceShape(m_page.rleImage, region.bottom - region.top, widths, {-0.55f, -0.1f, -1.2f, -0.2f, 30});
}

bool CBarlineDetection::IsBraceGap(const TRleRect& region, const uint16_t* widths) const {
  if (region.bottom - region.top < 2) return false;
  return IsBraceShape(m_page.rleImage, region.bottom - region.top, widths, {-0.5f, -0.1f, -1.2f, -0.12f, 40});
}

namespace {

// The segmentation of one region: the list, the fill position and the
// profile, with the steps shared by the margin and the gap.
struct TSegmented {
  TSegmentList& list;
  TRegion& region;
  int p = kEmpty;
  int Leftmost() const { return p < kEmpty ? PairLeft(list, p) : 0; }
  // A pair of the strong threshold that merely marks the region's left edge
  // is no segment.
  void DropEdgePair(bool atOrLeft) {
    if (p >= kEmpty) return;
    const int r = PairRight(list, p);
    if (atOrLeft ? r <= region.rect.left : r == region.rect.left) {
      ClearPair(list, p);
      p += 2;
    }
  }
  // Everything left of the weak segments' block and right of the strong
  // start stroke is cleared from the profile.
  void ClearOutside() {
    const int v0 = list[0];
    const int v = list[1] != 0 ? PairLeft(list, v0 - 2) : PairLeft(list, v0);
    for (int x = region.rect.left; x < std::min<int>(v, region.rect.right); ++x) region.At(x) = 0;
    if (v0 >= 1 && v0 <= 9) {
      const int f = PairLeft(list, v0);
      for (int x = std::max<int>(f, region.rect.left); x < region.rect.right; ++x) region.At(x) = 0;
    }
  }
};

}  // namespace

namespace {

// The region's column profile over the window clipped to the page: false
// when nothing of the window is left.
bool LoadRegion(const CBarlineDetection& detection, TRegion& region, int left, int top, int right, int bottom) {
  const TPageBitmap& page = detection.Page().bitmap;
  region.rect.Set(std::max(0, left), std::max(0, top), std::min<int>(page.width, right),
                  std::min<int>(page.height, bottom));
  if (region.rect.IsEmpty()) return false;
  region.profile.assign(static_cast<size_t>(region.rect.right - region.rect.left), 0);
  int min = 0, max = 0, mean = 0;
  detection.Page().rleImage.GetColumnProfile(region.rect, min, max, mean, region.profile.data());
  return true;
}

using TBraceTest = bool (CBarlineDetection::*)(const TRleRect& region, const uint16_t* widths) const;

bool WholeRegion(const CBarlineDetection& detection, TBraceTest test, TRegion& region) {
  return (detection.*test)(region.rect, region.Widths(region.rect.left, region.rect.right));
}

// Whether the margin before the stave (the region loaded) holds a brace:
// a strong segment of it, or the weaker segments together. The list keeps
// the segments.
bool MarginBrace(const CBarlineDetection& detection, const TStaveRecord& stave, TSegmentList& list, TRegion& region) {
  const int U = detection.Page().unit;
  TSegmented seg{list, region};
  const int rh = region.Height();
  detection.SegmentProfile(seg.list.data(), region.profile.data(), seg.p, region.rect, region.rect.right - 1,
                            rh - (rh + 4) / 8);
  seg.DropEdgePair(false);
  if (seg.p < kEmpty) seg.list[0] = static_cast<int16_t>(seg.p);
  bool result = false;
  for (int k = seg.p; k < kEmpty && !result; k += 2)
    result = detection.IsBraceMargin(region.rect, region.Widths(PairLeft(seg.list, k), PairRight(seg.list, k)));
  if (!result && seg.p > 2 && (seg.p >= kEmpty || seg.Leftmost() > region.rect.left + 3)) {
    const int from = seg.p < kEmpty ? seg.Leftmost() : region.rect.right - 1;
    detection.SegmentProfile(seg.list.data(), region.profile.data(), seg.p, region.rect, from, (rh + 2) / 4);
    seg.DropEdgePair(true);
    if (seg.list[0] == 0 || seg.p < seg.list[0]) seg.list[1] = static_cast<int16_t>(seg.p);
    if (seg.list[0] == 0) {
      seg.list[0] = kEmpty;
      // The rightmost weak segment at the stave's start is its start stroke.
      if (seg.p < 8 && PairLeft(seg.list, 8) + 2 * U >= stave.xStart) seg.list[0] = 8;
    }
    seg.ClearOutside();
    result = WholeRegion(detection, &CBarlineDetection::IsBraceMargin, region);
  }
  return result;
}

// Whether the gap above the stave (the region loaded) holds a brace; the
// list keeps the segments, without the brace's.
bool GapBrace(const CBarlineDetection& detection, TSegmentList& list, TRegion& region) {
  TSegmented seg{list, region};
  const int gh = region.Height();
  detection.SegmentProfile(seg.list.data(), region.profile.data(), seg.p, region.rect, region.rect.right - 1,
                            gh - (gh + 4) / 8);
  seg.DropEdgePair(false);
  if (seg.p < kEmpty) seg.list[0] = static_cast<int16_t>(seg.p);
  bool gap = false;
  for (int k = seg.p; k < kEmpty; k += 2) {
    if (detection.IsBraceGap(region.rect, region.Widths(PairLeft(seg.list, k), PairRight(seg.list, k)))) {
      gap = true;
      ClearPair(seg.list, k);
      seg.list[0] = static_cast<int16_t>(k + 2);
      break;
    }
  }
  // A brace seen in one strong segment must hold up over the whole gap.
  if (seg.p > 2 && (seg.p >= kEmpty || seg.Leftmost() > region.rect.left + 3)) {
    if (seg.p < kEmpty) {
      detection.SegmentProfile(seg.list.data(), region.profile.data(), seg.p, region.rect, seg.Leftmost(),
                                (gh + 2) / 4);
      seg.DropEdgePair(true);
      if (seg.p < seg.list[0]) seg.list[1] = static_cast<int16_t>(seg.p);
      seg.ClearOutside();
    }
    gap = WholeRegion(detection, &CBarlineDetection::IsBraceGap, region);
  }
  return gap;
}

// Neighbours whose gap holds a short segment just before their starts are
// joined by a bracket.
void JoinBracketedStaves(TStaveTable& table, int count, const std::array<TSegmentList, kMaxStaves>& gapLists, int U) {
  for (int v = 1; v < count; ++v) {
    TStaveRecord& lower = table.staves[v];
    TStaveRecord& upper = table.staves[v - 1];
    const TSegmentList& list = gapLists[static_cast<size_t>(v)];
    if (!(lower.groupFlags & kGroupContinues) || list[0] < 1 || list[0] > 8) continue;
    auto height = [](const TStaveRecord& s) { return BottomLine(s.samples[0]) - TopLine(s.samples[0]); };
    const int q = std::max((height(lower) + 2) / 4, (height(upper) + 2) / 4);
    const int a = list[8];
    const int b = list[9];
    auto nearStart = [&](int x) { return std::abs(x - upper.xStart) < U || std::abs(x - lower.xStart) < U; };
    bool joined = false;
    if (nearStart(a) || nearStart(b)) {
      // The rightmost segment is the start stroke; the bracket stands just before it.
      const int c = list[6];
      const int d = list[7];
      joined = list[0] <= 6 && d - c > 0 && d - c <= q && a - d <= q;
    } else if (b < upper.xStart && b < lower.xStart) {
      joined = b - a > 0 && b - a <= q;
    }
    if (joined) {
      upper.bracketWords[kBracketWord] |= kJoinNext;
      lower.bracketWords[kBracketWord] |= kJoinPrevious;
    }
  }
}

}  // namespace

void CBarlineDetection::FindBracesAndBrackets() {
  if (!m_page.staveTable) return;
  TStaveTable& table = *m_page.staveTable;
  const int U = m_page.unit;
  const int count = std::min<int>(table.count, kMaxStaves);
  std::array<TSegmentList, kMaxStaves> marginLists{};
  std::array<TSegmentList, kMaxStaves> gapLists{};
  std::array<bool, kMaxStaves> marginResult{};
  std::array<bool, kMaxStaves> gapResult{};
  TRegion region;

  for (int v = 0; v < count; ++v) {
    table.current = v;
    table.currentRecord = &table.staves[v];
    TStaveRecord& stave = table.staves[v];
    std::fill(std::begin(stave.bracketWords), std::end(stave.bracketWords), 0);
    const TStaffLines& sample = stave.samples[0];
    const int h = BottomLine(sample) - TopLine(sample);
    if (LoadRegion(*this, region, sample.x - h, TopLine(sample), sample.x + U, BottomLine(sample))) {
      marginResult[static_cast<size_t>(v)] = MarginBrace(*this, stave, marginLists[static_cast<size_t>(v)], region);
    }
    if (v == 0 || !(stave.groupFlags & kGroupContinues)) continue;
    const TStaffLines& above = table.staves[v - 1].samples[0];
    const int hm = std::max(BottomLine(above) - TopLine(above), h);
    const int X = std::max(above.x, sample.x);
    if (!LoadRegion(*this, region, X - hm, BottomLine(above) + U, X + U, TopLine(sample) - U)) continue;
    gapResult[static_cast<size_t>(v)] = GapBrace(*this, gapLists[static_cast<size_t>(v)], region);
  }

  JoinBracketedStaves(table, count, gapLists, U);
  // A brace joins neighbours with one in both their margins and in the gap.
  for (int v = 1; v < count; ++v) {
    if (marginResult[static_cast<size_t>(v - 1)] && marginResult[static_cast<size_t>(v)] &&
        gapResult[static_cast<size_t>(v)]) {
      table.staves[v - 1].bracketWords[kBraceWord] |= kJoinNext;
      table.staves[v].bracketWords[kBraceWord] |= kJoinPrevious;
    }
  }
}
