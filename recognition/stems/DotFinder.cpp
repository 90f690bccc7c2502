// Dots: the geometric search for one round blob, the augmentation dot grown
// from the runs of a search area, and the dot net's opinion on a square.

#include "recognition/stems/DotFinder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The dot net's class for a dot.
constexpr int32_t kDotClass = 15;
// Runs a grown row may meet.
constexpr int kDotRunCapacity = 50;

// The black run of row y through x, clipped to [left, right); false when x
// is white there.
bool BlackRunAt(const CRleImage& image, int x, int y, int left, int right, int& start, int& end) {
  start = x;
  if (image.GetRowRun(start, end, y) != kBlackRun || start >= end) return false;
  start = std::max(start, left);
  end = std::min(end, right);
  return start < end;
}

// The black run of row y that overlaps [bandLeft, bandRight), the one
// through the band's middle first.
bool BlackRunInBand(const CRleImage& image, int bandLeft, int bandRight, int y, int& start, int& end) {
  const int middle = (bandLeft + bandRight - 1) / 2;
  if (BlackRunAt(image, middle, y, 0, 1 << 15, start, end)) return true;
  for (int x = bandLeft; x < bandRight;) {
    int s = x, e = x;
    const int colour = image.GetRowRun(s, e, y);
    if (e <= x) return false;
    if (colour == kBlackRun) {
      start = s, end = e;
      return true;
    }
    x = e;
  }
  return false;
}

// The line thickness of a stave: its line weight shared among its lines.
int DotLineThickness(const TStaveRecord& lines) {
  const int count = lines.samples[0].count;
  return count > 0 ? lines.lineWeight / count : 0;
}

bool DotAreaHolds(const TLocRect& area, int left, int top, int right, int bottom) {
  return left >= area.left && right < area.left + area.width && top >= area.top && bottom < area.top + area.height;
}

}  // namespace

bool CDotFinder::IsDotByNet(const TLocRect& rect, int a) const {
  if (a <= 0) return false;
  const TLocRect square{(rect.width + 2 * rect.left - 1) / 2 - a / 2, (rect.height + 2 * rect.top - 1) / 2 - a / 2, a,
                        a};
  if (!m_page->locPage->IsRectInPage(square)) return false;
  morvane::Morvane* engine = m_page->locPage->GetEngine();
  if (!engine) return false;
  morvane::SymbolData answer;
  return engine->ClassifyDot(answer, square).classId == kDotClass;
}

