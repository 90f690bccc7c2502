// Column-run lists over the zones of a stave: runs of columns whose black
// count reaches a threshold, an ordered insertion, the merge of three lists,
// the subtraction of a known object's profile, and the cutting of runs into
// single strokes at the steep edges of the profile.

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/staves/StaveZones.h"
#include "recognition/systems/MeasureColumns.h"

namespace {

void PutEntry(TRunList& list, int at, int x, int width, int value, int extra) {
  int16_t* e = list.Entry(at);
  e[0] = static_cast<int16_t>(x), e[1] = static_cast<int16_t>(width);
  e[2] = static_cast<int16_t>(value), e[3] = static_cast<int16_t>(extra);
}

void RemoveEntry(TRunList& list, int at) {
  std::copy(list.values.begin() + at + 4, list.values.begin() + list.End(), list.values.begin() + at);
  list.values[0] = static_cast<int16_t>(list.End() - 4);
}

// Room made for an entry at index at: false when the list is full.
bool OpenEntry(TRunList& list, int at, int capacity) {
  if (list.End() + 4 > capacity) return false;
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
    const int low = from >= 0 ? from : std::max<int>(x - 2, band.left);
    from = -1;
    int start = -1;
    int c = low + 2;
    for (; c < end; ++c) {
      if (P(c) - P(c - 2) > threshold) {
        start = P(c) - P(c - 1) > P(c - 1) - P(c - 2) ? c : c - 1;
        break;
      }
    }
    int stop = end;
    for (c = std::max(start + 2, low + 2); start >= 0 && c < end; ++c) {
      if (P(c - 2) - P(c) > threshold) {
        stop = P(c - 1) - P(c) > P(c - 2) - P(c - 1) ? c : c - 1;
        while (stop + 1 < end && P(stop) - P(stop + 1) > threshold) ++stop;
        break;
      }
    }
    if (start < 0 || stop - start < 1) {
      RemoveEntry(*list, at);
      continue;
    }
    int left = start, right = stop;
    if (right - left > std::max(threshold / 2, u)) {
      // Only the core around the first maximum.
      int peak = left;
      for (int k = left; k < right; ++k) peak = P(k) > P(peak) ? k : peak;
      const int M = P(peak), slack = (M + 4) / 8;
      int l = peak, r = peak + 1;
      while (l > left && M - P(l - 1) <= slack) --l;
      while (r < right && M - P(r) <= slack) ++r;
      l = std::min(l, r - std::max((u + 1) / 2, 2));
      left = std::max(l, static_cast<int>(band.left)), right = r;
    }
    if (stop >= end) {
      PutEntry(*list, at, left, right - left, value, extra);
      at += 4;
      continue;
    }
    PutEntry(*list, at, left, right - left, value, extra);
    if (!OpenEntry(*list, at + 4, TRunList::kCapacity)) return 1;
    PutEntry(*list, at + 4, stop, end - stop, value, extra);
    at += 4;
    from = std::max(stop - 2, static_cast<int>(band.left));
  }
  return 1;
}
