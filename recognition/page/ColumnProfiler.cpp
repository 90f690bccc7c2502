/*
 * Clips a requested window to the page, has the image fill one count per remaining column, and
 * answers lookups and searches in page coordinates. Take has to run first, since each call
 * replaces the rectangle, statistics and counts that the queries share.
 */
#include "recognition/page/ColumnProfiler.h"

#include <algorithm>

#include "recognition/page/ProfileOps.h"
#include "recognition/page/RleImage.h"

CColumnProfiler::CColumnProfiler(const CRleImage& image, int width, int height)
    : m_image(image), m_width(width), m_height(height), m_values(static_cast<size_t>(std::max(width, 1)) + 1) {}

bool CColumnProfiler::Take(int left, int top, int right, int bottom) {
  m_rect.Set(std::max(left, 0), std::max(top, 0), std::min(right, m_width), std::min(bottom, m_height));
  m_min = m_max = m_mean = 0;
  if (m_rect.IsEmpty()) {
    // Collapsing the window to zero width makes At return 0 for every x and both searches return
    // Left() - 1, so stale values are never read.
    m_rect.Set(std::max(left, 0), m_rect.top, std::max(left, 0), m_rect.top);
    return false;
  }
  m_image.GetColumnProfile(m_rect, m_min, m_max, m_mean, m_values.data());
  return true;
}

int CColumnProfiler::At(int x) const {
  if (x < m_rect.left || x >= m_rect.right) return 0;
  return m_values[static_cast<size_t>(x - m_rect.left)];
}

int CColumnProfiler::LastBelow(int threshold) const { return FindLastBelow(threshold, m_rect, m_values.data()); }

int CColumnProfiler::LastAtLeast(int threshold) const {
  return FindLastAtLeast(threshold, m_rect, m_values.data());
}
