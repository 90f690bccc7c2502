/*
 * Turns header numbers, file paths and threshold levels into the texts and label numbers that
 * dialogs show. Resolutions go through DotsPerInch, and FillValues falls back to pixels when the
 * chosen unit cannot be measured. The functions share no state, so they can be called in any
 * order.
 */
#include "images/document/ImageInfoRules.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {
std::string InfoUnsigned(long long value) { return std::to_string(static_cast<unsigned int>(value)); }

std::string InfoOneDecimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}
}  // namespace

// An inch is 0.0254 metres, and adding 0.5 before the floor rounds to the nearest: 11811 pixels
// per metre is 299.9994 and gives 300.
int DotsPerInch(int32_t pixelsPerMetre) { return static_cast<int>(std::floor(pixelsPerMetre * 0.0254 + 0.5)); }

TImageInfoValues FillValues(const TImageInfoHeader& header, int storedBits, int unit) {
  TImageInfoValues values;
  const int xdpi = DotsPerInch(header.xppm);
  const int ydpi = DotsPerInch(header.yppm);
  values.bitsPerPixel = InfoUnsigned(storedBits != 0 ? storedBits : header.bitsPerPixel);
  values.horizontal = InfoUnsigned(xdpi);
  values.vertical = InfoUnsigned(ydpi);
  // Inches are divided by the rounded value, so 19 pixels per metre, which rounds to 0 dpi, cannot
  // be measured in inches but can in millimetres.
  const bool measurable = unit == kImageUnitInch ? (xdpi > 0 && ydpi > 0) : (header.xppm > 0 && header.yppm > 0);
  if (unit == kImageUnitInch && measurable) {
    values.width = InfoOneDecimal(static_cast<double>(header.width) / xdpi);
    values.height = InfoOneDecimal(static_cast<double>(header.height) / ydpi);
    values.sizeLabel = kStrUnitInches;
  } else if (unit == kImageUnitMillimetre && measurable) {
    // For example, 2480 pixels at 11811 per metre are 209.97 mm, shown as 210.
    values.width = InfoUnsigned(static_cast<long long>(std::floor(static_cast<double>(header.width) / header.xppm * 1000 + 0.5)));
    values.height = InfoUnsigned(static_cast<long long>(std::floor(static_cast<double>(header.height) / header.yppm * 1000 + 0.5)));
    values.horizontal = InfoUnsigned((static_cast<long long>(header.xppm) + 500) / 1000);
    values.vertical = InfoUnsigned((static_cast<long long>(header.yppm) + 500) / 1000);
    values.sizeLabel = kStrUnitMm;
    values.resolutionLabel = kStrUnitDpmm;
  } else {
    values.width = InfoUnsigned(header.width);
    values.height = InfoUnsigned(header.height);
  }
  return values;
}

TImagePathParts SplitImagePath(const std::string& path) {
  TImagePathParts parts;
  const size_t slash = path.find_last_of("\\/");
  // When the only separator is the first character, it stays in the title and the folder is empty.
  if (slash == std::string::npos || slash == 0) {
    parts.title = path;
  } else {
    parts.folder = path.substr(0, slash);
    parts.title = path.substr(slash + 1);
  }
  const size_t dot = parts.title.rfind('.');
  // Only the last dot counts, and not a leading one: "a.b.tif" gives "a.b" and "TIF", while
  // ".scan" stays a title.
  if (dot != std::string::npos && dot != 0) {
    for (size_t i = dot + 1; i < parts.title.size(); ++i)
      parts.type += static_cast<char>(std::toupper(static_cast<unsigned char>(parts.title[i])));
    parts.title.erase(dot);
  }
  return parts;
}

std::string ThresholdPercentText(int threshold) {
  char text[32];
  // Multiplying first leaves one truncation: 128 gives 12800 / 255, shown as 50%.
  std::snprintf(text, sizeof text, "%d%%", threshold * 100 / 255);
  return text;
}
