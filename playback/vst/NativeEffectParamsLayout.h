#pragma once
// What the parameter dialog of a plug-in shows, without its windows: where
// the pieces of one parameter's row go, how many rows a panel holds, how its
// scroll bar and a row's slider answer their notices, and the texts of one
// parameter's row as the plug-in gives them.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gfx/GfxTypes.h"

class CVstEffect;

// The notice codes of a scroll bar and of a slider.
enum EScrollNotice : int32_t {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
};

// Rows are this high; a panel shows as many whole rows as fit.
constexpr int32_t kParamRowHeight = 24;
// The first control id of the row in a slot; its pieces take the six above.
constexpr int32_t kParamRowFirstId = 20000;
constexpr int32_t kParamRowIdStep = 7;
// The slider's scale.
constexpr int32_t kParamSliderMaximum = 100;

struct TParamRowLayout {
  TGfxRect name, minimum, slider, maximum, value, unit;
};

// The pieces of a row of this width and height.
TParamRowLayout LayoutParamRow(int32_t width, int32_t height);

// How many rows a panel of this height shows from the first shown
// parameter, of count parameters.
int32_t CountParamRows(int32_t panelHeight, int32_t first, int32_t count);

// The first shown parameter after a notice of the dialog's scroll bar
// (range 0 .. count - 1, page rows); thumb is the notice's position.
int32_t ScrollParams(int32_t notice, int32_t thumb, int32_t first, int32_t count, int32_t page);

// The slider position a notice of a row's slider sets (0 .. 100); none for
// the notices that carry no position.
std::optional<int32_t> SliderPositionOf(int32_t notice, int32_t thumb);

struct TParamRowTexts {
  std::string name, minimum, maximum, display, label;
  int32_t sliderPosition = 0;
};

// The texts of parameter index: integer bounds as "%d" where the plug-in
// gives them, else the display texts at 0 and 1 (the value is set back).
TParamRowTexts ReadParamRow(CVstEffect& effect, int32_t index);
