#pragma once
// Scanner settings by their capability numbers, carried out on the open
// device's SANE options: pixel type = "mode" (and "depth" for line art where
// the device has no line-art mode), bit depth = "depth", resolutions =
// "x-resolution"/"y-resolution" or "resolution", brightness and contrast =
// "brightness"/"contrast" (from -1000..1000 onto the option's range), the
// physical size = the largest "br-x"/"br-y". Settings a device does not offer
// are refused without an error being recorded.

#include <cstdint>
#include <string>
#include <vector>

enum TwainCapabilityId : uint16_t {
  kIcapPixelType = 0x0101,
  kIcapUnits = 0x0102,
  kIcapAutoBright = 0x1100,
  kIcapBrightness = 0x1101,
  kIcapContrast = 0x1103,
  kIcapPhysicalWidth = 0x1111,
  kIcapPhysicalHeight = 0x1112,
  kIcapXResolution = 0x1118,
  kIcapYResolution = 0x1119,
  kIcapBitDepth = 0x112B,
};

enum TwainPixelType : int { kTwptBw = 0, kTwptGray = 1 };

// Item types of a value sent to the device.
enum TwainItemType : int { kTwtyInt16 = 1, kTwtyUint16 = 4, kTwtyBool = 6, kTwtyFix32 = 7 };

// What a device offers for a setting.
struct TTwainContainer {
  enum Kind { kOneValue, kList, kRange } kind = kOneValue;
  double current = 0;
  std::vector<double> items;  // kList
  double minimum = 0;         // kRange
  double maximum = 0;
  double step = 0;
};

// 0 with the container filled, 1 when the device has no such setting or the
// session is not in state 4.
[[nodiscard]] int TwainGetCapability(uint16_t capability, TTwainContainer* out);
// Outside state 4 shows "Attempt to set capability outside State 4." and fails.
[[nodiscard]] bool TwainSetCapability(uint16_t capability, int itemType, double value);
// The offered value nearest to wanted (a list's nearest entry, the lower of two
// equally near; a range clamps), then set. 0 on success.
[[nodiscard]] int TwainSetCapabilityNearest(uint16_t capability, double wanted);
// Nonzero when the device offers one of the pixel types in mask (bit n for
// type n); an empty mask answers true.
[[nodiscard]] bool TwainQueryPixelType(unsigned mask);

[[nodiscard]] bool TwainSetPixelType(int pixelType);
[[nodiscard]] bool TwainSetUnits(int units);
[[nodiscard]] bool TwainSetBitDepth(int depth);
[[nodiscard]] bool TwainSetXResolution(double dpi);
[[nodiscard]] bool TwainSetYResolution(double dpi);
[[nodiscard]] bool TwainSetAutoBright(bool on);
[[nodiscard]] bool TwainSetBrightness(int brightness);

// The device's current resolution in dpi, 0 when it has none.
int TwainCurrentDpi();

// Raw access to a numeric SANE option of the open device, by name: the
// container of its constraint and its unit (SANE_Unit). False without it.
[[nodiscard]] bool SaneOptionContainer(const char* name, TTwainContainer* out, int* unit);
// Sets a numeric option; out receives the value the device kept.
[[nodiscard]] bool SaneSetNumber(const char* name, double value, double* kept);
// Sets a string option whose list holds value.
[[nodiscard]] bool SaneSetString(const char* name, const std::string& value);
