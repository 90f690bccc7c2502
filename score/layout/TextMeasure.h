#pragma once
// Measures texts as a device context draws them at 100 per cent: lyrics in
// the score's lyric text style, free texts in their own style; layout units.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/hooks/ProgramHook.h"

class CETextStyleMgr;
class CTextData;

class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  virtual int32_t MeasureLyricText(const std::string& text) const = 0;
  // The widest line and the height of all lines; a style index outside the
  // score's styles measures in style 0.
  virtual void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const = 0;
};

// Makes a measurer for the texts of a score with these styles where no view
// hands one in: an import lays its bars out before any window shows them,
// and a score file keeps no text widths. The program installs one over a
// surface of its own; without one, texts keep the widths they have.
using TTextMeasureMaker = std::function<std::unique_ptr<ITextMeasure>(const CETextStyleMgr* styles)>;
CProgramHook<TTextMeasureMaker>& TextMeasureMakerHook();
