#pragma once
// The text reader's small 1-bit image: one bilevel record of the image library
// (rows bottom-up, stride padded to 4 bytes, most significant bit leftmost).
// What a set bit means is up to the user of the image.

#include <cstddef>
#include <cstdint>

#include "images/library/ImageRec.h"

class CImage {
 public:
  // The bits are undefined until filled. Throws std::bad_alloc when the record
  // cannot be made.
  CImage(int width, int height);
  virtual ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  // Every bit set for a nonzero value, every bit cleared for 0.
  void Fill(int value);
  // Row 0 is the top row. Neither checks the bounds.
  int GetPixel(int x, int y) const { return (GetRow(y)[x / 8] >> (7 - x % 8)) & 1; }
  void SetPixel(int x, int y, int value) {
    uint8_t& byte = GetRow(y)[x / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = value ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  }
  // Copies every bit of source, set and clear alike, to (x0 + i, y0 + k);
  // what falls outside this image is skipped.
  void Paste(int x0, int y0, const CImage& source);

  // First byte of row y (row 0 at the top).
  uint8_t* GetRow(int y) const { return m_topRow + static_cast<std::ptrdiff_t>(y) * m_stride; }
  // From one row to the next row down: minus the row size, the rows being
  // stored bottom-up.
  int GetStride() const { return m_stride; }

 private:
  TImageRecPtr m_record;
  int m_width;
  int m_height;
  // Taken from the record once: the pixel accessors are the hot path of the
  // component scans.
  uint8_t* m_topRow = nullptr;
  int m_stride = 0;
};
