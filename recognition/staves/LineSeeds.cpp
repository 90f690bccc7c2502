// Line seeds: the staff lines where they cross the page's horizontal centre
// (and those of staves that do not reach it, OffCentreSeeds.cpp), their ends
// grown along the black runs, thinned to the lines that lie at a consistent
// spacing.

#include <algorithm>
#include <cstdlib>
#include <span>

#include "recognition/page/PageState.h"
#include "recognition/staves/StaveCandidate.h"
#include "recognition/staves/StaveDetection.h"

namespace {

// Bits that ExtendSeedEnds takes singly or together, 3 for both ends. ExtendSeedEnd takes one at a
// time and treats whatever is not kRight as left.
constexpr int kRight = 1;
constexpr int kLeft = 2;

int BlackCount(const uint16_t* row) { return row ? row[2] : 0; }

// The run pairs of a record, the closing pair included.
std::span<const uint16_t> Pairs(const uint16_t* row) {
  // Word 0 is the record's length in words, of which the first eight come before the runs. An odd
  // word left at the end is cut off: a length of 13 leaves 5 words, read as two pairs.
  if (!row || row[0] < 8) return {};
  return {row + 8, static_cast<size_t>((row[0] - 8) & ~1)};
}

// FilterSeedsBySpacing keeps value as the mean, sum / votes. EstimateSeedDistance moves value
// halfway to each new vote instead, so later votes weigh more there.
struct TVoteBin {
  int value = 0;
  int votes = 0;
  int sum = 0;
};

}  // namespace

// The slope in 1024ths: dy 3 over dx 300 gives 655 >> 6 = 10. The shift rounds down, so dy -3
// gives -11. The product is taken in 64 bits because dy * 65536 leaves an int from 32768 on. Only
// a vertical gets the fixed 4095; steep slopes can exceed it.
int SlopeOf(int dx, int dy) {
  if (dx == 0) return dy == 0 ? 0 : (dy > 0 ? 4095 : -4095);
  const int64_t quotient = static_cast<int64_t>(dy) * 65536 / dx;
  return static_cast<int>(quotient >> 6);
}

// Seeds are stored from entry 1, so count is one more than their number and the loops over the
// list start at 1. Returns 0 when none is found and -1, with the list emptied, when it overflows.
int CStaveDetection::CollectLineSeeds(TLineSeedList& seeds) {
  const int unit = m_page.unit;
  const int sixth = m_page.sixth;
  const int width = m_page.bitmap.width;
  const int height = m_page.bitmap.height;
  seeds.count = 1;
  int row = 4 * unit;
  // A dark border along the top edge is no staff line.
  while (row < sixth + 2 * unit && BlackCount(m_page.rleImage.FindRowRecord(row)) > 3 * width / 4) ++row;
  // The centre window is 4 * sixth wide and lies about the page's middle: width 2400 and sixth 50
  // give columns 1100 to 1300.
  const int origin = width / 2 - 2 * sixth;
  auto scan = [&](int limit, bool skipDark) {
    while (row < limit) {
      const int black = BlackCount(m_page.rleImage.FindRowRecord(row));
      if (black < sixth || (skipDark && black > 3 * width / 4)) {
        ++row;
        continue;
      }
      const int rows = ScanSeedBand(row, seeds, 2 * sixth, origin);
      if (rows < 0) return false;
      // Skips the band and the row that ended it; the extra one also moves the scan on when the
      // band had no rows.
      row += rows + 1;
    }
    return true;
  };
  // Both calls share row, so the second goes on where the first stopped and skips dark rows only
  // in the strip along the bottom edge.
  if (!scan(std::max(0, height - 2 * unit - sixth), false) || !scan(height - unit, true) ||
      !CollectOffCentreSeeds(seeds)) {
    seeds.count = 0;
    return -1;
  }
  if (seeds.count <= 1) seeds.count = 0;
  seeds.countCopy = seeds.count;
  return seeds.count;
}

