/*
 * Turns a view's page number, zoom, cursor position and messages into short texts, each paired
 * with the status-bar pane that shows it. The functions keep no state.
 */
#include "display/view/ScoreViewStatus.h"

#include <cmath>
#include <cstdio>

#include "platform/strings/StringTable.h"

namespace {
constexpr long kPageNumberFormat = 24695;
constexpr int32_t kPagePane = 1;
constexpr int32_t kPositionPane = 2;
constexpr int32_t kMessagePane = 3;
constexpr int32_t kZoomPane = 9;
constexpr double kUnitsPerCentimetre = 3600;
constexpr double kUnitsPerInch = 9144;
}  // namespace

TStatusText FormatPageNumber(int32_t page, int32_t count) {
  char text[64];
  // The format comes from the string table and must take two integers, the page before the count.
  std::snprintf(text, sizeof text, LoadString(kPageNumberFormat).c_str(), page, count);
  return {kPagePane, text};
}

TStatusText FormatZoomPercent(int32_t percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%3d%%", percent);
  return {kZoomPane, text};
}

TStatusText FormatCursorPosition(TGfxPoint point, TGfxPoint pageOrigin, int32_t pageUnits) {
  // Subtracting as doubles avoids integer overflow for far-apart points. A point 7200 units from
  // the origin on either side reads 2.0 cm.
  const double dx = std::abs(static_cast<double>(point.x) - pageOrigin.x);
  const double dy = std::abs(static_cast<double>(point.y) - pageOrigin.y);
  char text[96];
  if (pageUnits == 1)
    std::snprintf(text, sizeof text, " %.1f,%.1f cm", dx / kUnitsPerCentimetre, dy / kUnitsPerCentimetre);
  else if (pageUnits == 0)
    std::snprintf(text, sizeof text, " %.2f,%.2f inches", dx / kUnitsPerInch, dy / kUnitsPerInch);
  else
    text[0] = '\0';
  return {kPositionPane, text};
}

TStatusText FormatStatusText(std::string_view text) { return {kMessagePane, " " + std::string(text)}; }
