// Flags on a stem without beam: the flag shapes found along the profile of
// the ink right of the stem (or, failing that, by the short runs beside its
// free end), counted where each meets the stem or, where that cannot tell,
// by the flag net; and the purely geometric count of flag bands.

#include "recognition/stems/FlagCounter.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/stems/FlagProfile.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/PageState.h"
#include "recognition/page/ProfileOps.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The flag shapes one stem may carry.
constexpr int kMaxFlagShapes = 6;
// Lost rows in a row that end a flag's trace.
constexpr int kLostRowsEndTrace = 3;

int FlagStaveLines(const CStaveParams& params) {
  const TStaveRecord* lines = params.GetStaveRecord();
  return lines ? lines->samples[0].count : 0;
}

int FlagStaveSpacing(const CStaveParams& params) {
  const TStaveRecord* lines = params.GetStaveRecord();
  return lines ? lines->lineSpacing : 0;
}

// A running union that starts empty.
void UniteFlagRect(RECT& into, const RECT& add, bool& empty) {
  if (empty) {
    into = add;
    empty = false;
    return;
  }
  UniteRleRects(into, {into.left, into.top}, {into.right, into.bottom}, {add.left, add.top}, {add.right, add.bottom});
}

}  // namespace

void UniteRleRects(RECT& out, const POINT& firstTopLeft, const POINT& firstBottomRight, const POINT& secondTopLeft,
                   const POINT& secondBottomRight) {
  out = RECT{std::min(firstTopLeft.x, secondTopLeft.x), std::min(firstTopLeft.y, secondTopLeft.y),
             std::max(firstBottomRight.x, secondBottomRight.x), std::max(firstBottomRight.y, secondBottomRight.y)};
}

bool CFlagCounter::LiesBesideHeadEnd(const RECT& found, const RECT& stem, int direction, int S) {
  return direction == 1 ? found.top >= stem.bottom - S : found.bottom <= stem.top + S;
}

int FlagCountOfNetClass(int32_t classId) {
  // Class 171 says no flag; the net's flag classes start at 202 for one. A
  // lower class (0 from a net that is not loaded) is no count either.
  return classId > kFlagNetClassBase ? classId - kFlagNetClassBase : 0;
}

int FindProfileBump(std::span<const int16_t> values, int start, int& end) {
  const int n = static_cast<int>(values.size());
  end = n;
  if (start < 0 || start >= n) return -1;
  int i = start;
  while (i + 1 < n && values[static_cast<size_t>(i + 1)] >= values[static_cast<size_t>(i)]) ++i;
  if (i + 1 >= n) return -1;
  int peak = i;
  int j = i;
  auto holds = [&](int k) {
    const int v = values[static_cast<size_t>(k)];
    return v < values[static_cast<size_t>(k - 1)] || (v > values[static_cast<size_t>(peak)] / 3 + 1 && v > 1);
  };
  while (j + 1 < n && holds(j + 1)) {
    ++j;
    if (values[static_cast<size_t>(j)] > values[static_cast<size_t>(peak)]) peak = j;
  }
  end = j + 1;
  return peak;
}

int CountFlagAttachments(std::span<const int16_t> values, int least, int reach, TFlagAttachments& out) {
  out = {};
  // Whether the ink has left the stem's side since the last bump.
  bool left = true;
  const int n = static_cast<int>(values.size());
  for (int i = 0; i < n;) {
    const int value = values[static_cast<size_t>(i)];
    if (value <= 1) left = true;
    if (value < std::max(least, 1)) {
      ++i;
      continue;
    }
    // From where the profile last left the stem's side, the bump runs on
    // while it stays above a third of its peak.
    int start = i;
    while (start > 0 && values[static_cast<size_t>(start - 1)] > 0) --start;
    // Flags hang one below the other from the free end: ink meeting the
    // stem further on is the tip of the last flag or other ink.
    if (start - out.last > reach) break;
    int peak = value;
    int j = i;
    while (j < n && 3 * values[static_cast<size_t>(j)] > peak) {
      peak = std::max<int>(peak, values[static_cast<size_t>(j++)]);
    }
    if (out.count == 0) out.first = start;
    out.joined = out.joined || !left;
    ++out.count;
    left = false;
    out.last = j;
    i = j;
  }
  return out.count;
}

bool IsSmoothSlope(int peak, int count, std::span<const int16_t> values, int direction) {
  if (peak < 0 || peak >= count || static_cast<size_t>(count) > values.size()) return false;
  const int step = direction == 1 ? -1 : 1;
  const int floor = std::max(values[static_cast<size_t>(peak)] / 2, 1);
  for (int i = peak; i + step >= 0 && i + step < count; i += step) {
    const int current = values[static_cast<size_t>(i)];
    const int next = values[static_cast<size_t>(i + step)];
    if (next > current) break;
    if (current - next > std::max(current / 2, 1)) return false;
    if (next <= floor) break;
  }
  return true;
}