int CStaveDetection::ScanSeedBand(int firstRow, TLineSeedList& seeds, int halfWindow, int origin) {
  const int o = halfWindow;
  const int c = origin;
  const int unit = m_page.unit;
  const int height = m_page.bitmap.height;
  TLineSeed* seed = nullptr;
  bool mostlyOutside = false;
  int rows = 0;
  for (int y = firstRow; y < firstRow + m_page.sixth / 8 && y < height; ++y) {
    const uint16_t* record = m_page.rleImage.FindRowRecord(y);
    if (!record) break;
    int centre = CountBlackInSpan(c, c + 2 * o, record);
    const int total = centre + CountBlackInSpan(c - o, c, record) + CountBlackInSpan(c + 2 * o, c + 3 * o, record);
    // Stays set for the rest of the band. Once a row has more ink beside the centre window than in
    // it, that row and later ones may pass on half the total, even with the window itself half
    // white or more.
    if (2 * centre < total) mostlyOutside = true;
    if (centre <= o) {
      if (total <= o || !mostlyOutside) break;
      centre = total / 2;
    }
    ++rows;
    // Not where the ink lies but a span of its length set in the middle of the window: 150 black
    // of 200 from column 1100 give 1125 to 1275. The row with the most ink sets the span, while
    // firstY keeps the band's first row.
    const int left = c + (2 * o - centre) / 2;
    const int right = c + 2 * o - (2 * o - centre) / 2;
    if (!seed) {
      if (seeds.count >= kSeedOverflow) {
        seeds.count = 0;
        return -1;
      }
      seed = &seeds.entries[seeds.count++];
      *seed = TLineSeed{};
      seed->firstY = static_cast<int16_t>(y);
    } else if (centre <= seed->centreEnd - seed->centreStart) {
      continue;
    }
    seed->leftX = seed->centreStart = static_cast<int16_t>(left);
    seed->rightX = seed->centreEnd = static_cast<int16_t>(right);
    seed->leftY = seed->rightY = seed->y = static_cast<int16_t>(y);
  }
  if (!seed) return rows;

  // The ends grow along the runs beside the centre window.
  for (int y = firstRow; y <= seed->y + unit && y < height; ++y) {
    const uint16_t* record = m_page.rleImage.FindRowRecord(y);
    for (int side = 0; side < 2; ++side) {
      const int offsets[] = {unit, o / 4, o / 2};
      int best = 0;
      int bestEnd = 0;
      for (int k = 0; k < 3; ++k) {
        // Three probes outside the window, because one may fall into a break of the line. A run of
        // at least o at the nearest settles it; otherwise the longest counts.
        const int x = side == 0 ? c - offsets[k] : c + 2 * o + offsets[k];
        int end = 0;
        const int length = MeasureBridgedRun(record, x, end);
        if (length > best) {
          best = length;
          bestEnd = end;
        }
        if (k == 0 && length >= o) break;
      }
      if (best <= o) continue;
      const int start = bestEnd - best;
      // Either side's run may move both ends, since a run found on the left can reach past the
      // right end too.
      if (start < seed->leftX) {
        seed->leftX = static_cast<int16_t>(start);
        seed->leftY = static_cast<int16_t>(y);
      }
      if (bestEnd > seed->rightX) {
        seed->rightX = static_cast<int16_t>(bestEnd);
        seed->rightY = static_cast<int16_t>(y);
      }
    }
  }
  // With both ends found lower than the centre, y moves to their mean: centre row 500, ends at 503
  // and 502 and a unit of 4 give 3 * 2 >= 4 and a y of 502.
  if ((seed->leftY - seed->y) * (seed->rightY - seed->firstY) >= unit) {
    seed->y = static_cast<int16_t>((seed->leftY + seed->rightY) / 2);
    seed->firstY = seed->y;
  }
  return rows;
}

int CStaveDetection::MeasureRunAt(const uint16_t* row, int x, int& end) const {
  const int width = m_page.bitmap.width;
  if (!row || x < 0 || x >= width) return 0;
  int start = x;
  int runEnd = 0;
  if (FindRunInRecord(start, runEnd, row, width) != 0) return 0;
  end = runEnd;
  return runEnd - start;
}

