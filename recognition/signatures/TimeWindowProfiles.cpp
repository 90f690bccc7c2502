/*
 * Counts the ink of a page window per column or row and cuts those counts into runs. The
 * constructor takes the counts once from the image; the run functions then walk them through At,
 * so one run's end can start the next search.
 */
#include "recognition/signatures/TimeWindowProfiles.h"

#include <algorithm>

CWindowProfile::CWindowProfile(const CRleImage& image, const TRleRect& window, bool columns) : m_rect(window) {
  image.ClipRleRectToPage(m_rect);
  // Leaves First() and End() both 0, so loops over the profile end at once.
  if (m_rect.IsEmpty()) return;
  m_first = columns ? m_rect.left : m_rect.top;
  const int count = columns ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
  m_depth = columns ? m_rect.bottom - m_rect.top : m_rect.right - m_rect.left;
  m_values.assign(static_cast<size_t>(count), 0);
  if (columns) {
    image.GetColumnProfile(m_rect, m_min, m_max, m_mean, m_values.data());
  } else {
    image.GetRowProfile(m_rect, m_min, m_max, m_mean, m_values.data());
  }
}

int CWindowProfile::At(int position) const {
  const int i = position - m_first;
  return i >= 0 && i < static_cast<int>(m_values.size()) ? m_values[static_cast<size_t>(i)] : 0;
}

int CWindowProfile::FindValue(int from, int value) const {
  for (int x = std::max(from, m_first); x < End(); ++x) {
    if (At(x) == value) return x;
  }
  return End();
}

// Does not skip ahead: a failing first value gives an empty run, so SplitPart steps past low
// columns beforehand.
TProfileRun FollowRisingRun(const CWindowProfile& p, int from, int& threshold, bool atLeast) {
  TProfileRun run{from, from, 0};
  for (int x = std::max(from, p.First()); x < p.End(); ++x) {
    const int v = p.At(x);
    if (atLeast ? v < threshold : v <= threshold) break;
    // From threshold 8, a count of 20 lifts it to 15; a following 15 then ends the run unless
    // atLeast is set.
    threshold = std::max(threshold, 3 * v / 4);
    run.peak = std::max(run.peak, v);
    run.end = x + 1;
  }
  return run;
}

TProfileRun NextRunAbove(const CWindowProfile& p, int from, int level) {
  int x = std::max(from, p.First());
  while (x < p.End() && p.At(x) <= level) ++x;
  TProfileRun run{x, x, 0};
  while (x < p.End() && p.At(x) > level) run.peak = std::max(run.peak, p.At(x)), ++x;
  run.end = x;
  return run;
}
