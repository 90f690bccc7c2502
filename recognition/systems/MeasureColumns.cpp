// The symbol columns of a measure, band by band, and the column-group list
// operations they share with the stave zones' scans.

#include "recognition/systems/MeasureColumns.h"

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/systems/MeasureSpan.h"

namespace {

// A column group fills the four slots with left column, width, ink value and row; the excluded
// lists use the same slots for left, top, right and bottom.
void PutColumnGroup(TRunList& list, int at, int x, int width, int value, int extra) {
  int16_t* e = list.Entry(at);
  e[0] = static_cast<int16_t>(x), e[1] = static_cast<int16_t>(width);
  e[2] = static_cast<int16_t>(value), e[3] = static_cast<int16_t>(extra);
}

TRleRect ExcludedRect(const TRunList& list, int at) {
  const int16_t* e = list.Entry(at);
  return TRleRect{e[0], e[1], e[2], e[3]};
}

// The longest stretch of rows holding ink (a single empty row does not end
// a stretch): its middle row relative to the profile's start; -1 for none.
int LongestInkStretchMiddle(const uint16_t* rows, int count) {
  // Rows 0, 3, 0, 2, 0, 0, 5 give a stretch from 1 to 3, since only the second empty row in
  // succession ends it; its middle is 1 + 3 / 2 = 2. On equal lengths the upper stretch stays.
  int bestStart = -1, bestLength = 0;
  for (int y = 0; y < count;) {
    if (rows[y] == 0) {
      ++y;
      continue;
    }
    int last = y;
    int z = y + 1;
    for (; z < count; ++z) {
      if (rows[z] != 0) last = z;
      else if (z - last > 1) break;
    }
    if (last - y + 1 > bestLength) bestStart = y, bestLength = last - y + 1;
    y = z;
  }
  return bestStart < 0 ? -1 : bestStart + bestLength / 2;
}

}  // namespace

// The width is raised to at least 1 because a negative one, cast to size_t, would ask for an
// enormous buffer.
TMeasureColumnBuffers::TMeasureColumnBuffers(int pageWidth)
    : bandProfile(static_cast<size_t>(std::max(pageWidth, 1))), partProfile(bandProfile.size()) {}

bool TMeasureColumnBuffers::Exclude(int n, const TRleRect& r) {
  TRunList& list = excluded[static_cast<size_t>(n)];
  // A full list stays as it was, and the caller learns from false that the rectangle was not
  // recorded.
  if (list.End() + 4 > TRunList::kShortCapacity) return false;
  PutColumnGroup(list, list.End(), r.left, r.top, r.right, r.bottom);
  list.values[0] = static_cast<int16_t>(list.End() + 4);
  return true;
}

int CollectColumnGroups(int threshold, const TRleRect& band, const uint16_t* profile, TRunList& list) {
  // Starts a new batch at the list's end: the groups found now lie between First and End, while
  // earlier entries stay in place and still use up capacity.
  list.values[1] = list.values[0];
  const int w = band.right - band.left;
  for (int c = 0; c < w;) {
    if (profile[c] < threshold) {
      ++c;
      continue;
    }
    const int start = c;
    int peak = 0;
    // With a threshold of 30 and a band starting at column 100, the profile 10, 35, 40, 12 gives
    // one group at 101, 2 wide, with peak 40.
    for (; c < w && profile[c] >= threshold; ++c) peak = std::max<int>(peak, profile[c]);
    if (list.End() + 4 > TRunList::kShortCapacity) break;
    PutColumnGroup(list, list.End(), band.left + start, c - start, peak, 0);
    list.values[0] = static_cast<int16_t>(list.End() + 4);
  }
  return list.EntryCount();
}

int MergeColumnGroups(TRunList& out, const TRunList& first, const TRunList& second, const TRunList& third,
                      int unit) {
  // On equal columns the second list goes first, then the third, then the
  // first.
  const TRunList* inputs[3] = {&second, &third, &first};
  int positions[3] = {second.First(), third.First(), first.First()};
  const int u = unit;
  const int even = u & ~1;
  const int threshold = even < 3 ? 2 : u / 2;
  int at = out.First();
  bool any = false;
  for (;;) {
    int pick = -1;
    for (int j = 0; j < 3; ++j) {
      // A list that reaches a sentinel is finished, since its position no longer advances.
      if (positions[j] >= inputs[j]->End() || inputs[j]->Entry(positions[j])[0] == TRunList::kSentinel) continue;
      if (pick < 0 || inputs[j]->Entry(positions[j])[0] < inputs[pick]->Entry(positions[pick])[0]) pick = j;
    }
    if (pick < 0 || at + 4 > TRunList::kShortCapacity) break;
    const int16_t* e = inputs[pick]->Entry(positions[pick]);
    positions[pick] += 4;
    int16_t* last = any ? out.Entry(at - 4) : nullptr;
    // The previous group is already widened, so the unit is added back before the gap is judged.
    // With u = 4 and a group at 100, 6 wide, the stored entry spans 98 to 108: a group at 106
    // gives 2 and joins, one at 107 gives 3 and stays separate, although the widened entries
    // overlap.
    if (!last || e[0] - (last[0] + last[1]) + u > threshold) {
      // Half a unit is added on each side, and a quarter of the peak is stored, but at least two
      // units.
      PutColumnGroup(out, at, e[0] - u / 2, e[1] + even, std::max(e[2] / 4, 2 * u), 0);
      at += 4;
      any = true;
    } else {
      const int left = std::min<int>(last[0], e[0] - u / 2);
      const int width = std::max<int>(last[1], e[0] + e[1] + even - left);
      last[0] = static_cast<int16_t>(left);
      last[1] = static_cast<int16_t>(width);
      last[2] = static_cast<int16_t>(std::max<int>(e[2] / 4, last[2]));
    }
  }
  out.values[0] = static_cast<int16_t>(std::max(at, out.End()));
  return out.EntryCount();
}