void CFlagCounter::MeasureRightExtents(int x, int first, int last, int bound, std::span<int16_t> out) const {
  for (int y = first; y <= last && static_cast<size_t>(y - first) < out.size(); ++y) {
    int start = x, end = x;
    int extent = 0;
    if (m_page->rleImage.GetRowRun(start, end, y) == kBlackRun && end > start) {
      extent = std::min(end, bound) - 1 - std::max(start, x);
    }
    out[static_cast<size_t>(y - first)] = static_cast<int16_t>(std::clamp(extent, 0, 32767));
  }
}

bool CFlagCounter::TraceFlag(RECT& flag, int peakRow, int peakWidth, int stemWidth, const CStaveParams& params,
                                int direction, const RECT& stem) const {
  const int S = FlagStaveSpacing(params);
  const int lines = FlagStaveLines(params);
  const int Hs = params.GetStaveHeight();
  if (S <= 0 || lines <= 0) return false;
  const int r = stem.right;
  // Away from the free end: down from a free end at the top.
  const int step = direction == 1 ? 1 : -1;
  const int first = std::max(0, static_cast<int>(stem.top) - S), last = std::min(m_page->bitmap.height - 1,
                                                                                  static_cast<int>(stem.bottom) + S);
  // Ink further out than this is a staff line or a beam, not the flag.
  const int widest = 3 * S / 2 + stemWidth;
  int width = std::max(peakWidth, 1);
  RECT traced{r, peakRow, r + width, peakRow + 1};
  int lostInRow = 0, lost = 0, rows = 1, shift = 0, drift = 0;
  for (int y = peakRow + step; y >= first && y <= last; y += step) {
    int found = -1;
    bool crossed = false;
    // The width is where the run ends, one past its last pixel: the outer
    // probe is that pixel, so a flag whose edge turns back a pixel is kept.
    for (const int probe : {r + width / 2 + shift, r + width - 1 + shift}) {
      int start = probe, end = probe;
      if (probe < r || m_page->rleImage.GetRowRun(start, end, y) != kBlackRun || end <= start) continue;
      if (end - r > widest) {
        crossed = true;
        continue;
      }
      found = end - r;
      break;
    }
    ++rows;
    // A staff line hides the flag's edge in its rows: they neither continue
    // the flag nor lose it.
    if (found < 0 && crossed) continue;
    if (found < 0) {
      ++lost;
      if (++lostInRow >= kLostRowsEndTrace) {
        rows -= lostInRow;
        break;
      }
      if (lost % 3 == 0) shift += drift;
      continue;
    }
    lostInRow = 0;
    drift = found > width ? 1 : found < width ? -1 : 0;
    width = (3 * found + width) / 4;
    traced.right = std::max(traced.right, r + found);
    (step > 0 ? traced.bottom : traced.top) = step > 0 ? y + 1 : y;
  }
  const int length = traced.bottom - traced.top;
  const int extent = traced.right - r;
  bool accepted = false;
  if (lines < 4) {
    accepted = 5 * length > 4 * S && traced.top >= stem.top - S && traced.bottom <= stem.bottom + S &&
               2 * lost <= length && 2 * extent >= S;
  } else {
    accepted = length > Hs / lines && traced.top >= stem.top - Hs / (lines - 1) &&
               traced.bottom <= stem.bottom + Hs / (lines - 1) && 2 * lost <= rows &&
               extent >= Hs / (2 * lines - 2);
  }
  if (accepted) flag = traced;
  return accepted;
}

bool CFlagCounter::FindNextFlag(int& position, int count, RECT& flag, std::span<const int16_t> values,
                                   const CStaveParams& params, int stemWidth, int direction, const RECT& stem) const {
  const std::span<const int16_t> profile = values.first(std::min(values.size(), static_cast<size_t>(count)));
  const int start = position + 1;
  int end = count;
  const int peak = FindProfileBump(profile, start, end);
  position = std::max(end, start);
  if (peak < 0 || !IsSmoothSlope(peak, count, profile, direction)) return false;
  if (end - start <= 1 || peak <= 0) return false;
  return TraceFlag(flag, stem.top + peak, profile[static_cast<size_t>(peak)], std::max(stemWidth, 1), params,
                   direction, stem);
}

