#pragma once
// The rectangle on one page image of the part from which a symbol was
// recognised, in the image's pixels; page index -1 when there is none.

#include <cstdint>

class CZidReader;
class CZidWriter;

struct TPageImageRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t pageIndex = -1;  // stored in 16 bits

  void Set(int32_t page, int32_t l, int32_t t, int32_t r, int32_t b);
  bool HasRect() const { return pageIndex != -1; }
  bool operator==(const TPageImageRect&) const = default;
  // Page index, then left, right, top and bottom only when there is a page.
  void Write(CZidWriter& writer) const;
  void Read(CZidReader& reader);
};
