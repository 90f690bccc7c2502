/*
 * Moves a byte pointer and a one-bit mask together over a 1-bit image, the leftmost pixel of a
 * byte in its highest bit, so that a step to a neighbour needs no division. Absolute moves look
 * the row up in the image, while NextY and PrevY shift both pointers by the stride.
 */
#include "recognition/pipeline/ImageIterator.h"

#include "recognition/classifiers/Image.h"

CBilevelImageIterator::CBilevelImageIterator(const CImage& image)
    : m_image(&image), m_stride(image.GetStride()), m_byte(image.GetRow(0)), m_row(m_byte) {}

// For x = 10 the byte is the row's second and the mask is 0x80 >> 2 = 0x20.
void CBilevelImageIterator::SetX(int x) {
  m_x = x;
  m_byte = m_row + x / 8;
  m_mask = static_cast<uint8_t>(0x80 >> (x % 8));
}

void CBilevelImageIterator::SetY(int y) {
  m_y = y;
  m_row = m_image->GetRow(y);
  m_byte = m_row + m_x / 8;
}

void CBilevelImageIterator::SetXY(int x, int y) {
  m_y = y;
  // The row must be set first, because SetX works out the byte from m_row.
  m_row = m_image->GetRow(y);
  SetX(x);
}

void CBilevelImageIterator::NextX() {
  ++m_x;
  if (m_mask == 1) {
    m_mask = 0x80;
    ++m_byte;
  } else {
    m_mask = static_cast<uint8_t>(m_mask >> 1);
  }
}

void CBilevelImageIterator::PrevX() {
  --m_x;
  if (m_mask == 0x80) {
    m_mask = 1;
    --m_byte;
  } else {
    m_mask = static_cast<uint8_t>(m_mask << 1);
  }
}

void CBilevelImageIterator::NextY() {
  ++m_y;
  m_row += m_stride;
  m_byte += m_stride;
}

void CBilevelImageIterator::PrevY() {
  --m_y;
  m_row -= m_stride;
  m_byte -= m_stride;
}

void CBilevelImageIterator::SetValue(uint8_t value) {
  if (value < 127) {
    *m_byte = static_cast<uint8_t>(*m_byte | m_mask);
  } else {
    Clear();
  }
}

void CBilevelImageIterator::GetRGB(float& r, float& g, float& b) const { r = g = b = GetValueF(); }
