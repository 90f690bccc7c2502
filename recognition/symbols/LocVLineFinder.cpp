/*
 * Finds the vertical strokes of one stave by column ink profiles and keeps them in a list sorted
 * from the greatest (left, top) down. FindInStave derives its thresholds from the stave's line
 * spacing, then ScanZone runs over the zones above, inside and below the stave. Each column where
 * the ink rises sharply is traced up and down, fitted for width, compared with the neighbouring
 * staves, clipped by guitar, clef, pedal and dynamics items, and inserted or merged. The helpers
 * read the thresholds and stave pointers from members, so they work only after FindInStave has set
 * them. The list grows over repeated calls until BeginStave sees another stave number.
 */
#include "recognition/symbols/LocVLineFinder.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/staves/StaveZones.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocMgrKinds.h"
#include "recognition/symbols/LocPage.h"

namespace {

// A stave more than this far away counts as none.
constexpr int kFarAway = 1000;

bool WithinClosed(int v, int low, int high) { return v >= low && v <= high; }

// Greater in (left, top): the list runs from the greatest down.
bool IsGreater(const TRleRect& a, const TRleRect& b) {
  return a.left > b.left || (a.left == b.left && a.top > b.top);
}

bool LiesInside(const TRleRect& inner, const TRleRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// A stave without samples gets lines with only the column and the count of five filled in here.
TStaffLines FinderLinesAt(const TStaveRecord& stave, int x) {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  if (stave.sampleCount >= 1) InterpolateStaffLines(lines, stave);
  return lines;
}

enum class EItemClip { kNext, kReject, kChanged };

// One covering item's effect on a stroke (right and bottom exclusive).
EItemClip ClipByItem(TRleRect& s, const RECT& item) {
  const bool leftIn = WithinClosed(s.left, item.left, item.right);
  const bool rightIn = WithinClosed(s.right, item.left, item.right);
  const bool topIn = WithinClosed(s.top, item.top, item.bottom);
  const bool bottomIn = WithinClosed(s.bottom, item.top, item.bottom);
  if (leftIn && rightIn && topIn && bottomIn) return EItemClip::kReject;
  if (!leftIn && !rightIn) return EItemClip::kNext;
  if (bottomIn) {
    // When the top lies in the item's rows too but only one side edge in its columns, this leaves
    // no height, and the height test in ClipByItems drops the stroke.
    s.bottom = static_cast<int16_t>(item.top);
    return EItemClip::kChanged;
  }
  if (topIn) {
    s.top = static_cast<int16_t>(item.bottom);
    return EItemClip::kChanged;
  }
  if (s.bottom < item.top || s.top > item.bottom) return EItemClip::kNext;
  // The item lies across the stroke: the longer part stays.
  if (s.bottom - item.bottom >= item.top - s.top) {
    // A stroke over rows 0 to 100 with an item at 30 to 40 has 60 rows below and 30 above, so its
    // top becomes 40. On a tie the lower part stays.
    s.top = static_cast<int16_t>(item.bottom);
  } else {
    s.bottom = static_cast<int16_t>(item.top);
  }
  return EItemClip::kChanged;
}

}  // namespace

CLocVLineFinder::CLocVLineFinder(CRleImage* image, TStaveTable* const* context, CLocPage* page)
    : m_image(image), m_context(context), m_page(page) {}

void CLocVLineFinder::Reset() {
  m_count = 0;
  m_zoneProfile = {};
  m_strokeProfile = {};
  m_previous = m_current = m_next = nullptr;
  for (const TRleRect*& zone : m_zoneRects) zone = nullptr;
}

// Starting the same stave again keeps the strokes already found, so several searches of one stave
// merge into one list.
void CLocVLineFinder::BeginStave(int stave) {
  if (stave != m_stave) Reset();
  m_stave = static_cast<int16_t>(stave);
}

// Either pointer may be null; ClipByItems then has no items of that kind to clip by.
void CLocVLineFinder::SetManagers(CLocMgrGuitar* guitar, CLocMgrClef* clefs) {
  m_guitar = guitar;
  m_clefs = clefs;
}

// A line weight of 20 gives (4 + 2) * 13 / 10 = 7; a weight of 10 gives 5, raised to the floor of
// 6. FitWidth demands a width below this value.
int CLocVLineFinder::DefaultMaxWidth(int R) { return std::max((R / 5 + 2) * 13 / 10, 6); }

int CLocVLineFinder::FindInStave(const TStaveRefs& staves, std::span<uint16_t> zoneProfile,
                                 std::span<uint16_t> strokeProfile, const TStaveZones& zones, int maxWidth) {
  m_previous = staves.previous;
  m_current = staves.current;
  m_next = staves.next;
  m_zoneProfile = zoneProfile;
  m_strokeProfile = strokeProfile;
  m_zoneRects[0] = &zones.above;
  m_zoneRects[1] = &zones.inside;
  m_zoneRects[2] = &zones.below;
  if (!m_current) return 1;
  const int sp = m_current->lineSpacing;
  // At a line spacing of 20 a column must rise by more than 8 black pixels to start a stroke, and
  // white gaps of up to 6 rows are bridged.
  m_minCount = static_cast<int16_t>(sp * 4 / 10);
  m_gapTolerance = static_cast<int16_t>(sp * 3 / 10);
  m_extraColumns = 4;
  m_maxWidth = static_cast<int16_t>(maxWidth == -1 ? DefaultMaxWidth(m_current->lineWeight) : maxWidth);
  for (const TRleRect* zone : m_zoneRects) ScanZone(*zone);
  // The zones are the caller's.
  for (const TRleRect*& zone : m_zoneRects) zone = nullptr;
  return 1;
}

int CLocVLineFinder::Spacing() const { return m_current ? m_current->lineSpacing : 0; }

int CLocVLineFinder::PageHeight() const { return m_page ? m_page->GetPageHeight() : 0; }

void CLocVLineFinder::ScanZone(const TRleRect& given) {
  TRleRect zone = given;
  m_image->ClipRleRectToPage(zone);
  // The profile gets one entry a column, so the zone may be no wider than the caller's buffer.
  zone.right = static_cast<int16_t>(std::min<int>(zone.right, zone.left + static_cast<int>(m_zoneProfile.size())));
  if (zone.IsEmpty()) return;
  const int w = zone.right - zone.left;
  m_zoneRight = zone.right;
  int min = 0, max = 0, mean = 0;
  m_image->GetColumnProfile(zone, min, max, mean, m_zoneProfile.data());
  if (max < m_minCount) return;
  // Columns run from right to left, so within a zone the strokes arrive roughly in the list's
  // descending order and Insert finds their place near its end. Column 0 is left out because the
  // edge test reads the column before.
  for (int c = w - 1; c >= 1; --c) {
    if (!RisingEdgeAt(c)) continue;
    const int x = zone.left + c;
    int y = zone.top;
    while (y < zone.bottom) {
      int t = 0, b = 0;
      const bool stroke = TraceColumn(x, y, t, b);
      if (t == b) ++b;
      if (!stroke) {
        // Jumps past the white run just traced, and by at least one row, so the walk down the
        // column always advances.
        y = std::max(b, y + 1);
        continue;
      }
      TRleRect S;
      S.Set(x, t, x, b);
      // The traced rows are kept for a second try, since ExtendVertically and FitWidth alter S
      // even when they fail.
      const TRleRect C = S;
      if (ExtendVertically(S)) {
        if (!FitWidth(S)) {
          const int16_t tolerance = m_gapTolerance;
          // A stroke that came out too wide may have been joined to other ink across short gaps.
          // The retry bridges no white at all, so only unbroken ink counts; the tolerance is a
          // member and must be restored afterwards.
          m_gapTolerance = 0;
          TRleRect retry = C;
          if (ExtendVertically(retry) && FitWidth(retry) && BelongsToStave(retry) && ClipByGuitar(retry) &&
              ClipByClefs(retry)) {
            Insert(retry);
          }
          m_gapTolerance = tolerance;
        } else if (BelongsToStave(S)) {
          // Clipping works on a copy, because S.bottom must still mark the end of the whole stroke
          // when the walk goes on below it.
          TRleRect clipped = S;
          if (ClipByGuitar(clipped) && ClipByClefs(clipped)) Insert(clipped);
        }
      }
      y = std::max<int>(S.bottom, b) + 2;
    }
  }
}

// Only the step up from the left neighbour counts: with a threshold of 8, a profile of 2, 15, 16
// starts a stroke at the 15 and not again at the 16.
bool CLocVLineFinder::RisingEdgeAt(int c) const {
  const auto A = [this](int k) { return static_cast<int>(m_zoneProfile[static_cast<size_t>(k)]); };
  // Near the zone's left edge a stroke may already be dark in its first
  // column.
  return A(c) - A(c - 1) > m_minCount || (c <= 2 && A(c - 1) > m_minCount);
}

// False means that the point is off the page or in a white run longer than the gap tolerance; top
// and bottom then give that run, or y twice off the page. Otherwise they bound the ink through the
// point, bottom exclusive. Without a page the sizes are 0 and every point fails.
bool CLocVLineFinder::TraceColumn(int x, int y, int& top, int& bottom) const {
  const int height = PageHeight();
  if (x < 0 || x >= (m_page ? m_page->GetPageWidth() : 0) || y < 0 || y >= height) {
    top = bottom = y;
    return false;
  }
  int start = y, end = 0;
  const int colour = m_image->GetColumnRun(x, start, end);
  if (colour == kWhiteRun && end - start > m_gapTolerance) {
    top = start, bottom = end;
    return false;
  }
  // Upwards over ink and short gaps to the first long gap.
  int t = start;
  // Stays in force when no long gap is met before the page's top row; height - 2 does the same at
  // the bottom.
  top = 2;
  while (t > 0) {
    int s = t - 1, e = 0;
    const int c = m_image->GetColumnRun(x, s, e);
    if (c == kWhiteRun && e - s > m_gapTolerance) {
      top = e;
      break;
    }
    t = s;
  }
  // Downwards from there the same way.
  int b = top;
  bottom = height - 2;
  while (b < height) {
    int s = b, e = 0;
    const int c = m_image->GetColumnRun(x, s, e);
    if (c == kWhiteRun && e - s > m_gapTolerance) {
      bottom = s;
      break;
    }
    // A run that does not move on would keep the loop going forever.
    if (e <= b) break;
    b = e;
  }
  return true;
}

// Widens the rows by tracing the stroke's column and the four to its right, each at the middle row
// of the span gathered so far, so that a slightly leaning stroke is followed into the next
// columns. Columns that are white there add nothing. The result must be taller than one line
// spacing.
bool CLocVLineFinder::ExtendVertically(TRleRect& s) const {
  int top = 0, bottom = 0;
  if (!TraceColumn(s.left, s.top, top, bottom)) return false;
  for (int i = 0; i <= m_extraColumns; ++i) {
    int t = 0, b = 0;
    if (TraceColumn(s.left + i, (top + bottom) / 2, t, b)) {
      top = std::min(top, t);
      bottom = std::max(bottom, b);
    }
  }
  s.top = static_cast<int16_t>(top);
  s.bottom = static_cast<int16_t>(bottom);
  return bottom - top > Spacing();
}

bool CLocVLineFinder::FitWidth(TRleRect& s) {
  s.right = m_zoneRight;
  TRleRect area = s;
  m_image->ClipRleRectToPage(area);
  area.right = static_cast<int16_t>(std::min<int>(area.right, area.left + static_cast<int>(m_strokeProfile.size())));
  // The profile is indexed from s.left, so an area whose left edge was clipped would give the
  // wrong columns.
  if (area.IsEmpty() || area.left != s.left) return false;
  int min = 0, max = 0, mean = 0;
  m_image->GetColumnProfile(area, min, max, mean, m_strokeProfile.data());
  const int width = area.right - area.left;
  const auto B = [this](int k) { return static_cast<int>(m_strokeProfile[static_cast<size_t>(k)]); };
  for (int k = 0; k + 1 < width; ++k) {
    // The right edge falls behind the first column whose successor loses at least the threshold:
    // counts of 40, 41, 38, 6 with a threshold of 8 give a width of 3. Without such a drop the
    // stroke reaches to the zone's right edge and usually fails the width limit.
    if (B(k) >= B(k + 1) + m_minCount) {
      s.right = static_cast<int16_t>(s.left + k + 1);
      break;
    }
  }
  // Columns on the left that are black over the whole stroke belong to it.
  while (s.left > 0) {
    int start = s.top, end = 0;
    if (m_image->GetColumnRun(s.left - 1, start, end) != kBlackRun || start > s.top || end < s.bottom) break;
    --s.left;
  }
  return s.left < s.right && s.right - s.left < m_maxWidth;
}

// The stroke stays with the current stave unless a neighbour is strictly nearer at the stroke's
// centre column. With own lines at rows 100 to 140 and the previous stave ending at 40, a stroke
// over 60 to 90 is 10 away against 20 and stays; one over 45 to 85 is 15 away against 5 and goes.
bool CLocVLineFinder::BelongsToStave(const TRleRect& s) const {
  if (!m_current) return false;
  const int x = (s.left + s.right) / 2;
  const TStaffLines own = FinderLinesAt(*m_current, x);
  const int ytop = TopLine(own), ybottom = BottomLine(own);
  int f = 0;
  if (s.bottom < ytop) {
    f = ytop - s.bottom;
  } else if (s.bottom > ybottom) {
    // A stroke that starts inside the stave and runs out below gets a negative distance here; one
    // that sticks out at both ends is measured by its shorter overhang.
    f = s.top >= ytop ? s.top - ybottom : std::min(ytop - s.top, s.bottom - ybottom);
  } else {
    if (s.top >= ytop) return true;
    f = ytop - s.bottom;
  }
  int previous = kFarAway, next = kFarAway;
  if (m_previous) {
    const TStaffLines lines = FinderLinesAt(*m_previous, x);
    // The previous stave is measured from the stroke's top and the next from its bottom, the ends
    // that face them. Negative values mean the stroke reaches into that stave.
    previous = s.top > TopLine(lines) ? s.top - BottomLine(lines) : TopLine(lines) - s.top;
  }
  if (m_next) {
    const TStaffLines lines = FinderLinesAt(*m_next, x);
    next = s.bottom < BottomLine(lines) ? TopLine(lines) - s.bottom : s.bottom - BottomLine(lines);
  }
  return f <= std::min(previous, next);
}

// Uses one manager a call, the guitar one when given. At most one item clips the stroke; the
// page's pedal and dynamics marks are asked only when none did. What is left must still be taller
// than one line spacing.
bool CLocVLineFinder::ClipByItems(TRleRect& s, const CLocMgrGuitar* guitar, const CLocMgrClef* clefs) const {
  const CLocMgr* manager = guitar ? static_cast<const CLocMgr*>(guitar) : static_cast<const CLocMgr*>(clefs);
  bool changed = false;
  const int count = manager ? manager->GetCount() : 0;
  for (int i = 0; i < count && !changed; ++i) {
    const EItemClip clip = ClipByItem(s, manager->GetItem(i)->rect);
    if (clip == EItemClip::kReject) return false;
    changed = clip == EItemClip::kChanged;
  }
  if (!changed && m_page) {
    RECT item{s.left, s.top, s.right, s.bottom};
    // The box goes in by reference, and whatever rectangle the call leaves in it is the one that
    // clips.
    if (m_page->IsPedalOrDynamicOver(item) && ClipByItem(s, item) == EItemClip::kReject) return false;
  }
  return s.bottom - s.top > Spacing();
}

bool CLocVLineFinder::ClipByGuitar(TRleRect& s) const { return ClipByItems(s, m_guitar, nullptr); }

bool CLocVLineFinder::ClipByClefs(TRleRect& s) const { return ClipByItems(s, nullptr, m_clefs); }

void CLocVLineFinder::Insert(const TRleRect& s) {
  // A full list takes no more strokes, not even ones that could merge.
  if (m_count >= kCapacity) return;
  if (m_count == 0) {
    InsertAt(0, s);
    return;
  }
  // Walks from the smallest entry up, trying a merge at each, and stops at the first entry greater
  // than the stroke, which belongs right behind it.
  for (int i = m_count - 1; i >= 0; --i) {
    if (TryMerge(i, s)) return;
    if (IsGreater(m_list[static_cast<size_t>(i)], s)) {
      InsertAt(i + 1, s);
      return;
    }
  }
  InsertAt(0, s);
}

// Rectangles that only touch still qualify. The first case joins strokes side by side: rows 10 to
// 110 and 15 to 120 differ by 5 and 10 of a height of 105, both under a fifth, so the union is
// taken. The second joins pieces of one column band, one above the other, whose side edges agree
// within a pixel.
bool CLocVLineFinder::TryMerge(int index, const TRleRect& s) {
  TRleRect& e = m_list[static_cast<size_t>(index)];
  if (e.left > s.right || s.left > e.right || e.top > s.bottom || s.top > e.bottom) return false;
  const double H = std::max(e.bottom - e.top, s.bottom - s.top);
  if (H <= 0) return false;
  if (std::abs(e.bottom - s.bottom) / H < 0.2 && std::abs(e.top - s.top) / H < 0.2) {
    const int16_t left = e.left;
    UnionRleRects(e, TRleRect(e), s);
    // The left edge is the first sort key, so an entry that grew to the left may have to move
    // further down the list.
    if (e.left != left) Reorder(index);
    return true;
  }
  if (std::abs(e.left - s.left) <= 1 && std::abs(e.right - s.right) <= 1) {
    e.top = std::min(e.top, s.top);
    e.bottom = std::max(e.bottom, s.bottom);
    return true;
  }
  return false;
}

void CLocVLineFinder::Reorder(int index) {
  const TRleRect moved = m_list[static_cast<size_t>(index)];
  RemoveAt(index);
  int at = 0;
  while (at < m_count && IsGreater(m_list[static_cast<size_t>(at)], moved)) ++at;
  InsertAt(at, moved);
}

void CLocVLineFinder::RemoveAt(int index) {
  std::copy(m_list.begin() + index + 1, m_list.begin() + m_count, m_list.begin() + index);
  --m_count;
}

// Needs room for one more entry, as the tail moves up a slot: Insert checks the capacity first,
// and Reorder has just removed an entry.
void CLocVLineFinder::InsertAt(int index, const TRleRect& s) {
  std::copy_backward(m_list.begin() + index, m_list.begin() + m_count, m_list.begin() + m_count + 1);
  m_list[static_cast<size_t>(index)] = s;
  ++m_count;
}

// Compares neighbours in the list and drops the one lying inside the other; of two equal
// rectangles the earlier goes. The references name slots, not strokes, so they must not be read
// after a removal has shifted the list.
void CLocVLineFinder::Compact() {
  for (int i = 0; i + 1 < m_count; ++i) {
    const TRleRect& a = m_list[static_cast<size_t>(i)];
    const TRleRect& b = m_list[static_cast<size_t>(i + 1)];
    if (LiesInside(a, b)) {
      RemoveAt(i);
    } else if (LiesInside(b, a)) {
      RemoveAt(i + 1);
    }
  }
}
