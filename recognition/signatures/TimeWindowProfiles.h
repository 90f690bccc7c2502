#pragma once
// Column and row profiles of the time-signature readers' windows, clipped
// to the page, read by page column or row: a place outside the clipped
// window reads 0, so a window clipped to nothing has an empty profile.

#include <cstdint>
#include <vector>

#include "recognition/page/RleImage.h"

class CWindowProfile {
 public:
  // The black pixels of every column (columns true) or row of the window.
  CWindowProfile(const CRleImage& image, const TRleRect& window, bool columns);

  const TRleRect& Rect() const { return m_rect; }
  // Page column (row) of the first and past the last value.
  int First() const { return m_first; }
  int End() const { return m_first + static_cast<int>(m_values.size()); }
  bool IsEmpty() const { return m_values.empty(); }
  int At(int position) const;
  int Min() const { return m_min; }
  int Max() const { return m_max; }
  int Mean() const { return m_mean; }
  // The cross extent each value counts over (rows of a column profile).
  int Depth() const { return m_depth; }
  // The first place from position on whose value equals the value, End()
  // when none.
  int FindValue(int from, int value) const;

 private:
  TRleRect m_rect;
  int m_first = 0;
  int m_depth = 0;
  int m_min = 0, m_max = 0, m_mean = 0;
  std::vector<uint16_t> m_values;
};

// A run of positions [start, end) of a profile.
struct TProfileRun {
  int start = 0;
  int end = 0;
  int peak = 0;
  bool IsEmpty() const { return end <= start; }
  int Width() const { return end - start; }
};

// The run from position on over values above the threshold, which rises to
// three quarters of any higher value met; threshold receives where it
// ended.
TProfileRun FollowRisingRun(const CWindowProfile& p, int from, int& threshold, bool atLeast);
// The next run of values above the level from position on.
TProfileRun NextRunAbove(const CWindowProfile& p, int from, int level);