int CStaveDetection::MeasureBridgedRun(const uint16_t* row, int x, int& end) const {
  const int width = m_page.bitmap.width;
  const std::span<const uint16_t> words = Pairs(row);
  const int n = static_cast<int>(words.size() / 2);
  if (n == 0 || x < 0 || x >= width) return 0;
  auto startOf = [&](int i) { return static_cast<int>(words[2 * i]); };
  auto endOf = [&](int i) { return std::min<int>(words[2 * i + 1], width); };
  auto lengthOf = [&](int i) { return std::max(0, endOf(i) - startOf(i)); };
  int i = 0;
  while (i < n && static_cast<int>(words[2 * i + 1]) <= x) ++i;
  if (i == n) return 0;
  const int g = m_page.dpi / 8;
  // The first two and last two pairs of a row are taken as they are, neither bridged nor joined.
  const bool plain = i < 2 || i >= n - 2;
  if (x < startOf(i)) {
    // A white gap: bridged only when short between two solid runs.
    if (plain) return 0;
    // At 320 dpi a gap must be under 10 columns, with each neighbour at least twice as long. Runs
    // 100 to 140 and 146 to 200 probed at 143 give end 200 and length 100, gap included, so that
    // end - length is the start.
    const int gap = startOf(i) - endOf(i - 1);
    if (gap >= m_page.dpi / 32 || lengthOf(i - 1) < 2 * gap || lengthOf(i) < 2 * gap) return 0;
    if (lengthOf(i - 1) + lengthOf(i) < 3 * gap) return 0;
    end = endOf(i);
    return endOf(i) - startOf(i - 1);
  }
  end = endOf(i);
  if (plain || lengthOf(i) > g) return lengthOf(i);

  // A short run: its near neighbours join across short gaps.
  int first = i;
  int last = i;
  int gaps = 0;
  int black = lengthOf(i);
  auto joinBack = [&](int run) {
    if (run - 1 < 0) return false;
    const int gap = startOf(run) - endOf(run - 1);
    if (gap < g / 2 && gap < 2 * lengthOf(run) && lengthOf(run - 1) > gap / 2) {
      first = run - 1;
      gaps += gap;
      black += lengthOf(run - 1);
      return true;
    }
    return false;
  };
  // The second step back is taken only when the run and its first neighbour together span g / 2 or
  // more, so specks do not chain up into a line.
  if (joinBack(i) && endOf(i) - startOf(first) >= g / 2) joinBack(first);
  if (i + 1 < n) {
    const int gap = startOf(i + 1) - endOf(i);
    if (gap < g / 4 && gap < 2 * lengthOf(i) && gap < 2 * lengthOf(i + 1)) {
      last = i + 1;
      gaps += gap;
      black += lengthOf(i + 1);
      if (i + 2 < n) {
        const int next = startOf(i + 2) - endOf(i + 1);
        if (lengthOf(i + 2) >= g / 2 && next < g / 2 && next < 2 * lengthOf(i + 1) && next < 2 * lengthOf(i + 2)) {
          last = i + 2;
          gaps += next;
          black += lengthOf(i + 2);
        }
      }
    }
  }
  // More white than black means no line: the run alone is returned, and end still holds its own
  // end from above.
  if (gaps >= black) return lengthOf(i);
  end = endOf(last);
  return end - startOf(first);
}

bool CStaveDetection::ExtendSeedEnd(TLineSeed& seed, int side) const {
  const bool right = side == kRight;
  const int unit = m_page.unit;
  const int half = m_page.sixth / 2;
  const int height = m_page.bitmap.height;
  const int startX = right ? seed.rightX : seed.leftX;
  const int startY = right ? seed.rightY : seed.leftY;
  int bestX = startX;
  int bestY = startY;
  // Walks up and then down from the old end. A move outward keeps the row and probes again from
  // the new end; otherwise the walk goes one row on. It stops more than unit rows past the last
  // move, and after 2 * unit rounds in any case.
  for (int step : {-1, 1}) {
    int x = startX;
    int y = startY;
    int row = startY;
    int lastProgress = startY;
    for (int steps = 0; steps < 2 * unit && std::abs(row - lastProgress) <= unit && row >= 0 && row < height;
         ++steps) {
      const uint16_t* record = m_page.rleImage.FindRowRecord(row);
      const int outward = right ? 1 : -1;
      bool moved = false;
      // The pixel just outside the end, then L/2 and L further out.
      const int probes[] = {0, half, 2 * half};
      for (int k = 0; k < 3 && !moved; ++k) {
        // Right ends are exclusive and left ends inclusive, so the first pixel outside is x on the
        // right and x - 1 on the left.
        const int probe = right ? x + probes[k] : x - 1 - probes[k];
        int end = 0;
        const int length = MeasureRunAt(record, probe, end);
        const int needed = k == 2 ? 2 * half : half;
        if (length <= needed) continue;
        const int far = right ? end : end - length;
        if ((far - x) * outward > 0) {
          x = far;
          y = row;
          lastProgress = row;
          moved = true;
        }
      }
      if (!moved) row += step;
    }
    // The farther of the two walks wins; on a tie the upward one stays, as it came first.
    if (right ? x > bestX : x < bestX) {
      bestX = x;
      bestY = y;
    }
  }
  if (bestX == startX) return false;
  (right ? seed.rightX : seed.leftX) = static_cast<int16_t>(bestX);
  (right ? seed.rightY : seed.leftY) = static_cast<int16_t>(bestY);
  return true;
}

