#pragma once
// Column profiles of page windows for the system and barline passes: each
// window is clipped to the page first, and the profile is indexed by page x.

#include <cstdint>
#include <vector>

#include "recognition/page/RleRect.h"

class CRleImage;

class CColumnProfiler {
 public:
  // Room for a profile as wide as the page; throws std::bad_alloc.
  CColumnProfiler(const CRleImage& image, int width, int height);

  // The profile of the window clipped to the page: false, with an empty
  // profile of zeros, when nothing of it is left.
  bool Take(int left, int top, int right, int bottom);

  const TRleRect& Rect() const { return m_rect; }
  int Left() const { return m_rect.left; }
  int Right() const { return m_rect.right; }
  int Rows() const { return m_rect.bottom - m_rect.top; }
  int Min() const { return m_min; }
  int Max() const { return m_max; }
  int Mean() const { return m_mean; }
  // The count of page column x, 0 outside the window.
  int At(int x) const;
  // From the right: the page x of the last column below (at least) the
  // threshold, or Left() - 1 when there is none.
  int LastBelow(int threshold) const;
  int LastAtLeast(int threshold) const;

 private:
  const CRleImage& m_image;
  int m_width;
  int m_height;
  TRleRect m_rect;
  int m_min = 0;
  int m_max = 0;
  int m_mean = 0;
  std::vector<uint16_t> m_values;
};
