#include "recognition/classifiers/text/TextLine.h"

#include <algorithm>
#include <cstdlib>

namespace ocr {

namespace {

constexpr std::string_view kCapitalLetters = "ABEFGHKMNRTY";
// Marks that say nothing of the line's letter size.
constexpr std::string_view kMarks = "* .,-_'";
constexpr std::string_view kSigns = "()?!/=:;#$&";
// Letters whose bottom is not on the baseline.
constexpr std::string_view kOffBaseline = "qypjgJQ";
constexpr std::string_view kNarrowOrMarks = "iIl* .,-_'";
// Gaps wider than this count as this wide.
constexpr int kWidestGap = 20;
// Heights below this do not enter the height clusters.
constexpr int kLowestClusterHeight = 8;

// The two clusters of a line's gaps or heights once both have a value: a
// value between them joins the nearer, one beyond them joins the nearer
// end unless it lies farther out than they lie apart, in which case the
// two clusters merge and the value begins a new one. Means of ints are
// truncated.
template <typename T>
void UpdateClusters(T v, T& lo, int& loCount, T& hi, int& hiCount) {
  const T spread = hi - lo;
  auto joinLow = [&] {
    lo = loCount == 0 ? v : (loCount * lo + v) / (loCount + 1);
    ++loCount;
  };
  auto joinHigh = [&] {
    hi = (hiCount * hi + v) / (hiCount + 1);
    ++hiCount;
  };
  if (v <= hi && v >= lo) {
    if (hi - v <= v - lo) joinHigh();
    else joinLow();
  } else if (v < lo) {
    if (spread <= lo - v) {
      hi = (hiCount * hi + loCount * lo) / (hiCount + loCount);
      hiCount = 2 * hiCount;
      loCount = 1;
      lo = v;
    } else {
      joinLow();
    }
  } else if (spread <= v - hi) {
    lo = loCount == 0 ? hi : (hiCount * hi + loCount * lo) / (hiCount + loCount);
    loCount = hiCount + loCount;
    hi = v;
    hiCount = 1;
  } else {
    joinHigh();
  }
}

}  // namespace

void TTextLine::Init(int lineId, const TTextGlyph& g) {
  *this = TTextLine{};
  id = lineId;
  last = g;
  left = g.left;
  top = g.top;
  right = g.right;
  bottom = g.bottom;
  y1 = g.bottom;
  if (!HasAnyOf(g.text, kMarks)) {
    meanHeight = g.Height();
    meanWidth = g.Width();
    count = 1;
    if (!HasAnyOf(g.text, kOffBaseline)) x1 = g.CentreX();
  }
  if (HasAnyOf(g.text, kCapitalLetters)) {
    capitalCount = 1;
    capitalHeightSum = g.Height();
  }
}

void TTextLine::ApplyMark(TTextGlyph& g) const {
  const int cy = g.CentreY();
  const int fromMiddle = std::abs(cy - (top + bottom) / 2);
  char mark = 0;
  if (std::abs(cy - top) < fromMiddle) mark = '\'';
  else if (std::abs(cy - bottom) < fromMiddle) mark = ',';
  if (!mark || g.Width() <= 0) return;
  if (static_cast<double>(g.Height()) / g.Width() >= 1.5 && g.Height() <= 0.8 * meanHeight) {
    g.text = std::string(1, mark);
    g.status = kGlyphRead;
  }
}

void TTextLine::AddGlyph(TTextGlyph& g) {
  ApplyMark(g);
  g.lineId = id;
  if (g.status < 0) {
    // A rejected piece reaching over the line's top from below still
    // widens the line.
    if (top < g.bottom && g.top < top) right = g.right;
    return;
  }
  last = g;
  if (!HasAnyOf(g.text, kMarks) && !HasAnyOf(g.text, kSigns)) {
    EnterHeight(g.Height());
    if (!HasAnyOf(g.text, kOffBaseline)) SetBaselinePoint(g);
  }
  const int gap = g.left - right;
  if (gap > 0) EnterGap(std::min(gap, kWidestGap));
  right = std::max(right, g.right);
  if (HasAnyOf(g.text, kCapitalLetters)) {
    ++capitalCount;
    capitalHeightSum += g.Height();
  }
  if (!HasAnyOf(g.text, kNarrowOrMarks) && g.Height() > 4) {
    meanHeight = (g.Height() + count * meanHeight) / (count + 1);
    meanWidth = (g.Width() + count * meanWidth) / (count + 1);
    top = g.top;
    bottom = g.bottom;
    ++count;
  }
}

void TTextLine::SetBaselinePoint(const TTextGlyph& g) {
  if (x1 == x2) {
    x1 = g.CentreX();
    y1 = g.bottom;
  } else {
    x2 = g.CentreX();
    y2 = g.bottom;
  }
}

void TTextLine::EnterGap(double gap) {
  if (wordGap == 0) {
    wordGap = gap;
    ++wordGapCount;
    return;
  }
  if (letterGap == 0 && gap != wordGap) {
    ++letterGapCount;
    if (gap < wordGap) {
      letterGap = gap;
    } else {
      letterGap = wordGap;
      wordGap = gap;
    }
  }
  UpdateClusters(gap, letterGap, letterGapCount, wordGap, wordGapCount);
}

void TTextLine::EnterHeight(int height) {
  if (height < kLowestClusterHeight) return;
  if (largeHeight == 0) {
    largeHeight = height;
    ++largeCount;
    return;
  }
  if (smallHeight == 0) {
    if (height > largeHeight) {
      smallHeight = largeHeight;
      largeHeight = height;
    } else {
      smallHeight = height;
    }
    ++smallCount;
  }
  UpdateClusters(height, smallHeight, smallCount, largeHeight, largeCount);
}

double TTextLine::BaselineAt(int x) const {
  if (x == -1 || x2 == x1) return y1;
  return static_cast<double>(y2 - y1) * (x - x1) / (x2 - x1) + y1;
}

double TTextLine::BaselineOrBottomAt(int x) const {
  if (HasSecondPoint()) return BaselineAt(x);
  if (HasFirstPoint()) return y1;
  return bottom;
}

bool TTextLine::IsTall(const TTextGlyph& g) const {
  const int h = g.Height();
  if (capitalCount >= 5) return h >= 0.9 * capitalHeightSum / capitalCount;
  if (largeHeight - smallHeight > 0.2 * smallHeight) return std::abs(largeHeight - h) < std::abs(smallHeight - h);
  return capitalCount >= 1;
}

bool TTextLine::IsDescender(const TTextGlyph& g) const {
  if (HasSecondPoint()) return g.bottom >= BaselineAt(g.CentreX()) + 5;
  if (HasFirstPoint()) return g.bottom >= y1 + 5;
  return std::abs(g.bottom - bottom) >= 0.1 * g.Height();
}

}  // namespace ocr
