/*
 * Gathers vertical strokes into a fixed table, joins pieces that continue each other in a column,
 * and finds the stroke standing left of a chord. Adding a piece first updates the running width
 * means, which then decide how far apart two pieces may lie and still join, and in the lookup how
 * far a chord may stand from its stroke. Whenever a stroke is stored or grows, its stave range is
 * worked out again, because the lookup matches chords by that range.
 */
#include "recognition/symbols/ArpeggioCollector.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"

// Zeroing the count is enough: the next AddSegment multiplies the old means by n = 0, and each
// slot's used flag and chunk are cleared as it is filled.
void TArpeggioCollector::Reset() { m_count = 0; }

RECT TArpeggioCollector::GetSegment(int i) const {
  const TSegment& s = m_segments[static_cast<size_t>(i)];
  return RECT{s.left, s.top, s.right, s.bottom};
}

bool TArpeggioCollector::AddSegment(int a, int b, int c, int d, int stave) {
  const int n = m_count;
  const double width = 2.0 * c - 2.0 * a;
  // A first stroke 10 wide gives 20; a second one 14 wide gives 28 / 2 + 20 * 1 / 2 = 24.
  m_m1 = width / (n + 1) + m_m1 * n / (n + 1);
  m_m2 = width / (n + 1) + m_m2 * n / (n + 1);
  for (int i = 0; i < n; ++i) {
    TSegment& s = m_segments[static_cast<size_t>(i)];
    // The same stroke offered again (the stems hand over a wavy stroke and
    // the signs pass finds it once more), or the copy of a stem two staves
    // share: one segment, over the rows of both and the columns they share.
    if (a < s.right && s.left < c && b < s.bottom && s.top < d) {
      s.left = static_cast<int16_t>(std::max<int>(s.left, a));
      s.right = static_cast<int16_t>(std::min<int>(s.right, c));
      s.top = static_cast<int16_t>(std::min<int>(s.top, b));
      s.bottom = static_cast<int16_t>(std::max<int>(s.bottom, d));
      SetStaveRange(stave, i);
      return true;
    }
    if (std::abs(s.left - a) >= m_m1) continue;
    // Here d is the new piece's bottom, so it lies above the held one, which grows upwards and
    // keeps its columns.
    if (m_m2 > std::abs(s.top - d)) {
      s.top = static_cast<int16_t>(b);
      SetStaveRange(stave, i);
      return true;
    }
    if (m_m2 > std::abs(s.bottom - b)) {
      s.bottom = static_cast<int16_t>(d);
      SetStaveRange(stave, i);
      return true;
    }
  }
  if (n >= kCapacity) return false;
  m_segments[static_cast<size_t>(n)] =
      TSegment{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c), static_cast<int16_t>(d)};
  m_used[static_cast<size_t>(n)] = 0;
  m_chunks[static_cast<size_t>(n)] = nullptr;
  ++m_count;
  SetStaveRange(stave, n);
  return true;
}

void TArpeggioCollector::SetStaveRange(int t, int i) {
  const TSegment& s = m_segments[static_cast<size_t>(i)];
  int first = t;
  int last = t;
  TStaveTable* const* holder = m_page ? m_page->GetStaveTableHolder() : nullptr;
  const TStaveTable* table = holder ? *holder : nullptr;
  if (table && t >= 0 && t < table->count) {
    TStaffLines lines;
    lines.x = s.left;
    lines.count = 5;
    if (t > 0) {
      InterpolateStaffLines(lines, table->staves[t - 1]);
      // The clamp keeps the index inside the array even when no line was counted.
      if (s.top < lines.y[std::clamp(lines.count, 1, kMaxStaffLines) - 1]) first = t - 1;
    }
    if (t + 1 < table->count) {
      lines.x = s.left;
      InterpolateStaffLines(lines, table->staves[t + 1]);
      if (lines.y[0] < s.bottom) last = t + 1;
    }
  }
  m_first[static_cast<size_t>(i)] = static_cast<int16_t>(first);
  m_last[static_cast<size_t>(i)] = static_cast<int16_t>(last);
}

int TArpeggioCollector::FindForChord(int t, const RECT& chord) const {
  for (int i = 0; i < m_count; ++i) {
    const auto k = static_cast<size_t>(i);
    const TSegment& s = m_segments[k];
    if (m_used[k] || (m_first[k] != t && m_last[k] != t)) continue;
    // m_m1 is already twice the mean width, so strokes 10 wide on average allow a distance below
    // 30.
    if (std::abs(chord.left - s.right) >= 1.5 * m_m1 || chord.right <= s.right) continue;
    if (s.bottom >= chord.top && chord.bottom >= s.top) return i;
  }
  return -1;
}
