// Column-run lists over the zones of a stave: runs of columns whose black
// count reaches a threshold, an ordered insertion, the merge of three lists,
// the subtraction of a known object's profile, and the cutting of runs into
// single strokes at the steep edges of the profile.

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"
#include "recognition/staves/StaveZones.h"
#include "recognition/systems/MeasureColumns.h"

namespace {

// Overwrites the four values of a slot and leaves the end index alone, so the slot must already
// belong to the list. The casts narrow without clamping.
void PutEntry(TRunList& list, int at, int x, int width, int value, int extra) {
  int16_t* e = list.Entry(at);
  e[0] = static_cast<int16_t>(x), e[1] = static_cast<int16_t>(width);
  e[2] = static_cast<int16_t>(value), e[3] = static_cast<int16_t>(extra);
}

// Slides the later entries down over the removed one, so the entry that followed now sits at the
// same index; a loop must look at that index again instead of stepping on. values[0] holds the end
// index, not a count.
void RemoveEntry(TRunList& list, int at) {
  std::copy(list.values.begin() + at + 4, list.values.begin() + list.End(), list.values.begin() + at);
  list.values[0] = static_cast<int16_t>(list.End() - 4);
}

// Room made for an entry at index at: false when the list is full.
bool OpenEntry(TRunList& list, int at, int capacity) {
  if (list.End() + 4 > capacity) return false;
  // Copied from the back because source and target overlap; a forward copy would overwrite entries
  // not yet moved. The opened slot keeps stale values until PutEntry fills it.
  std::copy_backward(list.values.begin() + at, list.values.begin() + list.End(),
                     list.values.begin() + list.End() + 4);
  list.values[0] = static_cast<int16_t>(list.End() + 4);
  return true;
}

}  // namespace

int CStaveRunLists::FindProfileRuns(int16_t threshold, const TRleRect& rect, const uint16_t* profile,
                                     TRunList* list) const {
  return CollectColumnGroups(threshold, rect, profile, *list);
}

// Shifts larger entries up from the end until the place by x, then width, is found; an equal entry
// ends up after the new one. values[1] keeps the index used. With x 10, 20, 30 at 4, 8, 12,
// inserting 15 moves two entries, lands at 8 and leaves the end at 20. A full list is left
// unchanged and answers 0. The entry must not point into the list itself.
int CStaveRunLists::InsertSortedEntry(const int16_t* entry, TRunList* list) {
  if (list->End() > TRunList::kCapacity - 1 || list->End() + 4 > TRunList::kCapacity) return 0;
  int at = list->End();
  while (at > 4) {
    const int16_t* before = list->Entry(at - 4);
    const bool smaller = before[0] < entry[0] || (before[0] == entry[0] && before[1] < entry[1]);
    if (smaller) break;
    std::copy(before, before + 4, list->Entry(at));
    at -= 4;
  }
  std::copy(entry, entry + 4, list->Entry(at));
  list->values[0] = static_cast<int16_t>(list->End() + 4);
  list->values[1] = static_cast<int16_t>(at);
  return 1;
}

int CStaveRunLists::MergeRunLists(TRunList* out, const TRunList* l1, const TRunList* l2, const TRunList* l3) const {
  return MergeColumnGroups(*out, *l1, *l2, *l3, m_page->unit);
}

int CStaveRunLists::SubtractProfile(const TRleRect& r1, uint16_t* p1, const TRleRect& r2, const uint16_t* p2) {
  return SubtractColumnProfile(r1, p1, r2, p2);
}

