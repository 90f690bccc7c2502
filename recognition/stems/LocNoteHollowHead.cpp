// The shape test of a hollow (white) note head, in two stages: the outline
// (width, fill, symmetry, openings in the ring), then the white interior,
// column by column, closed above and below with regular edges. On a staff
// line the line's ink is discounted and the interior is measured above and
// below it.

#include <algorithm>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/NoteHeadRules.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kUnmarked = -1;

// The interior gaps of the head's columns: top and bottom of the white run
// found in each column index, kUnmarked where none was.
struct THollowGaps {
  explicit THollowGaps(uint16_t* buffer, int w) : pairs(buffer), columns(w) {
    for (int j = 0; j < w; ++j) Set(j, kUnmarked, kUnmarked);
  }
  int Top(int j) const { return static_cast<int16_t>(pairs[2 * j]); }
  int Bottom(int j) const { return static_cast<int16_t>(pairs[2 * j + 1]); }
  void Set(int j, int top, int bottom) {
    pairs[2 * j] = static_cast<uint16_t>(static_cast<int16_t>(top));
    pairs[2 * j + 1] = static_cast<uint16_t>(static_cast<int16_t>(bottom));
  }
  bool Marked(int j) const { return Top(j) == kUnmarked && Bottom(j) == kUnmarked; }
  uint16_t* pairs;
  int columns;
};

struct THollowRun {
  int colour = kWhiteRun;
  int start = 0;
  int end = 0;
};

THollowRun HollowRowRun(const CRleImage& image, int x, int y) {
  THollowRun run;
  run.start = x;
  run.colour = image.GetRowRun(run.start, run.end, y);
  return run;
}

THollowRun HollowColumnRun(const CRleImage& image, int x, int y) {
  THollowRun run;
  run.start = y;
  run.colour = image.GetColumnRun(x, run.start, run.end);
  return run;
}

}  // namespace

