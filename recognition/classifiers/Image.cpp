#include "recognition/classifiers/Image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "images/library/ImageRec.h"

CImage::CImage(int width, int height) : m_record(ImageNewBilevel(height, width)), m_width(width), m_height(height) {
  if (!m_record) throw std::bad_alloc();
}

CImage::~CImage() { ImageFree(m_record); }

void CImage::Fill(int value) {
  const auto size = static_cast<size_t>(m_record->stride) * static_cast<size_t>(m_height);
  std::memset(m_record->bits, value ? 0xFF : 0x00, size);
}

int CImage::GetPixel(int x, int y) const { return (GetRow(y)[x / 8] >> (7 - x % 8)) & 1; }

void CImage::SetPixel(int x, int y, int value) {
  uint8_t& byte = GetRow(y)[x / 8];
  const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = value ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void CImage::Paste(int x0, int y0, const CImage& source) {
  const int firstI = std::max(0, -x0);
  const int firstK = std::max(0, -y0);
  const int endI = std::min(source.m_width, m_width - x0);
  const int endK = std::min(source.m_height, m_height - y0);
  for (int k = firstK; k < endK; ++k) {
    for (int i = firstI; i < endI; ++i) SetPixel(x0 + i, y0 + k, source.GetPixel(i, k));
  }
}

uint8_t* CImage::GetRow(int y) const { return m_record->topRow - static_cast<std::ptrdiff_t>(y) * m_record->stride; }

int CImage::GetStride() const { return -m_record->stride; }