// Cuts each run from first on where the profile rises or falls by more than two thirds of h over
// two columns; the rest of a run becomes the next entry and is searched in turn. With h 12 the
// threshold is 8: for counts 1, 1, 20, 20, 5, 5, 20, 20 from column 0, the run (2, 6) becomes (2,
// 2) and (6, 2).
int CStaveRunLists::SplitRunsIntoStrokes(int16_t h, int first, const TRleRect& band, TRunList* list,
                                          const uint16_t* profile) const {
  const int threshold = 2 * h / 3;
  const int u = m_page->unit;
  const auto P = [&](int column) { return static_cast<int>(profile[column - band.left]); };
  int at = std::max(first, 4);
  int from = -1;  // where a remainder's search starts
  while (at < list->End()) {
    const int16_t* e = list->Entry(at);
    const int x = e[0], w = e[1], value = e[2], extra = e[3];
    const int end = std::min<int>(x + w, band.right);
    // A fresh run is searched from two columns before it, since its first dark column shows a rise
    // only against lighter ones to its left. The profile has nothing before band.left.
    const int low = from >= 0 ? from : std::max<int>(x - 2, band.left);
    from = -1;
    int start = -1;
    int c = low + 2;
    for (; c < end; ++c) {
      if (P(c) - P(c - 2) > threshold) {
        // The edge goes to the steeper of the two steps: counts 1, 2, 20 put it at the last
        // column, 1, 19, 20 at the middle one.
        start = P(c) - P(c - 1) > P(c - 1) - P(c - 2) ? c : c - 1;
        break;
      }
    }
    int stop = end;
    // The first comparison is with the stroke's own first column. stop is exclusive and stays at
    // the run's end when no fall is found.
    for (c = std::max(start + 2, low + 2); start >= 0 && c < end; ++c) {
      if (P(c - 2) - P(c) > threshold) {
        stop = P(c - 1) - P(c) > P(c - 2) - P(c - 1) ? c : c - 1;
        while (stop + 1 < end && P(stop) - P(stop + 1) > threshold) ++stop;
        break;
      }
    }
    // Without a rise there is no stroke. at stays put, because the next run has moved into this
    // place.
    if (start < 0 || stop - start < 1) {
      RemoveEntry(*list, at);
      continue;
    }
    int left = start, right = stop;
    if (right - left > std::max(threshold / 2, u)) {
      // Only the core around the first maximum.
      int peak = left;
      for (int k = left; k < right; ++k) peak = P(k) > P(peak) ? k : peak;
      // The slack is an eighth of the maximum, rounded: with M 40 it is 5, so neighbours down to
      // 35 stay in the core.
      const int M = P(peak), slack = (M + 4) / 8;
      int l = peak, r = peak + 1;
      while (l > left && M - P(l - 1) <= slack) --l;
      while (r < right && M - P(r) <= slack) ++r;
      // A core narrower than half a unit or two columns is widened to the left only.
      l = std::min(l, r - std::max((u + 1) / 2, 2));
      left = std::max(l, static_cast<int>(band.left)), right = r;
    }
    if (stop >= end) {
      PutEntry(*list, at, left, right - left, value, extra);
      at += 4;
      continue;
    }
    PutEntry(*list, at, left, right - left, value, extra);
    // With the list full, the stroke just written stays, the rest of its run is dropped and later
    // runs remain uncut.
    if (!OpenEntry(*list, at + 4, TRunList::kCapacity)) return 1;
    PutEntry(*list, at + 4, stop, end - stop, value, extra);
    at += 4;
    // Starting two columns back makes stop the first column tested for a new rise.
    from = std::max(stop - 2, static_cast<int>(band.left));
  }
  return 1;
}

// ---- strokes above and around a stave ----

