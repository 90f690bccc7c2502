#pragma once
// Where a skinned combo box's drop-down list opens: centred on the combo
// with the chosen entry under the pointer, nine rows at most with a slider
// beside them when there are more entries, and kept inside the work area.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

struct TComboPopUpPlace {
  TGfxRect rect;       // screen coordinates
  int32_t rows = 0;    // rows shown
  int32_t topIndex = 0;
  bool scrolling = false;
  int32_t sliderMax = 0;  // the slider's range is 0..sliderMax
};

constexpr int32_t kComboPopUpRows = 9;
constexpr int32_t kComboPopUpSliderWidth = 11;

// combo: the combo's screen rectangle; selection -1 for none.
TComboPopUpPlace PlaceComboPopUp(const TGfxRect& combo, int32_t clientWidth, int32_t count, int32_t selection,
                                 int32_t itemHeight, const TGfxRect& workArea);

// The entry that text typed over an open list names: the first whose text,
// blanks before it left out, is the typed text (letter case aside), else the
// first that begins with it; -1 when none does. A list of numbers ("24" down
// to "-24") takes a typed "5" or "-12" so.
int32_t FindTypedComboEntry(const std::vector<std::string>& entries, const std::string& typed);
