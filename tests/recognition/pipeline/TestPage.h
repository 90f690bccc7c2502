#pragma once
// Pages drawn by the tests: pixels set top-down, stored as the recogniser is
// handed them (bottom-up rows, most significant bit leftmost).

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "recognition/pipeline/PageBitmap.h"
#include "recognition/pipeline/RleImage.h"

class CTestPage {
 public:
  // With polarity 1 a clear bit is ink, with 0 a set bit.
  CTestPage(int width, int height, uint16_t polarity = 1) {
    const bool described = DescribePageBitmap(width, height, PageBitmapStride(width), m_bitmap, polarity);
    if (!described) throw std::invalid_argument("test page too large");
    m_bits.assign(m_bitmap.size, polarity ? 0xFF : 0x00);
  }

  // x may reach into the row's padding (up to stride times 8).
  void SetBlack(int x, int y, bool black = true) {
    uint8_t& byte = m_bits[static_cast<size_t>(m_bitmap.height - 1 - y) * m_bitmap.stride + x / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    const bool setBit = black != (m_bitmap.polarity != 0);
    byte = setBit ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  }

  // Right and bottom exclusive.
  void FillRect(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) SetBlack(x, y);
    }
  }

  bool IsBlack(int x, int y) const {
    const uint8_t byte = m_bits[static_cast<size_t>(m_bitmap.height - 1 - y) * m_bitmap.stride + x / 8];
    const bool set = (byte >> (7 - x % 8)) & 1;
    return set != (m_bitmap.polarity != 0);
  }

  int Width() const { return m_bitmap.width; }
  int Height() const { return m_bitmap.height; }
  const TPageBitmap& Bitmap() const { return m_bitmap; }
  std::span<const uint8_t> Bits() const { return m_bits; }

  // The run-length page of what is drawn so far, with the lengths of a 300-dpi
  // page unless given.
  CRleImage& Build(int16_t longLength = 50, int16_t unitLength = 4) {
    m_longLength = longLength;
    m_unitLength = unitLength;
    m_image.Init(m_bitmap, m_longLength, m_unitLength);
    m_built = m_image.Build(m_bitmap, m_bits);
    return m_image;
  }
  bool Built() const { return m_built; }

 private:
  TPageBitmap m_bitmap;
  std::vector<uint8_t> m_bits;
  int16_t m_longLength = 50;
  int16_t m_unitLength = 4;
  CRleImage m_image;
  bool m_built = false;
};
