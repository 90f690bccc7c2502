#pragma once
// What the image information and threshold dialogs show, without a window.

#include <cstdint>
#include <string>

constexpr int kImageUnitPixel = 0;
constexpr int kImageUnitInch = 1;
constexpr int kImageUnitMillimetre = 2;

constexpr long kStrUnitPixels = 24712;
constexpr long kStrUnitDpi = 24713;
constexpr long kStrUnitInches = 24714;
constexpr long kStrUnitMm = 24715;
constexpr long kStrUnitDpmm = 24716;

struct TImageInfoHeader {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int32_t xppm = 0;  // pixels per metre
  int32_t yppm = 0;
};

struct TImageInfoValues {
  std::string bitsPerPixel;
  std::string width;
  std::string height;
  std::string horizontal;
  std::string vertical;
  long sizeLabel = kStrUnitPixels;
  long resolutionLabel = kStrUnitDpi;
};

int DotsPerInch(int32_t pixelsPerMetre);
// storedBits 0 takes the header's bits per pixel. A page without a
// resolution cannot be measured in inches or millimetres and shows pixels.
TImageInfoValues FillValues(const TImageInfoHeader& header, int storedBits, int unit);

struct TImagePathParts {
  std::string title;
  std::string type;
  std::string folder;
};
// The folder ends at the last separator (either slash); the type is the
// upper-cased extension.
TImagePathParts SplitImagePath(const std::string& path);

// "%d%%" of threshold x 100 / 255.
std::string ThresholdPercentText(int threshold);
