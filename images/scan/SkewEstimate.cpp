/*
 * Estimates the tilt of the staff lines on a bilevel page and, on request, their spacing. A
 * horizontal band is sampled in narrow vertical strips; dark rows give line centres, and five
 * evenly spaced centres make a group. If too few strips hold groups, the band moves down the page.
 * Groups are then chained from strip to strip, the longest chain wins, and a straight line through
 * its points gives the angle. Distances between neighbouring centres collect in a histogram that
 * yields the spacing.
 */
#include "images/scan/SkewEstimate.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "images/library/ImageRec.h"

namespace {

// Ink pixels a row needs within the strip's two bytes, which is more than half of them.
constexpr int kDarkRowInk = 9;
constexpr int kHistogramBins = 150;
constexpr int kGroupTolerance = 3;
constexpr int kChainDistance = 16;
constexpr int kMinimumStrips = 5;
constexpr int kMinimumVotes = 5;
constexpr double kSkewDegreesPerRadian = 57.29577950560105;

struct TBand {
  TSkewStrip strips[kSkewMaxStrips];
  int held = 0;
};

// Line centres of the strip: the middle rows of runs of dark rows that end
// inside the band and are no longer than maxRun.
int FindCentres(const int* counts, const TSkewStrip& strip, int maxRun, int* centres) {
  int n = 0;
  int runStart = -1;
  for (int r = 0; r < strip.bottom - strip.top && n < kSkewMaxCentres; ++r) {
    if (counts[r] >= kDarkRowInk) {
      if (runStart < 0) runStart = r;
    } else if (runStart >= 0) {
      // A run over rows 10 to 12 ends at r = 13 and gives the middle (10 + 13 - 1) / 2 = 11.
      // Longer runs are too thick for a staff line.
      if (r - runStart <= maxRun) centres[n++] = strip.top + (runStart + r - 1) / 2;
      runStart = -1;
    }
  }
  return n;
}

// Gaps are compared with the first one, not with their neighbour: 20, 22, 18, 23 pass, 20, 24 do
// not. The start moves on by one centre, so groups may overlap. The second centre stands for the
// group.
void AddGroups(TSkewStrip& strip, const int* centres, int n) {
  for (int i = 0; i + 4 < n && strip.groupCount < kSkewMaxGroups; ++i) {
    const int g0 = centres[i + 1] - centres[i];
    bool even = true;
    for (int k = 1; k <= 3; ++k) even = even && std::abs(centres[i + k + 1] - centres[i + k] - g0) <= kGroupTolerance;
    if (even) strip.groups[strip.groupCount++] = {strip.left, centres[i + 1]};
  }
}

// Examines one band: every strip adds to the histogram, strips with groups are
// held.
void ScanBand(const TImageRec* page, int top, int bottom, int maxRun, int* histogram, TBand& band) {
  const int w = ImageGetWidth(page);
  const int rightLimit = w - w / 4;
  int counts[kSkewMaxBandRows];
  int centres[kSkewMaxCentres];
  band.held = 0;
  // Strips cover the middle half of the page's width, and the first starts on a byte boundary.
  for (int left = (w / 4) & ~7; left + kSkewStripWidth < rightLimit && band.held < kSkewMaxStrips;
       left += kSkewStripWidth + 1) {
    TSkewStrip& strip = band.strips[band.held];
    strip = TSkewStrip{left, top, bottom, 0, {}};
    CountInkInStrip(strip, counts, ImageGetRow(page, 0), ImageGetRowStep(page));
    const int n = FindCentres(counts, strip, maxRun, centres);
    for (int i = 1; i < n; ++i) {
      const int d = centres[i] - centres[i - 1];
      if (d > 0 && d < kHistogramBins) ++histogram[d];
    }
    AddGroups(strip, centres, n);
    // A strip without groups leaves held as it is, so the next strip reuses its slot, though its
    // distances stay in the histogram.
    if (strip.groupCount > 0) ++band.held;
  }
}

// Follows the chain from a group of the reference strip through the strips to
// its left and then to its right; returns the number of groups taken, each
// handed to take.
template <typename Take>
int FollowChain(const TBand& band, int reference, TSkewPoint start, Take take) {
  int taken = 0;
  auto visit = [&](int j, TSkewPoint& point) {
    // NearestGroup works on a copy, so a strip whose nearest group is too far away is passed over
    // and the chain goes on from the last group taken.
    TSkewPoint nearest = point;
    if (NearestGroup(band.strips[j].groups, band.strips[j].groupCount, nearest) < kChainDistance) {
      point = nearest;
      ++taken;
      take(nearest);
    }
  };
  TSkewPoint point = start;
  for (int j = reference - 1; j >= 0; --j) visit(j, point);
  // The walk to the right starts again from the reference group, not from where the left walk
  // ended.
  point = start;
  for (int j = reference + 1; j < band.held; ++j) visit(j, point);
  return taken;
}

// The middle bin counts twice and its neighbours up to two away once: with 3 at 20 and 4 at 21,
// bin 20 scores 10 and bin 21 scores 11. Ties keep the smaller distance, and an empty histogram
// gives 0.
int MostFrequentSpacing(const int* histogram) {
  int best = 0;
  int bestValue = -1;
  for (int k = 0; k < kHistogramBins; ++k) {
    int value = histogram[k];
    for (int j = k - 2; j <= k + 2; ++j) {
      if (j >= 1 && j < kHistogramBins) value += histogram[j];
    }
    if (value > bestValue) {
      bestValue = value;
      best = k;
    }
  }
  return best;
}

// Slope angle of the least-squares line through the points, in degrees.
double FitAngle(const TSkewPoint* points, int n) {
  if (n < kMinimumVotes) return 0;
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (int i = 0; i < n; ++i) {
    sx += points[i].x;
    sy += points[i].y;
    sxy += static_cast<double>(points[i].x) * points[i].y;
    sxx += static_cast<double>(points[i].x) * points[i].x;
  }
  const double denominator = n * sxx - sx * sx;
  // Zero when all points share one x, where no slope exists.
  if (denominator == 0) return 0;
  // Rows count downwards, so the sign is turned: a line that climbs one row in ten to the right
  // gives about +5.7 degrees.
  return -std::atan((n * sxy - sx * sy) / denominator) * kSkewDegreesPerRadian;
}

}  // namespace