int CLocNote::TestHollowHead(const uint16_t* v, CStaveParams* params, int* firstStage) {
  if (firstStage) *firstStage = 0;
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  if (!image || !record || !v) return 0;
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  const int w = R - L, h = B - T;
  const int Wh = params->GetAverage2();
  if (w <= 1 || h <= 1 || Wh <= 1) return 0;
  const bool onLine = step % 2 == 0;
  std::array<TFuzzyRule, kHeadRuleCount> rules = MakeHeadRules(kHollowHeadRules);
  rules[0].x = static_cast<double>(w) / Wh;

  // Fill of the columns inside the outer eighths, the line's ink taken off.
  const int g = w / 8;
  long long leftSum = 0, rightSum = 0;
  for (int i = g; i <= w - g - 1; ++i) (i < w / 2 ? leftSum : rightSum) += v[i];
  long long total = leftSum + rightSum;
  const int inner = w - 2 * g;
  if (onLine) total = std::max(total - static_cast<long long>(inner) * ((record->lineWeight + 3) / 5 / 2), 0LL);
  const long long meanFill = (total + inner / 2) / inner;
  rules[1].x = static_cast<double>(meanFill) / h;

  const double leftMean = g < w / 2 ? static_cast<double>(leftSum) / (w / 2 - g) : 0;
  const double rightMean = w - w / 2 - g > 0 ? static_cast<double>(rightSum) / (w - w / 2 - g) : 0;
  rules[2].x = leftMean > 0 && rightMean > 0 ? std::min(leftMean, rightMean) / std::max(leftMean, rightMean) : 0;

  // Openings: white that runs out of the ring, on the far side or across.
  const int o = (w + 3) / 5;
  const int p = leftOfStem ? R - o : L + o;
  const int xc = (L + R) / 2, yc = (T + B) / 2;
  const int j = leftOfStem ? L + o : R - o;
  int openings = 0;
  for (int y = T; y < B; ++y) {
    const THollowRun run = HollowRowRun(*image, p, y);
    if (run.colour == kWhiteRun) {
      openings += leftOfStem ? run.start < L - 2 : run.end > R + 2;
      openings += leftOfStem ? (run.end > R + 2 && run.start < xc) : (run.start < L - 2 && run.end > xc);
      if (!leftOfStem && run.end < j) {
        openings += HollowRowRun(*image, run.end, y).end < j;
      } else if (leftOfStem && run.start > j) {
        openings += HollowRowRun(*image, run.start - 1, y).start > j;
      }
    } else if (!leftOfStem && y > yc) {
      openings += run.start > L + 2;
    }
  }
  rules[3].x = static_cast<double>(openings) / h;

  const double stageOne = EvaluateFuzzyRules(rules.data(), 5);
  score = stageOne;
  if (stageOne < 0.75) return 0;
  if (firstStage) *firstStage = 1;

  // The interior, probed a quarter of the height above the bottom and
  // followed from column to column through the middle of each gap.
  if (w <= 3) return 0;
  THollowGaps gaps(params->GetTrBuf(5), w);
  int firstGap = -1, gapCount = 0, lateFirst = 0;
  int yp = B - h / 4;
  int remembered = yp;
  bool retrying = false;
  for (int k = 3, x = L + 3; k < w; ) {
    if (!retrying) remembered = yp;
    const THollowRun run = HollowColumnRun(*image, x, yp);
    if (run.colour == kWhiteRun) {
      if (firstGap < 0 && k >= w / 2) return 0;
      if (firstGap < 0) firstGap = k;
      ++gapCount;
      lateFirst += retrying;
      const int s = std::max(run.start, T), e = std::min(run.end, B);
      gaps.Set(k, run.start, run.end);
      yp = retrying && (s == T || e == B) ? remembered : (s + e) / 2;
      retrying = false;
      ++k, ++x;
      continue;
    }
    if (retrying || yp <= yc + 2) {
      if (firstGap >= 0) break;
      yp = remembered;
      retrying = false;
      ++k, ++x;
      continue;
    }
    --yp;
    retrying = true;
  }
  if (firstGap < 0) return 0;

  int lateLine = 0;
  if (onLine) {
    // The line splits the interior: the lower gaps end at it, and a scan
    // from the right above it supplies the upper halves.
    for (int k = firstGap; k < firstGap + gapCount; ++k) gaps.Set(k, yc, gaps.Bottom(k));
    int upperFirst = -1;
    int probe = T + h / 4 - 1;
    for (int k = w - 4, x = R - 4; k >= 3;) {
      const THollowRun run = HollowColumnRun(*image, x, probe);
      if (run.colour == kWhiteRun) {
        if (upperFirst < 0 && (w + 1) / 2 >= k) break;
        if (upperFirst < 0) upperFirst = k;
        if (!gaps.Marked(k)) {
          gaps.Set(k, run.start, gaps.Bottom(k));
        } else {
          int bottom = run.end;
          if (bottom < yc) bottom = yc, ++lateLine;
          gaps.Set(k, run.start, bottom);
        }
        probe = (std::max(run.start, T) + std::min(run.end, B)) / 2;
        --k, --x;
        continue;
      }
      if (run.end < yc - 2) {
        probe = run.end;
        continue;
      }
      if (upperFirst >= 0) break;
      --k, --x;
    }
    if (upperFirst >= 0) {
      const int count = upperFirst - firstGap;
      if (count > gapCount) {
        for (int k = firstGap; k <= std::min(upperFirst, w - 1); ++k) {
          if (gaps.Bottom(k) == kUnmarked) gaps.Set(k, gaps.Top(k), yc);
        }
        lateLine += count - gapCount;
        gapCount = count;
      }
    }
  }
  const int lastGap = std::min(firstGap + gapCount, w) - 1;

  int ends = 0;
  for (int k = firstGap; k <= lastGap; ++k) {
    if (gaps.Marked(k)) continue;
    ends += gaps.Bottom(k) <= B + 2;
    ends += gaps.Top(k) >= T - 2;
  }
  double closed = ends / 2;
  if (onLine) closed += (w + 4) / 8;
  double closedRatio = closed / w;
  if (onLine) closedRatio = std::min(closedRatio, 0.95);
  rules[4].x = closedRatio;

  const int m = std::clamp(w / 20, 1, 2);
  const int k8 = (3 * h + 4) / 8;
  int good = (lateLine + 1) / 2, bad = 0, leaks = 0;
  for (int k = lastGap - 1; k >= firstGap; --k) {
    if (gaps.Marked(k) || gaps.Marked(k + 1)) continue;
    const int top = gaps.Top(k), next = gaps.Top(k + 1);
    if (top < T - k8) {
      ++leaks;
      continue;
    }
    const bool nearEnd = k > lastGap - (m + 1);
    if (top > next) (nearEnd ? bad : good) += 1;
    if (top < next) (nearEnd ? good : bad) += 1;
  }
  if (onLine && bad < 3) good = std::min(good - bad + 3, gapCount);
  rules[5].x = (good - bad - 1.5 * leaks) / h;

  good = (lateFirst + 1) / 2, bad = 0, leaks = 0;
  for (int k = firstGap + 1; k <= lastGap; ++k) {
    if (gaps.Marked(k) || gaps.Marked(k - 1)) continue;
    const int bottom = gaps.Bottom(k), previous = gaps.Bottom(k - 1);
    if (bottom > B + k8) {
      ++leaks;
      continue;
    }
    const bool nearStart = k - firstGap < m + 1;
    if (bottom < previous) (nearStart ? bad : good) += 1;
    if (bottom > previous) (nearStart ? good : bad) += 1;
  }
  rules[6].x = (good - bad - 1.5 * leaks) / h;

  score = EvaluateFuzzyRules(rules.data(), kHeadRuleCount);
  if (score <= 0.9) return 0;
  filled = 0;
  return 1;
}
