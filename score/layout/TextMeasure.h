#pragma once
// Measures texts as a device context draws them at 100 per cent: lyrics in
// the score's lyric text style, free texts in their own style; layout units.

#include <cstdint>
#include <string>

class CTextData;

class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  virtual int32_t MeasureLyricText(const std::string& text) const = 0;
  // The widest line and the height of all lines; a style index outside the
  // score's styles measures in style 0.
  virtual void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const = 0;
};
