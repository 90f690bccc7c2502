/*
 * Pixel access for packed one-bit pages, a header check that falls back on a full read, and the
 * one pointer through which the model reaches the installed image source.
 */
#include "score/layout/PageImageSource.h"

namespace {
IPageImageSource* g_source = nullptr;
}  // namespace

bool TBilevelPage::IsSet(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(RowBytes()) + static_cast<size_t>(x >> 3);
  // Pixel x = 10 is in the row's second byte, shifted down by 5. The size check covers bits
  // shorter than the public sides claim.
  return at < bits.size() && ((bits[at] >> (7 - (x & 7))) & 1) != 0;
}

void TBilevelPage::Set(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(RowBytes()) + static_cast<size_t>(x >> 3);
  if (at < bits.size()) bits[at] = static_cast<uint8_t>(bits[at] | (0x80 >> (x & 7)));
}

bool TBilevelPage::Resize(int32_t newWidth, int32_t newHeight) {
  if (newWidth < 1 || newHeight < 1) return false;
  width = newWidth;
  height = newHeight;
  // The width must be set first, since RowBytes reads it.
  bits.assign(static_cast<size_t>(RowBytes()) * static_cast<size_t>(height), 0);
  return true;
}

int32_t IPageImageSource::CheckPage(const std::string& path, int32_t page, TPageImageHeader& out) {
  TBilevelPage read;
  const int32_t count = LoadPage(path, page, read);
  out = {read.width, read.height, read.dpi};
  return count;
}

IPageImageSource* SetPageImageSource(IPageImageSource* source) {
  IPageImageSource* before = g_source;
  // Replacing the pointer deletes nothing; the caller gets the old source back and can reinstall
  // it.
  g_source = source;
  return before;
}

IPageImageSource* GetPageImageSource() { return g_source; }