int CFlagCounter::FindFlagsByProfile(const RECT& stem, int direction, RECT& flag, const CStaveParams& params,
                                        std::span<const int16_t> values) const {
  const int height = static_cast<int>(std::min<size_t>(values.size(), static_cast<size_t>(stem.bottom - stem.top)));
  const int stemWidth = stem.right - stem.left;
  int shapes = 0;
  bool empty = true;
  for (int position = 0; position < height - 1 && shapes < kMaxFlagShapes;) {
    RECT shape{};
    if (!FindNextFlag(position, height, shape, values, params, stemWidth, direction, stem)) continue;
    ++shapes;
    UniteFlagRect(flag, shape, empty);
  }
  return shapes;
}

bool CFlagCounter::MeasureRunsBesideStem(const TLocRect& area, const RECT& stem, const CStaveParams& params,
                                            std::span<int> starts, std::span<int> ends) const {
  const int S = FlagStaveSpacing(params);
  const int right = area.left + area.width;
  bool any = false;
  for (int i = 0; i < area.height && static_cast<size_t>(i) < starts.size() && static_cast<size_t>(i) < ends.size();
       ++i) {
    const int y = area.top + i;
    starts[static_cast<size_t>(i)] = ends[static_cast<size_t>(i)] = 0;
    for (int x = stem.right + (S + 2) / 4; x < right;) {
      int start = x, end = x;
      const int colour = m_page->rleImage.GetRowRun(start, end, y);
      if (end <= x) break;
      if (colour == kBlackRun && end > start) {
        starts[static_cast<size_t>(i)] = start;
        ends[static_cast<size_t>(i)] = std::min(end, right);
        any = true;
        break;
      }
      x = end;
    }
  }
  return any;
}

bool CFlagCounter::FindFlagByRuns(const RECT& stem, int direction, RECT& flag, const CStaveParams& params) const {
  const int S = FlagStaveSpacing(params);
  const int height = stem.bottom - stem.top;
  if (S <= 0 || height <= 0) return false;
  const TLocRect area{stem.right, stem.top, (5 * S + 2) / 4, height};
  std::vector<int> starts(static_cast<size_t>(height)), ends(static_cast<size_t>(height));
  if (!MeasureRunsBesideStem(area, stem, params, starts, ends)) return false;
  auto shortRun = [&](int row) {
    if (row < 0 || row >= height) return false;
    const int length = ends[static_cast<size_t>(row)] - starts[static_cast<size_t>(row)];
    return length > 0 && length < S;
  };
  const int window = std::min(2 * S, height);
  for (int placement = 0; placement < 3; ++placement) {
    const int offset = placement * S / 2;
    // Rows of the window, counted from the stem's top.
    const int first = direction == 1 ? offset : height - window - offset;
    if (first < 0 || first + window > height) break;
    int shortRows = 0;
    for (int row = first; row < first + window; ++row) shortRows += shortRun(row);
    if (3 * shortRows < window) continue;
    int top = first, bottom = first + window;
    int missing = 0;
    // The flag goes on along the stem while its runs stay short.
    while (bottom - top < 3 * S) {
      const int row = direction == 1 ? bottom : top - 1;
      if (row < 0 || row >= height) break;
      if (!shortRun(row) && ++missing > 1) break;
      (direction == 1 ? bottom : top) += direction == 1 ? 1 : -1;
    }
    flag = RECT{stem.right, stem.top + top, stem.right + (5 * S + 2) / 4, stem.top + bottom};
    return true;
  }
  return false;
}

int CFlagCounter::CountStemFlags(const RECT& stem, int direction, RECT& flag, const CStaveParams& params) const {
  const int height = stem.bottom - stem.top;
  const int Hs = params.GetStaveHeight();
  const int S = FlagStaveSpacing(params);
  if (height <= 1 || stem.right <= stem.left || Hs <= 0 || S <= 0) return 0;
  std::vector<int16_t> widths(static_cast<size_t>(height));
  MeasureRightExtents(stem.right - 1, stem.top, stem.bottom - 1, m_page->bitmap.width, widths);
  const int E = FlagStaveLines(params) == 5 ? Hs : 4 * S;
  RepairProfile(widths.data(), height, E / 5, true);
  RECT found{};
  int shapes = FindFlagsByProfile(stem, direction, found, params, widths);
  // A shape wholly beside the heads' last space is a head right of a stem
  // down, which the net, whose square may reach a time signature's figures
  // before the first note of a bar, can take for flags.
  if (shapes > 0 && LiesBesideHeadEnd(found, stem, direction, S)) shapes = 0;
  if (shapes == 0 && !FindFlagByRuns(stem, direction, found, params)) return 0;
  const TLocRect square{(stem.left + stem.right) / 2 - Hs / 2, (found.top + found.bottom) / 2 - Hs / 2, Hs, Hs};
  if (!m_page->locPage->IsRectInPage(square)) return 0;
  if (shapes > 0 && height > S) {
    RECT attachedRect{};
    const int attached = CountFlagsWhereTheyMeetTheStem(stem, direction, S, widths, attachedRect);
    if (attached > 0) {
      UniteRleRects(flag, {found.left, found.top}, {found.right, found.bottom}, {attachedRect.left, attachedRect.top},
                    {attachedRect.right, attachedRect.bottom});
      return attached;
    }
  }
  const int flags = CountFlagsByNet(stem, found, Hs);
  if (flags > 0) flag = found;
  return flags;
}