int CDotFinder::FindDot(const TRleRect& search, std::span<uint16_t> profile, std::span<int16_t> edges, int f,
                             int u, int m, TRleRect& dot) const {
  TRleRect area;
  if (f < 1 || u < f || !m_page->ClipRleRect(area, search)) return 0;
  const int L = area.left, T = area.top, R = area.right, B = area.bottom;
  const int rows = B - T;
  if (profile.size() < static_cast<size_t>(rows)) return 0;
  int low = 0, high = 0, mean = 0;
  m_page->rleImage.GetRowProfile(area, low, high, mean, profile.data());
  const int pageLast = m_page->bitmap.height - 1;
  for (int i = 0; i < rows;) {
    if (profile[static_cast<size_t>(i)] < f) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < rows && profile[static_cast<size_t>(j + 1)] >= f) ++j;
    const int bandTop = T + i, bandBottom = T + j;
    i = j + 1;
    if (bandBottom - bandTop + 1 < f) continue;
    const int middle = (bandTop + bandBottom) / 2;
    int previousStart = -1;
    for (int x = L + f - 1; x < R - f; x += f) {
      int start = x, end = x;
      if (m_page->rleImage.GetRowRun(start, end, middle) != kBlackRun || start == previousStart) continue;
      previousStart = start;
      start = std::max(start, L);
      end = std::min(end, R);
      if (start >= end) continue;
      const int c = (start + end - 1) / 2;
      // How far the blob reaches up and down through a narrowing band.
      int upper = middle, lower = middle;
      int bandLeft = start, bandRight = end;
      for (int y = middle - 1; y >= std::max(2 * T - B, 0); --y) {
        int s = 0, e = 0;
        if (!BlackRunInBand(m_page->rleImage, bandLeft, bandRight, y, s, e) || 2 * (e - s) <= f) break;
        bandLeft = std::max(bandLeft, s), bandRight = std::min(bandRight, e);
        if (bandLeft >= bandRight) break;
        upper = y;
      }
      bandLeft = start, bandRight = end;
      for (int y = middle + 1; y <= std::min(2 * B - T, pageLast); ++y) {
        int s = 0, e = 0;
        if (!BlackRunInBand(m_page->rleImage, bandLeft, bandRight, y, s, e) || 2 * (e - s) <= f) break;
        bandLeft = std::max(bandLeft, s), bandRight = std::min(bandRight, e);
        if (bandLeft >= bandRight) break;
        lower = y;
      }
      auto fits = [&](int y) {
        int s = 0, e = 0;
        return BlackRunAt(m_page->rleImage, c, y, 0, 1 << 15, s, e) && e - s <= u;
      };
      int k = upper, l = lower;
      while (k <= lower && !fits(k)) ++k;
      while (l >= k && !fits(l)) --l;
      const int height = l - k + 1;
      if (height < f || height + height / 4 < lower - upper + 1) continue;
      if (edges.size() < static_cast<size_t>(2 * height)) continue;
      // The edges of each row at c; an over-long or broken row keeps the
      // edges before it.
      int overLong = 0;
      int left = c, right = c + 1;
      std::vector<int> lefts, rights;
      for (int y = k; y <= l; ++y) {
        int s = 0, e = 0;
        if (BlackRunAt(m_page->rleImage, c, y, 0, 1 << 15, s, e) && e - s <= u) {
          left = s, right = e;
        } else {
          ++overLong;
        }
        edges[static_cast<size_t>(2 * (y - k))] = static_cast<int16_t>(left);
        edges[static_cast<size_t>(2 * (y - k) + 1)] = static_cast<int16_t>(right);
        lefts.push_back(left);
        rights.push_back(right);
      }
      if (2 * overLong >= height) continue;
      std::vector<int> sortedLefts = lefts, sortedRights = rights;
      std::sort(sortedLefts.begin(), sortedLefts.end());
      std::sort(sortedRights.begin(), sortedRights.end());
      const size_t second = sortedLefts.size() > 1 ? 1 : 0;
      const int boxLeft = sortedLefts[second];
      const int boxRight = sortedRights[sortedRights.size() - 1 - second];
      const int W = boxRight - boxLeft, H = height;
      if (W < f || H < f || W > u || H > u) continue;
      if (std::max(W, H) >= 2 * std::min(W, H)) continue;
      // The widest row, the middle one, must stand about the box's middle.
      const size_t mid = static_cast<size_t>((k + l) / 2 - k);
      const int centre = (boxLeft + boxRight - 1) / 2;
      const int toLeft = centre - lefts[mid], toRight = rights[mid] - 1 - centre;
      const int Y = std::max(toLeft, toRight), Z = std::min(toLeft, toRight);
      if (2 * Z < Y || W >= Y + Z + (Y + Z + 1) / 2 + 1) continue;
      if (m >= 1 && boxRight >= R - m) continue;
      // The outline: widening down to the middle and narrowing after it.
      int good = 0, bad = 0;
      for (size_t r = 1; r < lefts.size(); ++r) {
        const bool upperHalf = r <= mid;
        const int outLeft = lefts[r - 1] - lefts[r];
        const int outRight = rights[r] - rights[r - 1];
        for (const int out : {outLeft, outRight}) {
          const int move = upperHalf ? out : -out;
          if (move > 0) ++good;
          if (move < 0) bad -= move;
        }
      }
      for (int x = boxLeft; x < boxRight; ++x) {
        int y = k, end = k;
        bool inked = false;
        while (y <= l && !inked) {
          inked = m_page->rleImage.GetColumnRun(x, y, end) == kBlackRun && y < end;
          if (end <= y) break;
          y = end;
        }
        if (!inked) bad += 2;
      }
      const int P = 2 * (W + H) + 4;
      const bool round =
          bad == 0 || (10 * bad <= 3 * P && 100 * good >= 16 * P && 100 * (good - bad) >= 5 * P);
      if (!round) continue;
      dot.Set(boxLeft, k, boxRight, l + 1);
      return sortedRights.back();
    }
  }
  return 0;
}

