// The wavy vertical line test: an arpeggio sign is a tall narrow line whose
// left and right edges both swing with the same, regular period, where a
// barline or a stem has straight edges.

#include <algorithm>
#include <climits>
#include <vector>

#include "recognition/barlines/WavyLine.h"
#include "recognition/page/PageState.h"
#include "recognition/page/ProfileOps.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/WinRect.h"

namespace {

// The mean distances between consecutive maxima and between consecutive
// minima of an edge, found with hysteresis, and how many distances each mean
// holds.
struct TWaves {
  int maxLength = 0;
  int maxCount = 0;
  int minLength = 0;
  int minCount = 0;
};

// Holds row indexes into the edge, not edge values, in rising order.
struct TExtremes {
  std::vector<int> maxima;
  std::vector<int> minima;
};

// Maxima and minima alternate: a maximum is confirmed once the edge has
// fallen more than q below it, a minimum once it has risen more than q above
// it. Until the first confirmation either kind may come first.
TExtremes FindExtremes(const int16_t* edge, int count, int q) {
  TExtremes found;
  enum { kEither, kSeekMax, kSeekMin } seeking = kEither;
  // Both are indexes of the most extreme value since the last turn, starting at the first row.
  int high = 0;
  int low = 0;
  for (int i = 1; i < count; ++i) {
    if (edge[i] > edge[high]) high = i;
    if (edge[i] < edge[low]) low = i;
    // With q 2 and the values 5, 8, 7, 5, the maximum at index 1 is confirmed at index 3, because
    // 5 is below 8 - 2. The 7 alone would not do it.
    if (seeking != kSeekMin && edge[i] < edge[high] - q) {
      found.maxima.push_back(high);
      seeking = kSeekMin;
      // The search for the minimum starts again here, so a lower value from before the maximum
      // cannot be taken for it.
      low = i;
    } else if (seeking != kSeekMax && edge[i] > edge[low] + q) {
      found.minima.push_back(low);
      seeking = kSeekMax;
      high = i;
    }
  }
  // A last swing that never turns back by more than q is not reported.
  return found;
}

bool MeanDistance(const std::vector<int>& at, int& length, int& count) {
  if (at.size() < 2) return false;
  count = static_cast<int>(at.size()) - 1;
  // The distances between neighbours add up to last minus first: 4, 14 and 26 give 22 / 2 = 11.
  length = (at.back() - at.front()) / count;
  return true;
}

bool MeasureWaves(const int16_t* edge, int count, int range, TWaves& waves) {
  // The turn needed is a quarter of the swing. A range below 4 gives 0 and is refused as a
  // straight edge, and ranges from 4 to 7 are raised to 2 so that a step of one or two pixels
  // makes no wave.
  int q = range / 4;
  if (q == 0) return false;
  if (q == 1) q = 2;
  const TExtremes found = FindExtremes(edge, count, q);
  return MeanDistance(found.maxima, waves.maxLength, waves.maxCount) &&
         MeanDistance(found.minima, waves.minLength, waves.minCount);
}

bool WithinFactorTwo(int a, int b) { return a <= 2 * b && b <= 2 * a; }

int RangeOf(const int16_t* values, int from, int to) {
  // An empty range counts as no swing, which MeasureWaves then refuses.
  if (from >= to) return 0;
  const auto [low, high] = std::minmax_element(values + from, values + to);
  return *high - *low;
}

// Asks for one regular period: maxima and minima of each edge spaced alike, both edges alike, no
// distance above one and a half times the limit, and waves along nearly the whole height.
bool WavesAgree(const TWaves& left, const TWaves& right, int height, int periodLimit) {
  if (!WithinFactorTwo(left.maxLength, left.minLength) || !WithinFactorTwo(right.maxLength, right.minLength))
    return false;
  if (!WithinFactorTwo(left.maxLength + left.minLength, right.maxLength + right.minLength)) return false;
  const std::pair<int, int> each[] = {{left.maxLength, left.maxCount},
                                      {left.minLength, left.minCount},
                                      {right.maxLength, right.maxCount},
                                      {right.minLength, right.minCount}};
  for (const auto& [length, count] : each) {
    if (2 * length > 3 * periodLimit) return false;
    // The two extra distances allow for the ends beyond the first and last extreme. At height 100,
    // a mean of 16 over 3 distances gives 16 * 5 = 80 and just passes.
    if (length * (count + 2) < 4 * height / 5) return false;
  }
  return true;
}

}  // namespace

void CWavyLineTest::FindRunInBand(int& left, int& right, int y) const {
  int x = left + (right - left) / 4;
  int end = 0;
  bool black = m_page.rleImage.GetRowRun(x, end, y) == kBlackRun;
  // If the starting point is on white, only the next run is tried.
  if (!black && end < right) {
    x = end;
    black = m_page.rleImage.GetRowRun(x, end, y) == kBlackRun;
  }
  // A run that crosses an edge of the band is refused whole, since its cut end would look like an
  // edge of the line.
  if (black && x >= left && end <= right) {
    left = x;
    right = end;
  } else {
    left = right = -1;
  }
}

