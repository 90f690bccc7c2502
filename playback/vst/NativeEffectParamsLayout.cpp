/*
 * Does the arithmetic of a scrolling list of parameter rows, free of any window: where the pieces
 * of a row lie, how many rows fit, and where a scroll notice leads. ReadParamRow alone touches the
 * plug-in, and it may change the parameter for a moment to learn its bounds.
 */
#include "playback/vst/NativeEffectParamsLayout.h"

#include <algorithm>
#include <cmath>

#include "playback/vst/VstEffect.h"

TParamRowLayout LayoutParamRow(int32_t width, int32_t height) {
  // One percent of the width, rounded down, so the pieces grow in steps: widths 412 to 511 all
  // give 4, with the name from 2 to 142 and the slider from 191 to 290.
  const int32_t g = (width - 12) / 100;
  const int32_t top = 4;
  const int32_t bottom = height - 4;
  auto piece = [&](int32_t left, int32_t right) { return TGfxRect{left, top, right, bottom}; };
  TParamRowLayout row;
  row.name = piece(2, 35 * g + 2);
  row.minimum = piece(35 * g + 7, 45 * g + 6);
  row.slider = piece(45 * g + 11, 70 * g + 10);
  row.maximum = piece(70 * g + 15, 80 * g + 14);
  row.value = TGfxRect{80 * g + 19, 2, 90 * g + 18, bottom};
  row.unit = piece(90 * g + 23, 100 * g + 22);
  return row;
}

// Counts whole rows only. With 10 parameters and the first shown at 8, at most 2 remain; a first
// position past the end gives 0.
int32_t CountParamRows(int32_t panelHeight, int32_t first, int32_t count) {
  const int32_t remaining = std::max(0, count - std::max(0, first));
  return std::min(remaining, std::max(0, panelHeight) / kParamRowHeight);
}

int32_t ScrollParams(int32_t notice, int32_t thumb, int32_t first, int32_t count, int32_t page) {
  const int32_t minimum = 0;
  // The last first-position: range maximum (count - 1) - page + 1.
  const int32_t last = std::max(minimum, count - page);
  int32_t next = first;
  switch (notice) {
    case kScrollLineUp: next = first - 1; break;
    case kScrollLineDown: next = first + 1; break;
    case kScrollPageUp: next = first - page; break;
    case kScrollPageDown: next = first + page; break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: next = thumb; break;
    case kScrollTop: next = minimum; break;
    case kScrollBottom: next = last; break;
    default: return first;
  }
  return std::clamp(next, minimum, last);
}

// Line and page notices give no position, so the caller must handle the empty result.
std::optional<int32_t> SliderPositionOf(int32_t notice, int32_t thumb) {
  switch (notice) {
    case kScrollThumbPosition:
    case kScrollThumbTrack: return std::clamp(thumb, 0, kParamSliderMaximum);
    case kScrollTop: return 0;
    case kScrollBottom: return kParamSliderMaximum;
    default: return std::nullopt;
  }
}

TParamRowTexts ReadParamRow(CVstEffect& effect, int32_t index) {
  TParamRowTexts texts;
  (void)effect.GetParameterName(index, texts.name);  // unread texts stay empty
  float value = 0.0f;
  (void)effect.GetParameter(index, value);
  value = std::clamp(value, 0.0f, 1.0f);
  texts.sliderPosition = static_cast<int32_t>(std::lround(value * kParamSliderMaximum));
  (void)effect.GetParameterDisplay(index, texts.display);
  (void)effect.GetParameterLabel(index, texts.label);
  TVstParameterProperties properties{};
  // The integer bounds count only when the plug-in sets this flag. Returning here also spares the
  // parameter the changes below.
  if (effect.GetParameterProperties(index, properties) && (properties.flags & kVstParameterUsesIntegerMinMax)) {
    texts.minimum = std::to_string(properties.minInteger);
    texts.maximum = std::to_string(properties.maxInteger);
    return texts;
  }
  // The plug-in shows its bounds as it shows any value.
  effect.SetParameter(index, 0.0f);
  (void)effect.GetParameterDisplay(index, texts.minimum);
  // The display text follows the current value, so each bound must be set before its text is read.
  effect.SetParameter(index, 1.0f);
  (void)effect.GetParameterDisplay(index, texts.maximum);
  // Has to come last: it puts back the value read above, without which the parameter would stay at
  // its maximum.
  effect.SetParameter(index, value);
  return texts;
}