bool CStaveDetection::ExtendSeedEnds(TLineSeedList& seeds, int ends) {
  bool moved = false;
  for (int i = 1; i < seeds.count; ++i) {
    // The call stands before the || so that it still runs once moved is true.
    if (ends & kRight) moved = ExtendSeedEnd(seeds.entries[i], kRight) || moved;
    if (ends & kLeft) moved = ExtendSeedEnd(seeds.entries[i], kLeft) || moved;
  }
  if (moved && seeds.count > 0) {
    int sum = 0;
    for (int i = 1; i < seeds.count; ++i) sum += seeds.entries[i].Length();
    seeds.meanLength = static_cast<int16_t>(sum / seeds.count);
  }
  return moved;
}

int DropShortSeeds(TLineSeedList& list, int minimum, int offCentreMinimum) {
  int kept = 0;
  for (int i = 1; i < list.count; ++i) {
    const TLineSeed& seed = list.entries[i];
    // An off-centre seed has the lower of the two bounds: with 300 and 120, one of length 150
    // stays while a centre seed of that length goes. With no seed left count is 1, not 0.
    const int least = seed.offCentre != 0 ? std::min(minimum, offCentreMinimum) : minimum;
    if (seed.Length() > least) list.entries[++kept] = seed;
  }
  list.count = static_cast<int16_t>(kept + 1);
  return list.count;
}

int CStaveDetection::EstimateSeedDistance(const TLineSeedList& seeds) const {
  const int unit = m_page.unit;
  const int width = m_page.bitmap.width;
  TVoteBin bins[20];
  int used = 0;
  for (int i = 1; i + 1 < seeds.count; ++i) {
    const TLineSeed& a = seeds.entries[i];
    const TLineSeed& b = seeds.entries[i + 1];
    if (a.Length() <= width / 4 || b.Length() <= width / 4) continue;
    // The mean distance at the two ends, taken only from neighbours that are both longer than a
    // quarter of the page's width.
    const int e = (b.leftY - a.leftY + b.rightY - a.rightY) / 2;
    if (e <= unit || e >= m_page.dpi / 8) continue;
    int k = 0;
    while (k < used && std::abs(bins[k].value - e) >= (unit + 1) / 2) ++k;
    if (k < used) {
      bins[k].value = (bins[k].value + e + 1) / 2;
      ++bins[k].votes;
    } else if (used < 20) {
      bins[used++] = {e, 1, e};
    }
  }
  // Sorted by distance so that the smaller one wins when votes are equal.
  std::stable_sort(bins, bins + used, [](const TVoteBin& a, const TVoteBin& b) { return a.value < b.value; });
  const TVoteBin* best = nullptr;
  for (int k = 0; k < used; ++k) {
    const int v = bins[k].value;
    if (v + (v + 1) / 2 > unit && (!best || bins[k].votes > best->votes)) best = &bins[k];
  }
  // Three quarters of the favoured distance, 15 for 20; zero tells MergeSeeds that there is no
  // estimate.
  return best ? best->value - (best->value + 2) / 4 : 0;
}

int CStaveDetection::MergeSeeds(TLineSeedList& seeds) const {
  const int distance = EstimateSeedDistance(seeds);
  int bound = 0;
  if (distance != 0) {
    seeds.minDistance = static_cast<int16_t>(distance);
    bound = distance - m_page.unit;
  } else {
    const int dpi = m_page.dpi;
    int k = 0;
    if (dpi < 206) k = -2;
    else if (dpi < 306) k = 0;
    else if (dpi < 513) k = (dpi / 64) & ~3;
    else k = (dpi / 64) & ~7;
    // Without an estimate the bound comes from the resolution: 200 dpi gives 1 + 6 + 2 = 9, 300
    // gives 2 + 9 - 0 = 11 and 600 gives 4 + 18 - 8 = 14.
    bound = dpi / 128 + dpi / 32 - k;
    seeds.minDistance = static_cast<int16_t>(bound);
  }
  const int close = std::max(5, bound - bound / 4);
  // Left end, right end and centre are scored 0 to 2 each, and two seeds count as separate lines
  // from a sum of 5. With a bound of 11, distances under 9 score 0, 9 and 10 score 1 and larger
  // ones 2. Of two seeds on one line the longer stays.
  auto score = [&](int a, int b) {
    const int d = std::abs(a - b);
    return d < close ? 0 : (d < bound ? 1 : 2);
  };
  int kept = seeds.count > 1 ? 1 : 0;
  for (int i = 2; i < seeds.count; ++i) {
    TLineSeed& upper = seeds.entries[kept];
    const TLineSeed& seed = seeds.entries[i];
    const int sum = score(seed.leftY, upper.leftY) + score(seed.rightY, upper.rightY) + score(seed.y, upper.y);
    if (sum < 5) {
      if (seed.Length() > upper.Length()) upper = seed;
    } else {
      seeds.entries[++kept] = seed;
    }
  }
  seeds.count = static_cast<int16_t>(kept + 1);
  return seeds.count;
}