TLocRect CDotFinder::GrowDotCandidate(int x0, int x1, int y, const TLocRect& area, bool up, int spacing,
                                           bool& closed) const {
  closed = false;
  const int c = (4 * spacing + 3) / 6;
  if (x1 - x0 + 1 > c) return {};
  std::array<TRunInterval, kDotRunCapacity> runs{}, next{};
  runs[0] = {x0, x1};
  int count = 1;
  int left = x0, right = x1, top = y, bottom = y;
  TLocRect last{};
  while (DotAreaHolds(area, left, top, right, bottom)) {
    last = TLocRect{left, top, right - left + 1, bottom - top + 1};
    if (right - left + 1 > c || bottom - top + 1 > c) break;
    const int row = up ? top - 1 : bottom + 1;
    int found = 0;
    if (!m_page->rleImage.CollectRowRuns(std::span<const TRunInterval>(runs.data(), static_cast<size_t>(count)), row, next,
                                   found, kBlackRun)) {
      break;
    }
    if (found == 0) {
      closed = true;
      break;
    }
    (up ? top : bottom) = row;
    for (int i = 0; i < found; ++i) {
      left = std::min(left, static_cast<int>(next[static_cast<size_t>(i)].start));
      right = std::max(right, static_cast<int>(next[static_cast<size_t>(i)].end));
    }
    runs = next;
    count = found;
  }
  return last;
}

TLocRect CDotFinder::CheckDotCandidate(TLocRect& result, int x0, int x1, int y, const TLocRect& area,
                                            const TLocRect* avoid, int avoidCount,
                                            const CStaveParams& params) const {
  result = {};
  const TStaveRecord* lines = params.GetStaveRecord();
  if (!lines) return result;
  const int S = lines->lineSpacing;
  // The blob is followed past the search area's border, as far as a dot
  // could reach: ink that goes on beyond it (a flag's tail, a rest's
  // stroke) shows its whole size there and is no dot, where cut at the
  // border it looked like one.
  const int reach = (4 * S + 3) / 6 + 1;
  TLocRect grown{area.left - reach, area.top - reach, area.width + 2 * reach, area.height + 2 * reach};
  m_page->locPage->ClipRectToPage(grown);
  bool closedUp = false, closedDown = false;
  TLocRect upper = GrowDotCandidate(x0, x1, y, grown, true, S, closedUp);
  const TLocRect lower = GrowDotCandidate(x0, x1, y, grown, false, S, closedDown);
  TLocRect both = upper;
  if (both.IsEmpty()) {
    both = lower;
  } else if (!lower.IsEmpty()) {
    both.Unite(lower);
  }
  if (both.IsEmpty()) return result = both;
  for (int i = 0; avoid && i < avoidCount; ++i) {
    if (RectsOverlap(both, avoid[i])) return result;
  }
  const int T = DotLineThickness(*lines);
  const int shortest = std::min(both.width, both.height), longest = std::max(both.width, both.height);
  if (shortest * 1000 / longest < 600) return result;
  if (shortest < std::max(4, (3 * T + 1) / 2) || longest > (4 * S + 3) / 6) return result;
  // A dot stands free: a blob that runs on into other ink within a dot's
  // reach is the knob of a rest, the tail of a flag or a speck on a line,
  // however round the part the net is shown.
  if (!closedUp || !closedDown) return result;
  std::vector<uint16_t> work(static_cast<size_t>(longest));
  const int64_t area2 = int64_t{both.width} * both.height;
  if (area2 > 0 && m_page->rleImage.CountBlackPixels(both, work.data()) * int64_t{1000} > 749 * area2) {
    return result = both;
  }
  if (IsDotByNet(both, params.GetStaveHeight())) result = both;
  return result;
}

TLocRect CDotFinder::FindAugmentationDot(TLocRect& dot, const TLocRect& search, const TLocRect* avoid,
                                              int avoidCount, const CStaveParams& params) const {
  dot = {};
  TLocRect area = search;
  m_page->locPage->ClipRectToPage(area);
  const TStaveRecord* lines = params.GetStaveRecord();
  if (area.width <= 0 || area.height <= 0 || !lines || lines->lineSpacing <= 0 || lines->samples[0].count <= 0) {
    return dot;
  }
  const int step = std::max(4, (3 * DotLineThickness(*lines) + 1) / 2);
  const int middle = area.top + area.height / 2;
  const int right = area.left + area.width;
  for (int k = 0;; ++k) {
    // middle, middle + b, middle - b, middle + 2b, ...
    const int y = middle + (k % 2 ? 1 : -1) * ((k + 1) / 2) * step;
    if ((k + 1) / 2 * step > area.height) break;
    if (y < area.top || y >= area.top + area.height) continue;
    for (int x = area.left; x < right;) {
      int start = x, end = x;
      const int colour = m_page->rleImage.GetRowRun(start, end, y);
      if (end <= x) break;
      if (colour == kBlackRun) {
        TLocRect found;
        // The whole run: a run cut at the border would hide ink that
        // goes on beyond it.
        CheckDotCandidate(found, start, end - 1, y, area, avoid, avoidCount,
                          params);
        if (!found.IsEmpty()) return dot = found;
      }
      x = end;
    }
  }
  return dot;
}
