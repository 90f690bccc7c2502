// The fuzzy note-head test of a try beside a stem: the widths its column
// profile suggests, each tried against the shape tests of a filled or a
// hollow head, and the head net's word on an accepted hollow head.

#include <algorithm>
#include <cstdlib>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kNetFilledHead = 170;
constexpr int kNetNoHead = 171;

// A width g fits a reference r when r/2 < g <= (3r - 1)/2 + 1.
bool WidthFits(int g, int r) { return r / 2 < g && g <= (3 * r - 1) / 2 + 1; }

int ProfileMean(const uint16_t* v, int n) {
  long long sum = 0;
  for (int i = 0; i < n; ++i) sum += v[i];
  return static_cast<int>((sum + n / 2) / n);
}

}  // namespace

int SmoothedColumnProfile(const CRleImage& image, const TRleRect& rect, uint16_t* buffer) {
  const int n = rect.right - rect.left;
  if (n <= 0 || !buffer) return 0;
  // A rectangle the profile refuses leaves the buffer as it was: it counts
  // as white.
  std::fill(buffer, buffer + n, uint16_t{0});
  int min = 0, max = 0, mean = 0;
  image.GetColumnProfile(rect, min, max, mean, buffer);
  for (int i = 1; i < n; ++i) buffer[i] = static_cast<uint16_t>((buffer[i] + buffer[i - 1]) / 2);
  return n;
}

int ProfileWidthByValley(const uint16_t* v, int n, int e, int k, bool fromEnd) {
  if (n < 1) return 0;
  const int c = std::min((k + 1) / 2 + 1, ProfileMean(v, n));
  const int s = fromEnd ? n - 1 : 0;
  const int dir = fromEnd ? -1 : 1;
  const int last = fromEnd ? 0 : n - 1;
  int i = std::clamp(s + dir * ((k + 2) / 4), 0, n - 1);
  while (i != last && v[i] >= c) i += dir;
  const int first = std::abs(i - s) + 1;
  if (first < 4 * e / 3) return first;

  // A wide result ran on into a neighbour: the head ends at a sharp valley.
  const int from = s + dir * ((3 * e + 2) / 4);
  const int to = s + dir * std::min((5 * e + 2) / 4, n - 4);
  const int walk = to > from ? 1 : -1;
  for (int j = from; j != to; j += walk) {
    if (j < 0 || j >= n) break;
    int greater = 0, smaller = 0;
    for (int d : {-3, -2, -1, 1, 2, 3}) {
      const int at = j + d;
      if (at < 0 || at >= n) continue;
      greater += v[at] > v[j];
      smaller += v[at] < v[j];
    }
    if (greater - smaller > 3) return std::abs(j - s) + 1;
  }
  return first;
}

int ProfileWidthByMean(const uint16_t* v, int n, int e, bool fromEnd) {
  if (n < 1) return 0;
  const int t = ProfileMean(v, n) - 1;
  const int s = fromEnd ? n - 1 : 0;
  const int dir = fromEnd ? -1 : 1;
  int result = 0;
  int stopped = n - 1;
  bool above = true;
  for (int d = 0; d < n; ++d) {
    const int value = v[s + dir * d];
    if (value >= t) {
      above = true;
      continue;
    }
    if (!above) continue;
    above = false;
    if (result < 1) {
      result = d;
    } else if (d >= (3 * e + 3) / 5) {
      stopped = d;
      break;
    } else {
      result = d;
    }
  }
  if (result < 1 || std::abs(stopped - e) < std::abs(result - e) - 1) result = stopped;
  if (result < (3 * e - 1) / 2) return result;
  // Too wide: the head ends where the profile first rises again past the
  // expected width's three quarters.
  const int from = (3 * e + 2) / 4;
  for (int d = from + 1; d < n; ++d) {
    if (v[s + dir * d] > v[s + dir * (d - 1)]) return d;
  }
  return result;
}

