#pragma once
// Measures texts as a device context draws them in the score's lyric text
// style: widths in layout units.

#include <cstdint>
#include <string>

class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  virtual int32_t MeasureLyricText(const std::string& text) const = 0;
};
