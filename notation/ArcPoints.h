#pragma once
// The four points of an arc-shaped span's curve: the start (x, y), the first
// control point (dx right of the start, dy added to its height), the second
// (dx left of the end, dy added to its height) and the end (x, y). Heights
// are position codes shifted left by 8 bits.

#include <array>
#include <cstdint>

class CZidReader;
class CZidWriter;

struct TArcPoints {
  // x (or dx) and y (or dy) of points 0 to 3.
  std::array<int32_t, 8> values{0, 0, 1200, -256, 1200, -256, 0, 0};

  void Read(CZidReader& reader);
  void Write(CZidWriter& writer) const;
  bool operator==(const TArcPoints&) const = default;
};
