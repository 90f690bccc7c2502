/*
 * Translates coordinates relative to a window's corner into image coordinates and feeds the
 * virtual pixel query to the run search. SetWindow stores the image pointer and edges that the
 * window queries read, so until it is called GetWindowPixel answers -1.
 */
#include "recognition/classifiers/text/PictureInterface.h"

#include <algorithm>

#include "recognition/classifiers/Image.h"

int CPictureInterface::GetPixel(int x, int y) const { return GetWindowPixel(x, y); }
int CPictureInterface::GetWidth() const { return GetWindowWidth(); }
int CPictureInterface::GetHeight() const { return GetWindowHeight(); }

int CPictureInterface::GetWindowPixel(int x, int y) const {
  if (!m_image) return -1;
  const long px = static_cast<long>(m_left) + x;
  const long py = static_cast<long>(m_top) + y;
  // Both edges belong to the window: left 10 and right 14 accept x from 0 to 4, though
  // GetWindowWidth answers 4.
  if (px < m_left || px > m_right || py < m_top || py > m_bottom) return -1;
  if (px < 0 || py < 0 || px >= m_image->GetWidth() || py >= m_image->GetHeight()) return 0;
  return m_image->GetPixel(static_cast<int>(px), static_cast<int>(py));
}

int CPictureInterface::GetWindowWidth() const { return std::max(m_right - m_left, 1); }
int CPictureInterface::GetWindowHeight() const { return std::max(m_bottom - m_top, 1); }

void CPictureInterface::SetWindow(const CImage* image, int left, int top, int right, int bottom) {
  m_image = image;
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
  m_boxWidth = right - left;
  m_boxHeight = bottom - top;
}

TPictureRun CPictureInterface::FindRun(TPicturePoint p, int dx, int dy) const {
  // Goes through the virtual GetPixel, so a derived picture's runs follow its own override.
  return FindRunThrough([this](int x, int y) { return GetPixel(x, y); }, p, dx, dy);
}