// Goes from cheap tests on the shape to the measuring of both edges: it finds the dark core,
// builds a band around it, reads one run per row, and compares the waves of the two sides. The
// rectangle is changed only on success.
bool CWavyLineTest::IsWavyVerticalLine(RECT& rect, std::span<int16_t> work, int heightLimit,
                                         int periodLimit) const {
  const int w = rect.right - rect.left;
  const int H = rect.bottom - rect.top;
  if (w <= 0 || H < 2 * w || static_cast<int>(work.size()) < 2 * H) return false;
  if (w > heightLimit) return false;

  // Every row of the middle must carry ink.
  TRleRect middle;
  // Half the width is left off at both ends, so blank rows at the tips do not refuse the line.
  middle.Set(rect.left, rect.top + w / 2, rect.right, rect.bottom - w / 2);
  if (middle.bottom - middle.top > heightLimit || !m_page.ClipRleRect(middle, middle)) return false;
  // The same buffer takes a row profile and then a column profile, so it is sized for the longer
  // side.
  std::vector<uint16_t> profile(static_cast<size_t>(std::max(H, w)) + 1);
  int low = 0, high = 0, mean = 0;
  m_page.rleImage.GetRowProfile(middle, low, high, mean, profile.data());
  if (low <= 0) return false;

  // The band that follows the line: its dark core, widened by half.
  TRleRect whole;
  whole.Set(rect.left, rect.top, rect.right, rect.bottom);
  if (!m_page.ClipRleRect(whole, whole)) return false;
  m_page.rleImage.GetColumnProfile(whole, low, high, mean, profile.data());
  const int columns = whole.right - whole.left;
  const int peak = static_cast<int>(std::max_element(profile.begin(), profile.begin() + columns) - profile.begin());
  int coreLeft = peak;
  int coreRight = peak + 1;
  while (coreLeft > 0 && profile[coreLeft - 1] > H / 3) --coreLeft;
  while (coreRight < columns && profile[coreRight] > H / 3) ++coreRight;
  const int core = coreRight - coreLeft;
  // A core 8 columns wide gets 4 more on each side, room for the swing of the edges without taking
  // in neighbouring ink.
  const int bandLeft = std::max(0, whole.left + coreLeft - core / 2);
  const int bandRight = whole.left + coreRight + core / 2;
  if (bandRight - bandLeft > H / 3) return false;

  auto runAt = [&](int y, int& start, int& end) {
    start = bandLeft;
    end = bandRight;
    FindRunInBand(start, end, y);
    return start >= 0;
  };
  int top = whole.top;
  int bottom = whole.bottom;
  int start = 0, end = 0;
  while (top < bottom && !runAt(top, start, end)) ++top;
  while (bottom > top && !runAt(bottom - 1, start, end)) --bottom;
  // The trimming above leaves a run in the first and last row, so missing rows can only lie
  // between them.
  const int h = bottom - top;
  if (h < bandRight - bandLeft || 2 * h > heightLimit || h < 2) return false;

  // One buffer holds both edges, the left ones in the first h places and the right ones in the
  // next h. The size test at the top guarantees the room, as h is never more than H.
  int16_t* lefts = work.data();
  int16_t* rights = work.data() + h;
  for (int i = 0; i < h; ++i) {
    const bool found = runAt(top + i, start, end);
    lefts[i] = static_cast<int16_t>(found ? start : -1);
    rights[i] = static_cast<int16_t>(found ? end : -1);
  }
  RepairProfile(lefts, h, 0, false);
  RepairProfile(rights, h, 0, false);

  // A tenth of the rows at each end is left out of the range, so a hook at a tip does not set the
  // size of the swing.
  const int G = RangeOf(lefts, h / 10, h - h / 10);
  const int D = RangeOf(rights, h / 10, h - h / 10);
  if (2 * G < D || 2 * D < G) return false;
  TWaves leftWaves, rightWaves;
  if (!MeasureWaves(lefts, h, G, leftWaves) || !MeasureWaves(rights, h, D, rightWaves)) return false;
  if (!WavesAgree(leftWaves, rightWaves, h, periodLimit)) return false;
  rect = RECT{bandLeft, top, bandRight, bottom};
  return true;
}

bool CWavyLineTest::IsWavyBarline(int left, int top, int right, int bottom) const {
  RECT rect{left, top, right, bottom};
  std::vector<int16_t> work(static_cast<size_t>(std::max(0, 2 * (bottom - top))));
  // The height limit is in effect switched off. A height of 200 gives a period limit of 40, so
  // mean distances up to 60 pass. The shrunken rectangle is dropped.
  return IsWavyVerticalLine(rect, work, INT_MAX / 4, (bottom - top) / 5);
}