// Flags that meet the stem are counted where they meet it: the net, which
// sees a whole square beside the stem, counts a rest or a head in that
// square as flags, or a flag of another engraving as none. 0 when the
// profile leaves the count to the net.
int CFlagCounter::CountFlagsWhereTheyMeetTheStem(const RECT& stem, int direction, int S,
                                                    std::span<const int16_t> widths, RECT& flag) const {
  // The profile from the free end on, without the heads' last space: a head
  // right of the stem is no flag.
  const auto kept = static_cast<std::ptrdiff_t>(widths.size()) - S;
  if (kept <= 0) return 0;
  std::vector<int16_t> freeEnd(widths.begin(), widths.begin() + kept);
  if (direction != 1) freeEnd.assign(widths.rbegin(), widths.rbegin() + kept);
  TFlagAttachments attached;
  // Bumps that the ink joins without leaving the stem are one flag of some
  // engravings and stacked flags of others: the net tells them apart.
  if (CountFlagAttachments(freeEnd, (S + 3) / 4, S, attached) == 0 || attached.joined) return 0;
  const int top = direction == 1 ? static_cast<int>(stem.top) + attached.first
                                 : static_cast<int>(stem.bottom) - attached.last;
  const int bottom = direction == 1 ? static_cast<int>(stem.top) + attached.last
                                    : static_cast<int>(stem.bottom) - attached.first;
  // A flag leaves the stem's other side white; ink on both sides is a sign
  // or a letter the stem runs into, which the net tells apart too.
  if (4 * CountRowsInkedAt(static_cast<int>(stem.left) - 1, top, bottom) > bottom - top) return 0;
  flag = RECT{stem.right, top, stem.right + S, bottom};
  return attached.count;
}

int CFlagCounter::CountFlagsByNet(const RECT& stem, const RECT& found, int side) const {
  const TLocRect square{(stem.left + stem.right) / 2 - side / 2, (found.top + found.bottom) / 2 - side / 2, side,
                        side};
  morvane::Morvane* engine = m_page->locPage->GetEngine();
  if (!engine || !m_page->locPage->IsRectInPage(square)) return 0;
  morvane::SymbolData answer;
  return FlagCountOfNetClass(engine->ClassifyFlag(answer, square).classId);
}

int CFlagCounter::CountRowsInkedAt(int x, int top, int bottom) const {
  int rows = 0;
  for (int y = top; y < bottom; ++y) {
    int start = x, end = x;
    rows += m_page->rleImage.GetRowRun(start, end, y) == kBlackRun && end > start;
  }
  return rows;
}

int CFlagCounter::CountFlagBands(const RECT& stem, int direction, RECT& flag, const CStaveParams& params) const {
  const int Hs = params.GetStaveHeight();
  const int Wf = params.GetBandWidth();
  if (Hs / 4 <= 0 || Wf <= 0) return 0;
  const int top = direction == 1 ? stem.top : stem.top + Hs / 4;
  const int bottom = direction == 1 ? stem.bottom - Hs / 4 : stem.bottom;
  TRleRect band;
  if (bottom <= top || !m_page->ClipRleRect(band, TRleRect{static_cast<int16_t>(stem.right), static_cast<int16_t>(top),
                                                   static_cast<int16_t>(stem.right + Wf),
                                                   static_cast<int16_t>(bottom)})) {
    return 0;
  }
  const int width = band.right - band.left;
  const int rows = band.bottom - band.top;
  std::vector<uint16_t> counts(static_cast<size_t>(rows));
  int low = 0, high = 0, mean = 0;
  m_page->rleImage.GetRowProfile(band, low, high, mean, counts.data());
  int flags = 0;
  bool empty = flag.right <= flag.left || flag.bottom <= flag.top;
  for (int i = 0; i < rows;) {
    if (3 * counts[static_cast<size_t>(i)] <= width) {
      ++i;
      continue;
    }
    int j = i, ink = 0;
    while (j < rows && 3 * counts[static_cast<size_t>(j)] > width) ink += counts[static_cast<size_t>(j++)];
    const int bandHeight = j - i;
    if (8 * bandHeight > Hs && 4 * ink <= 3 * bandHeight * width) {
      UniteFlagRect(flag, RECT{band.left, band.top + i, band.right, band.top + j}, empty);
      flags += (bandHeight + Hs / 8) / (Hs / 4);
    }
    i = j;
  }
  return flags;
}