int CStaveDetection::FilterSeedsBySpacing(TLineSeedList& seeds) const {
  const int unit = m_page.unit;
  const int t = std::max<int>(unit, 3);
  TVoteBin bins[10];
  int used = 0;
  for (int i = 1; i + 1 < seeds.count; ++i) {
    const TLineSeed& a = seeds.entries[i];
    const TLineSeed& b = seeds.entries[i + 1];
    const int dl = b.leftY - a.leftY;
    const int dr = b.rightY - a.rightY;
    const int dy = b.y - a.y;
    const int mean = (dl + dr + dy + 1) / 3;
    int k = 0;
    while (k < used && !(std::abs(dl - bins[k].value) <= t && std::abs(dr - bins[k].value) <= t &&
                         std::abs(dy - bins[k].value) <= t)) {
      ++k;
    }
    if (k < used) {
      ++bins[k].votes;
      bins[k].sum += mean;
      bins[k].value = bins[k].sum / bins[k].votes;
      continue;
    }
    if (used == 10) {
      int least = 0;
      // With ten bins in use the one with the fewest votes makes room, the oldest on a tie. The
      // last bin is left out of the choice, so the newest spacing is not thrown out at once.
      for (int j = 1; j < 9; ++j) {
        if (bins[j].votes < bins[least].votes) least = j;
      }
      std::copy(bins + least + 1, bins + used, bins + least);
      --used;
    }
    bins[used++] = {mean, 1, mean};
  }
  // The two most voted bins; a later bin ranks first on ties.
  int best = -1;
  int second = -1;
  for (int k = 0; k < used; ++k) {
    if (best < 0 || bins[k].votes >= bins[best].votes) {
      second = best;
      best = k;
    } else if (second < 0 || bins[k].votes >= bins[second].votes) {
      second = k;
    }
  }
  // A spacing needs at least five pairs of neighbours behind it and a value between unit and
  // sixth. spacing1 falls to 0 without one, while spacing2 is then left as it was; when set, it is
  // never above spacing1.
  auto usable = [&](int k) { return k >= 0 && bins[k].votes > 4 && bins[k].value > unit && bins[k].value < m_page.sixth; };
  int s1 = usable(best) ? bins[best].value : 0;
  seeds.spacing1 = static_cast<int16_t>(s1);
  if (usable(second)) seeds.spacing2 = static_cast<int16_t>(std::min(s1, bins[second].value));

  // Seeds with no neighbour near them are text or noise.
  const int isolation = m_page.dpi / 16 + std::max(s1, m_page.dpi / 8);
  const int n = seeds.Seeds();
  auto y = [&](int i) { return static_cast<int>(seeds.entries[i].y); };
  int kept = 0;
  int first = 1;
  while (first < n && y(first + 1) - y(first) > isolation) ++first;
  // Needs the seeds in order from top to bottom. kept never runs ahead of i, so the neighbours
  // compared here are still the original ones. A lone seed has no neighbour and goes, leaving a
  // count of 0.
  for (int i = first; i <= n; ++i) {
    const bool nearAbove = i > first && y(i) - y(i - 1) <= isolation;
    const bool nearBelow = i < n && y(i + 1) - y(i) <= isolation;
    if (i == n ? nearAbove : (nearAbove || nearBelow)) seeds.entries[++kept] = seeds.entries[i];
  }
  seeds.count = static_cast<int16_t>(kept > 0 ? kept + 1 : 0);
  return seeds.count;
}