namespace {

// The lines of a stave at column x; a table without samples gives the
// default lines at 0.
TStaffLines StrokeLinesAt(const TStaveRecord& stave, int x) {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  if (stave.sampleCount > 0) (void)InterpolateStaffLines(lines, stave);  // past the ends a sample is copied
  return lines;
}

// A rectangle wholly off the page comes out with crossed edges, so the result has to be tested
// before use.
void ClipRectToPageOf(const TPageState& page, TRleRect& rect) {
  rect.Set(std::max<int>(rect.left, 0), std::max<int>(rect.top, 0), std::min<int>(rect.right, page.bitmap.width),
           std::min<int>(rect.bottom, page.bitmap.height));
}

// An entry that no longer fits the short capacity is dropped silently. Only the last two values
// are clamped; x and width must already fit 16 bits.
void AppendEntry(TRunList& list, int x, int width, int value, int extra) {
  if (list.End() + 4 > TRunList::kShortCapacity) return;
  int16_t* e = list.Entry(list.End());
  e[0] = static_cast<int16_t>(x), e[1] = static_cast<int16_t>(width);
  e[2] = static_cast<int16_t>(std::clamp(value, -32767, 32767));
  e[3] = static_cast<int16_t>(std::clamp(extra, -32767, 32767));
  list.values[0] = static_cast<int16_t>(list.End() + 4);
}

// The rectangles of a list, up to its end or its sentinel.
template <class Visit>
void ForEachRect(const TRunList& list, Visit&& visit) {
  // The four values are read here as left, top, right and bottom, not as a run's x and width.
  for (int at = 4; at + 4 <= list.End(); at += 4) {
    const int16_t* e = list.Entry(at);
    if (e[0] == TRunList::kSentinel) return;
    TRleRect rect;
    rect.Set(e[0], e[1], e[2], e[3]);
    visit(rect);
  }
}

}  // namespace

// partProfile takes its size from profile, so profile must be declared first in the class: members
// are initialised in declaration order.
TStrokeBuffers::TStrokeBuffers(int pageLength)
    : profile(static_cast<size_t>(std::max(pageLength, 1)) + 1), partProfile(profile.size()) {}

int CStaveRunLists::FindTallStrokesAbove(const TStaveRefs& staves, TStrokeBuffers& buffers,
                                         const TStaveZones* zones) const {
  if (!staves.current || !zones) return 1;
  const TStaveRecord& stave = *staves.current;
  const CRleImage& rle = m_page->rleImage;
  const int u = std::max<int>(m_page->unit, 1);
  const int sp = stave.lineSpacing;
  const int width = m_page->bitmap.width;
  const int height = m_page->bitmap.height;
  const TStaffLines left = StrokeLinesAt(stave, stave.xStart);
  const TStaffLines right = StrokeLinesAt(stave, stave.xEnd);
  int limit = 0;
  if (staves.previous) {
    limit = std::max(BottomLine(StrokeLinesAt(*staves.previous, staves.previous->xStart)),
                     BottomLine(StrokeLinesAt(*staves.previous, staves.previous->xEnd)));
  }
  const int bottom = (TopLine(left) + TopLine(right)) / 2 - u;
  // The band reaches up to the upper zone's top or two stave heights, whichever is higher, but not
  // past the stave above. With u 5 and outer lines at 200 and 240 it ends at 195 and starts at 115
  // or higher; a previous stave ending at 130 makes it start at 130.
  const int top = std::max(limit, std::min<int>(zones->above.top, bottom - 2 * (BottomLine(left) - TopLine(left))));
  TRleRect band;
  band.Set(stave.xStart, top, std::min(width, stave.xEnd + sp), bottom);
  ClipRectToPageOf(*m_page, band);
  TRunList& list = buffers.runs;
  // First now points past the entries already listed, and the cutting and the loop below begin
  // there. At a spacing of 10 the run threshold is 2 + 20 = 22 black pixels.
  list.values[1] = static_cast<int16_t>(list.End());
  if (band.IsEmpty() || static_cast<size_t>(band.right - band.left) > buffers.profile.size()) return 1;
  int least = 0, most = 0, mean = 0;
  (void)rle.GetColumnProfile(band, least, most, mean, buffers.profile.data());  // the spread is not needed
  (void)FindProfileRuns(static_cast<int16_t>(sp / 4 + 2 * sp), band, buffers.profile.data(), &list);
  (void)SplitRunsIntoStrokes(static_cast<int16_t>(sp), list.First(), band, &list, buffers.profile.data());
  for (int at = list.First(); at + 4 <= list.End(); at += 4) {
    int16_t* e = list.Entry(at);
    int x = e[0], w = std::max<int>(e[1], 1);
    // The stroke's reach within the band, short gaps bridged.
    TRleRect stroke;
    stroke.Set(x, band.top, std::min<int>(x + w, band.right), band.bottom);
    POINT topEnd{x, band.top};
    POINT bottomEnd{x, band.top};
    (void)rle.TraceVerticalLine(stroke, u, topEnd, bottomEnd);  // it always answers 1
    const int strokeTop = std::clamp<int>(topEnd.y, band.top, band.bottom);
    // Using strokeTop as the lower bound keeps the height from going negative.
    const int strokeHeight = std::clamp<int>(bottomEnd.y, strokeTop, band.bottom) - strokeTop;
    // Widened over the columns nearly as dark as the darkest beside it.
    TRleRect box;
    box.Set(std::max(x - 4 * u, 0), std::max(strokeTop - u / 2, 0), std::min(width, x + w + 4 * u),
            std::min(height, strokeTop + strokeHeight + u / 2));
    if (!box.IsEmpty()) {
      (void)rle.GetColumnProfile(box, least, most, mean, buffers.partProfile.data());  // most is what is used
      // A sixteenth below the maximum, rounded: with most 40, keep is 37, so adjoining columns of
      // 38 or more are taken in.
      const int keep = most - (most + 8) / 16;
      const auto count = [&](int column) {
        return static_cast<int>(buffers.partProfile[static_cast<size_t>(column - box.left)]);
      };
      while (x > box.left && count(x - 1) > keep) --x, ++w;
      while (x + w < box.right && count(x + w) > keep) ++w;
    }
    // From here the entry's last two values are the stroke's top row and height, replacing what
    // the run search left.
    e[0] = static_cast<int16_t>(x);
    e[1] = static_cast<int16_t>(w);
    e[2] = static_cast<int16_t>(strokeTop);
    e[3] = static_cast<int16_t>(strokeHeight);
  }
  return 1;
}

