/*
 * Reads size and pixels from an image record it owns and frees; without one it is empty.
 */
#include "score/layout/PageBitmap.h"

#include <utility>

#include "images/library/ImageRec.h"

CBitmap::CBitmap(TImageRec* image, std::string text) : m_image(image), m_text(std::move(text)) {}

CBitmap::~CBitmap() { ImageFree(m_image); }

int32_t CBitmap::GetWidth() const { return m_image ? ImageGetWidth(m_image) : 0; }

int32_t CBitmap::GetHeight() const { return m_image ? ImageGetHeight(m_image) : 0; }

bool CBitmap::IsSet(int32_t x, int32_t y) const {
  if (!m_image || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return false;
  // The leftmost pixel is a byte's top bit: x = 10 reads byte 1, shifted by 5.
  return ((ImageGetRow(m_image, y)[x >> 3] >> (7 - (x & 7))) & 1) != 0;
}
