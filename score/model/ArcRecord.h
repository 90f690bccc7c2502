#pragma once
// A curved mark found on a page image, as recognition hands it to the score:
// page pixels, y downwards.

#include <cstdint>

struct TArcRecord {
  // Bounding rectangle, right and bottom exclusive.
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t startX = 0;
  int32_t startY = 0;
  int32_t endX = 0;
  int32_t endY = 0;
  // The curve's highest and lowest y; lowerY is the larger.
  int32_t upperY = 0;
  int32_t lowerY = 0;
  // Set when the curve bows downwards (its apex is the lower y).
  bool down = false;
};