// Takes known objects out of the band's column profile, widens and joins the runs over what stays
// dark, then appends an entry for each long enough stretch of ink. Runs and results share
// buffers.runs, which FindTallStrokesAbove has to fill first.
int CStaveRunLists::MeasureStrokeRuns(const TStaveRefs& staves, TStrokeBuffers& buffers,
                                      const TStaveZones* zones) const {
  if (!staves.current || !zones) return 1;
  const TStaveRecord& stave = *staves.current;
  const CRleImage& rle = m_page->rleImage;
  const int sp = stave.lineSpacing;
  TRleRect band;
  if (!UnionRleRects(band, zones->above, zones->below)) band = zones->above.IsEmpty() ? zones->below : zones->above;
  ClipRectToPageOf(*m_page, band);
  // Both lengths matter because partProfile, as long as profile, later holds row counts too.
  if (band.IsEmpty() ||
      static_cast<size_t>(std::max(band.right - band.left, band.bottom - band.top)) > buffers.profile.size()) {
    return 1;
  }
  uint16_t* profile = buffers.profile.data();
  int least = 0, most = 0, mean = 0;
  (void)rle.GetColumnProfile(band, least, most, mean, profile);  // the band's statistics set the threshold
  // What is accounted for already does not count as a stroke's ink.
  const auto subtract = [&](const TRunList& objects, bool above) {
    ForEachRect(objects, [&](TRleRect object) {
      object.Set(object.left - sp, object.top, object.right + sp, object.bottom);
      ClipRectToPageOf(*m_page, object);
      TRleRect part;
      if (!IntersectRleRects(part, object, band)) return;
      // The part is stretched to the band's outer edge, so ink beyond the object is subtracted as
      // well.
      if (above) {
        part.top = band.top;
      } else {
        part.bottom = band.bottom;
      }
      int l = 0, h = 0, m = 0;
      (void)rle.GetColumnProfile(part, l, h, m, buffers.partProfile.data());  // only the counts are used
      (void)SubtractProfile(band, profile, part, buffers.partProfile.data());
    });
  };
  subtract(buffers.above, true);
  subtract(buffers.below, false);
  // A quarter of the way from mean to maximum, both taken before the subtraction: mean 20 and most
  // 60 give 30, unless line weight plus spacing is more.
  const int threshold = std::max(mean + (most - mean) / 4, stave.lineWeight + sp);
  const auto P = [&](int column) { return static_cast<int>(profile[static_cast<size_t>(column - band.left)]); };
  TRunList& list = buffers.runs;
  // Each run over the dark columns beside it; runs that meet are joined.
  for (int at = std::max(list.First(), 4); at + 4 <= list.End();) {
    int16_t* e = list.Entry(at);
    int x = std::clamp<int>(e[0], band.left, band.right), w = std::max(0, std::min<int>(e[0] + e[1], band.right) - x);
    while (x + w < band.right && P(x + w) >= threshold) ++w;
    while (x > band.left && P(x - 1) >= threshold) --x, ++w;
    e[0] = static_cast<int16_t>(x);
    e[1] = static_cast<int16_t>(w);
    if (at > std::max(list.First(), 4)) {
      int16_t* before = list.Entry(at - 4);
      // Only overlapping runs join: (10, 6) and (14, 8) become (10, 12), while a run starting
      // exactly at 16 would stay separate from the first.
      if (before[0] + before[1] > x) {
        const int joinedRight = std::max(before[0] + before[1], x + w);
        before[0] = static_cast<int16_t>(std::min<int>(before[0], x));
        before[1] = static_cast<int16_t>(joinedRight - before[0]);
        RemoveEntry(list, at);
        continue;
      }
    }
    at += 4;
  }
  // The vertical stretches of ink in each run's columns.
  const int runsEnd = list.End();
  const int shortest = sp - sp / 2;
  for (int at = std::max(list.First(), 4); at + 4 <= runsEnd && list.End() < TRunList::kShortCapacity; at += 4) {
    const int16_t* e = list.Entry(at);
    const int x = e[0], w = e[1];
    TRleRect box;
    box.Set(x, band.top, x + w, band.bottom);
    // Objects above push the box's top down and those below pull its bottom up. If they meet, the
    // box is empty and the run yields nothing.
    ForEachRect(buffers.above, [&](const TRleRect& object) {
      if (RleRectsOverlapHorizontally(object, box)) box.top = std::max(box.top, object.bottom);
    });
    ForEachRect(buffers.below, [&](const TRleRect& object) {
      if (RleRectsOverlapHorizontally(object, box)) box.bottom = std::min(box.bottom, object.top);
    });
    if (box.IsEmpty()) continue;
    int l = 0, h = 0, m = 0;
    (void)rle.GetRowProfile(box, l, h, m, buffers.partProfile.data());  // the rows' counts are what is used
    const int rows = box.bottom - box.top;
    int start = -1;
    int empty = 0;
    // end is exclusive, and the middle is turned into a page row: box.top 100, start 10 and end 30
    // give length 20 and row 120.
    const auto close = [&](int end) {
      if (start >= 0 && end - start > shortest) AppendEntry(list, x, w, end - start, box.top + (start + end) / 2);
      start = -1;
    };
    for (int r = 0; r < rows; ++r) {
      if (buffers.partProfile[static_cast<size_t>(r)] > 0) {
        if (start < 0) start = r;
        empty = 0;
        continue;
      }
      // One empty row does not end a stretch; two do.
      if (++empty == 2 && start >= 0) close(r - 1);
    }
    // At most one empty row trails an open stretch here, and it is left off the length.
    if (start >= 0) close(rows - empty);
  }
  return 1;
}
