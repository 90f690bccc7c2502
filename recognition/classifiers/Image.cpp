/*
 * Builds a 1-bit image on a library record and caches its top row and negated stride, by which the
 * inline pixel accessors step down the bottom-up rows.
 */
#include "recognition/classifiers/Image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "images/library/ImageRec.h"

CImage::CImage(int width, int height) : m_record(ImageNewBilevel(height, width)), m_width(width), m_height(height) {
  if (!m_record) throw std::bad_alloc();
  m_topRow = m_record->topRow;
  m_stride = -m_record->stride;
}

CImage::~CImage() = default;

void CImage::Fill(int value) {
  const auto size = static_cast<size_t>(m_record->stride) * static_cast<size_t>(m_height);
  std::memset(m_record->bits, value ? 0xFF : 0x00, size);
}

void CImage::Paste(int x0, int y0, const CImage& source) {
  // With x0 = -3 the copy starts at source column 3, which keeps the unchecked SetPixel inside
  // this image.
  const int firstI = std::max(0, -x0);
  const int firstK = std::max(0, -y0);
  const int endI = std::min(source.m_width, m_width - x0);
  const int endK = std::min(source.m_height, m_height - y0);
  for (int k = firstK; k < endK; ++k) {
    for (int i = firstI; i < endI; ++i) SetPixel(x0 + i, y0 + k, source.GetPixel(i, k));
  }
}
