#pragma once
// The status-bar texts of a score view, each with the pane of the main
// frame's status bar that shows it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/GfxTypes.h"

struct TStatusText {
  int32_t pane = 0;
  std::string text;
  bool operator==(const TStatusText&) const = default;
};

TStatusText FormatPageNumber(int32_t page, int32_t count);
TStatusText FormatZoomPercent(int32_t percent);
// The distance of a document point from the current page's top-left corner
// in centimetres or inches by option "Page units"; empty for other units.
TStatusText FormatCursorPosition(TGfxPoint point, TGfxPoint pageOrigin, int32_t pageUnits);
TStatusText FormatStatusText(std::string_view text);