// Set bits are background, so ink is the strip width less the set bits. counts needs room for
// bottom - top rows.
void CountInkInStrip(const TSkewStrip& strip, int* counts, const uint8_t* topRow, int rowStep) {
  const int byte = strip.left >> 3;
  for (int r = strip.top; r < strip.bottom; ++r) {
    const uint8_t* row = topRow + static_cast<ptrdiff_t>(r) * rowStep;
    counts[r - strip.top] = kSkewStripWidth - std::popcount(static_cast<unsigned>(row[byte])) -
                            std::popcount(static_cast<unsigned>(row[byte + 1]));
  }
}

int NearestGroup(const TSkewPoint* groups, int count, TSkewPoint& point) {
  int best = -1;
  for (int i = 0; i < count; ++i) {
    const int d = std::abs(groups[i].y - point.y);
    if (best < 0 || d < std::abs(groups[best].y - point.y)) best = i;
  }
  // Without groups the answer is the chain distance itself, which the caller's "less than" test
  // rejects; point stays unchanged.
  if (best < 0) return kChainDistance;
  const int distance = std::abs(groups[best].y - point.y);
  point = groups[best];
  return distance;
}

double EstimateSkew(TImageHandle page, int wantSpacing, int* spacing, int dpi) {
  if (spacing) *spacing = 0;
  const TImageRec* record = page ? page->get() : nullptr;
  if (!record || !record->header || ImageGetType(record) != kPixelBilevel) return 0;
  const int h = ImageGetHeight(record);
  const int bandRows = (h >> 1) < kSkewMaxBandRows ? (h >> 1) : kSkewMaxBandRows;
  if (bandRows <= 0) return 0;
  // The thickest run taken as a line: 61 rows at 300 dpi, 1 row when the resolution is 0.
  const int maxRun = dpi / 5 + 1;

  int histogram[kHistogramBins] = {};
  TBand band;
  int top = h >> 3;
  int bottom = top + bandRows;
  for (;;) {
    ScanBand(record, top, bottom, maxRun, histogram, band);
    if (band.held >= kMinimumStrips) break;
    // Moves down by half a band, so neighbouring bands overlap. The histogram is not cleared and
    // keeps the counts of the bands left behind.
    const int next = (top + bottom) / 2;
    // A band of one row would never move on a page a few rows high.
    if (next <= top) return 0;
    top = next;
    bottom = top + bandRows;
    if (bottom >= h - h / 8) return 0;
  }

  int reference = 0;
  for (int j = 1; j < band.held; ++j) {
    if (band.strips[j].groupCount > band.strips[reference].groupCount) reference = j;
  }
  const TSkewStrip& strip = band.strips[reference];
  int winner = 0;
  int winnerVotes = 0;
  for (int g = 0; g < strip.groupCount; ++g) {
    // The group itself is one vote. This pass just counts; the winner's chain is followed again
    // below to collect its points.
    const int votes = 1 + FollowChain(band, reference, strip.groups[g], [](TSkewPoint) {});
    if (votes > winnerVotes) {
      winnerVotes = votes;
      winner = g;
    }
  }
  // Stored before the vote check, so a page without a usable angle still reports its spacing.
  if (wantSpacing && spacing) *spacing = MostFrequentSpacing(histogram);
  if (winnerVotes < kMinimumVotes) return 0;

  // A chain takes at most one group from a strip, so one place for each strip is enough.
  TSkewPoint points[kSkewMaxStrips];
  int n = 0;
  points[n++] = strip.groups[winner];
  FollowChain(band, reference, strip.groups[winner], [&](TSkewPoint p) { points[n++] = p; });
  return FitAngle(points, n);
}