THeadWidths EstimateHeadWidths(const uint16_t* v, int n, int Wf, int Wh, int tw, int th, bool fromEnd) {
  THeadWidths widths;
  const int q = std::min(Wf, n);
  widths.e2 = ProfileWidthByValley(fromEnd ? v + (n - q) : v, q, (2 * Wf + 2) / 4, (3 * th + 2) / 4, fromEnd);
  widths.e1 = ProfileWidthByMean(v, n, Wh, fromEnd);
  widths.e0 = ProfileWidthByValley(v, n, Wf, th, fromEnd);
  if (widths.e0 <= tw / 2 || widths.e0 > (3 * tw - 1) / 2 + 1) widths.e0 = widths.e1;
  return widths;
}

TLocRect SquareAroundCentre(const TLocRect& r, int spacing) {
  const int a = 3 * spacing / 2;
  const int cx = r.left + (r.width - 1) / 2;
  const int cy = r.top + (r.height - 1) / 2;
  return TLocRect{cx - a, cy - a, 2 * a, 2 * a};
}

int CLocNote::TestHead(int aLeftOfStem, int aStep, const RECT& tryRect, const TLocRect* stemRect,
                       const RECT* referenceHead, CStaveParams* params) {
  (void)stemRect;
  (void)referenceHead;
  step = aStep;
  leftOfStem = aLeftOfStem;
  valid = 0;
  filled = 0;
  hollowByInk = 0;
  rect = tryRect;
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image || !params) return valid;
  uint16_t* buffer = params->GetTrBuf(4);

  const int tw = tryRect.right - tryRect.left;
  const int th = tryRect.bottom - tryRect.top;
  int left = tryRect.left;
  int right = tryRect.right;
  if (leftOfStem) {
    left = std::max(left - 3 * tw / 4, 0);
  } else {
    right = std::min(right + 3 * tw / 4, page->GetPageWidth() - 1);
  }
  const TRleRect region = ToShortRect(left, tryRect.top, right, tryRect.bottom);
  const int n = SmoothedColumnProfile(*image, region, buffer);
  if (n < 1) return valid;
  // The filled test reads two columns past a head's right edge; for a head
  // left of the stem they lie past the region, so the last column stands for
  // them rather than whatever the buffer held.
  buffer[n] = buffer[n + 1] = buffer[n - 1];

  const int Wf = params->GetAverage1();
  const int Wh = params->GetAverage2();
  const THeadWidths e = EstimateHeadWidths(buffer, n, Wf, Wh, tw, th, leftOfStem != 0);

  // The try narrowed to width g on the stem's side, and its profile.
  const auto narrow = [&](int g) {
    if (leftOfStem) {
      rect = RECT{tryRect.right - g, tryRect.top, tryRect.right, tryRect.bottom};
    } else {
      rect = RECT{tryRect.left, tryRect.top, tryRect.left + g, tryRect.bottom};
    }
    return buffer + std::clamp(rect.left - region.left, 0, n - 1);
  };
  struct TWidthTry {
    int width, reference, test;
  };
  const TWidthTry tries[] = {{e.e2, (2 * Wf + 2) / 4, 0}, {e.e1, tw, 1}, {e.e0, tw, 2}};
  for (const TWidthTry& t : tries) {
    if (!WidthFits(t.width, t.reference)) continue;
    const uint16_t* profile = narrow(t.width);
    if (t.test == 1) {
      valid = TestHollowHead(profile, params, &firstStagePassed);
    } else if (t.test == 2) {
      valid = TestFilledHead(profile, score, params);
      if (valid) filled = 1;
    }
    if (valid) break;
  }
  if (!valid && th / 6 < e.e1 - e.e0) valid = TestHollowHead(narrow(e.e0), params, nullptr);
  hollowByInk = valid && !filled ? 1 : 0;
  if (netCheck && valid && !filled) ConfirmByHeadNet(params);
  return valid;
}

void CLocNote::ConfirmByHeadNet(CStaveParams* params) {
  morvane::Morvane* engine = page ? page->GetEngine() : nullptr;
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  if (!engine || !record) return;
  const TLocRect square = SquareAroundCentre(RectToOriginSize(rect.left, rect.top, rect.right, rect.bottom),
                                             record->lineSpacing);
  morvane::SymbolData result;
  ApplyHeadNetClass(engine->ClassifyNotehead(result, square).classId);
}

void CLocNote::ApplyHeadNetClass(int classId) {
  if (classId == kNetFilledHead) filled = 1;
  if (classId == kNetNoHead) valid = 0;
}