// Each band is profiled, relieved of the excluded rectangles' ink and cut into groups; the three
// group lists are then merged and given their rows. The subtraction must come before the grouping,
// or symbols already accounted for would come back as columns.
int CMeasureColumns::FindMeasureSymbolColumns(const TStaveContext& context, TMeasureColumnBuffers& buffers,
                                              const TMeasureSpan& span) const {
  const TStaveRecord* stave = context.staves.current;
  const int S = stave ? stave->lineSpacing : 0;
  const int W = stave ? stave->lineWeight : 0;
  for (int b = 0; b < 3; ++b) {
    TRunList& list = buffers.bands[static_cast<size_t>(b)];
    TRleRect band;
    if (!m_page->ClipRleRect(band, span.bands[b])) {
      // Without the first band the search ends and merged is left untouched. Another band off the
      // page only gets an empty batch, so the merge cannot pick up its groups from an earlier
      // call.
      if (b == 0) return 0;
      list.values[1] = list.values[0];
      continue;
    }
    const size_t width = static_cast<size_t>(band.right - band.left);
    if (buffers.bandProfile.size() < width) buffers.bandProfile.resize(width);
    if (buffers.partProfile.size() < width) buffers.partProfile.resize(width);
    int low = 0, high = 0, mean = 0;
    m_page->rleImage.GetColumnProfile(band, low, high, mean, buffers.bandProfile.data());
    // The threshold rests on the band's own mean: the ink the staff lines
    // give every column. An excluded part's mean says nothing about it.
    const int bandMean = mean;
    const TRunList& excluded = buffers.excluded[b < 2 ? 0 : 1];
    for (int at = 4; at + 4 <= excluded.End(); at += 4) {
      TRleRect part = ExcludedRect(excluded, at);
      TRleRect common;
      // Overlap is tested before the widening, so a rectangle that merely comes within a spacing
      // of the band takes no ink from it.
      if (!IntersectRleRects(common, part, band)) continue;
      m_page->InflateRleRect(part, S, 0);
      if (!IntersectRleRects(part, part, band)) continue;
      int partLow = 0, partHigh = 0, partMean = 0;
      m_page->rleImage.GetColumnProfile(part, partLow, partHigh, partMean, buffers.partProfile.data());
      SubtractColumnProfile(band, buffers.bandProfile.data(), part, buffers.partProfile.data());
    }
    BuildValueHistogram(band, buffers.bandProfile.data(), buffers.histogram);
    // A column needs one and a half spacings of ink beyond the allowance for the lines: with S =
    // 20 and a band mean of 12 the threshold is 10 + 20 + 12 = 42.
    const int threshold = S / 2 + S + (b == 1 ? W : bandMean);
    CollectColumnGroups(threshold, band, buffers.bandProfile.data(), list);
    for (int at = list.First(); at < list.End(); at += 4) list.Entry(at)[3] = static_cast<int16_t>((band.top + band.bottom) / 2);
  }
  buffers.merged.values[1] = buffers.merged.values[0];
  MergeColumnGroups(buffers.merged, buffers.bands[0], buffers.bands[1], buffers.bands[2], m_page->unit);
  FinishMeasureColumns(context, buffers, span);
  return 1;
}

// Replaces the row of 0 that the merge leaves in each group with the middle of the group's longest
// ink stretch over the height of all three bands. A group wholly off the page keeps its 0.
void CMeasureColumns::FinishMeasureColumns(const TStaveContext& context, TMeasureColumnBuffers& buffers,
                                           const TMeasureSpan& span) const {
  const TStaveRecord* stave = context.staves.current;
  const int S = stave ? stave->lineSpacing : 0;
  TRleRect height = span.bands[0];
  for (const TRleRect& band : span.bands) UnionRleRects(height, height, band);
  TRunList& merged = buffers.merged;
  for (int at = merged.First(); at < merged.End(); at += 4) {
    int16_t* group = merged.Entry(at);
    TRleRect box;
    const TRleRect columns{group[0], height.top, static_cast<int16_t>(group[0] + group[1]), height.bottom};
    if (!m_page->ClipRleRect(box, columns)) continue;
    const size_t rows = static_cast<size_t>(box.bottom - box.top);
    // The buffer was sized for columns; here it holds one value per row and may have to grow.
    if (buffers.partProfile.size() < rows) buffers.partProfile.resize(rows);
    uint16_t* profile = buffers.partProfile.data();
    int low = 0, high = 0, mean = 0;
    m_page->rleImage.GetRowProfile(box, low, high, mean, profile);
    // Rows an accounted-for rectangle (widened by a spacing) spans across
    // the whole group hold none of the group's symbol.
    for (const TRunList& excluded : buffers.excluded) {
      for (int e = 4; e + 4 <= excluded.End(); e += 4) {
        TRleRect part = ExcludedRect(excluded, e);
        m_page->InflateRleRect(part, S, 0);
        // A rectangle covering only some of the group's columns is passed over, because a row's
        // total does not tell whose ink it is.
        if (part.left > box.left || part.right < box.right) continue;
        for (int y = std::max(part.top, box.top); y < std::min(part.bottom, box.bottom); ++y) profile[y - box.top] = 0;
      }
    }
    const int middle = LongestInkStretchMiddle(profile, static_cast<int>(rows));
    // The stretch's middle counts from box.top; with no ink left, the middle of the box serves
    // instead.
    group[3] = static_cast<int16_t>(middle < 0 ? (box.top + box.bottom) / 2 : box.top + middle);
  }
}
