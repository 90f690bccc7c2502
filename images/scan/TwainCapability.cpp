/*
 * Turns numbered scanner settings into reads and writes of SANE options on the device held by the
 * session. A request goes from capability number to option name and then to the option's
 * descriptor, which decides how a double is packed into a SANE word and which limits are reported.
 * Pixel type goes its own way, through the string option for the scan mode. The functions taking a
 * capability number need exactly state 4, while raw access by option name works from state 4
 * upwards. Writes leave their SANE status in lastStatus, where TwainRecordError picks it up.
 */
#include "images/scan/TwainCapability.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "images/scan/TwainSession.h"

namespace {

constexpr double kTwainLevelRange = 1000.0;

// A null descriptor means not found. The descriptor belongs to SANE and lives no longer than the
// open device, so options are looked up anew for each request and not kept.
struct TOption {
  SANE_Int index = -1;
  const SANE_Option_Descriptor* descriptor = nullptr;
};

SANE_Handle Device() { return static_cast<SANE_Handle>(Twain().device); }

// Option 0 holds the number of options, itself included, so the search runs from 1 to count - 1.
// An inactive option is reported as not found, because SANE does not let it be read or set;
// setting another option, such as the mode, can change that.
TOption FindOption(const char* name) {
  TOption found;
  if (Twain().state < 4 || !Device()) return found;
  const SANE_Option_Descriptor* first = sane_get_option_descriptor(Device(), 0);
  SANE_Int count = 0;
  if (!first || sane_control_option(Device(), 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) {
    return found;
  }
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(Device(), i);
    if (descriptor && descriptor->name && std::strcmp(descriptor->name, name) == 0) {
      if (!SANE_OPTION_IS_ACTIVE(descriptor->cap)) return found;
      found.index = i;
      found.descriptor = descriptor;
      return found;
    }
  }
  return found;
}

// Lets through only options of exactly one word: the reads and writes here pass the address of a
// single SANE_Word, and an option with several values would run past it.
bool IsNumber(const SANE_Option_Descriptor* descriptor) {
  return (descriptor->type == SANE_TYPE_INT || descriptor->type == SANE_TYPE_FIXED || descriptor->type == SANE_TYPE_BOOL) &&
         descriptor->size == static_cast<SANE_Int>(sizeof(SANE_Word));
}

double FromWord(const SANE_Option_Descriptor* descriptor, SANE_Word word) {
  return descriptor->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

// Fixed-point options keep fractions, while integer ones are rounded and not cut, so 299.6 becomes
// 300. For a switch any nonzero value, even 0.4, means on.
SANE_Word ToWord(const SANE_Option_Descriptor* descriptor, double value) {
  if (descriptor->type == SANE_TYPE_FIXED) return SANE_FIX(value);
  if (descriptor->type == SANE_TYPE_BOOL) return value != 0 ? SANE_TRUE : SANE_FALSE;
  return static_cast<SANE_Word>(std::lround(value));
}

// The option a capability is carried out on, or null.
const char* OptionOf(uint16_t capability) {
  switch (capability) {
    case kIcapBitDepth: return SANE_NAME_BIT_DEPTH;
    case kIcapBrightness: return SANE_NAME_BRIGHTNESS;
    case kIcapContrast: return SANE_NAME_CONTRAST;
    case kIcapPhysicalWidth: return SANE_NAME_SCAN_BR_X;
    case kIcapPhysicalHeight: return SANE_NAME_SCAN_BR_Y;
    default: return nullptr;
  }
}

// On a device with only the shared resolution option, setting X and then Y writes that option
// twice and the later value stays.
TOption ResolutionOption(uint16_t capability) {
  TOption option = FindOption(capability == kIcapXResolution ? SANE_NAME_SCAN_X_RESOLUTION : SANE_NAME_SCAN_Y_RESOLUTION);
  if (option.descriptor) return option;
  return FindOption(SANE_NAME_SCAN_RESOLUTION);
}

TOption CapabilityOption(uint16_t capability) {
  if (capability == kIcapXResolution || capability == kIcapYResolution) return ResolutionOption(capability);
  const char* name = OptionOf(capability);
  return name ? FindOption(name) : TOption{};
}

// out is overwritten only once the current value has been read, so a failure leaves it as it was.
// An option without a range or word list stays kOneValue, with just current filled.
bool FillContainer(const TOption& option, TTwainContainer* out) {
  const SANE_Option_Descriptor* descriptor = option.descriptor;
  if (!descriptor || !IsNumber(descriptor)) return false;
  SANE_Word word = 0;
  if (sane_control_option(Device(), option.index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD) {
    return false;
  }
  *out = TTwainContainer{};
  out->current = FromWord(descriptor, word);
  if (descriptor->constraint_type == SANE_CONSTRAINT_RANGE && descriptor->constraint.range) {
    out->kind = TTwainContainer::kRange;
    out->minimum = FromWord(descriptor, descriptor->constraint.range->min);
    out->maximum = FromWord(descriptor, descriptor->constraint.range->max);
    out->step = FromWord(descriptor, descriptor->constraint.range->quant);
  } else if (descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST && descriptor->constraint.word_list) {
    out->kind = TTwainContainer::kList;
    const SANE_Word* list = descriptor->constraint.word_list;
    for (SANE_Word i = 1; i <= list[0]; ++i) out->items.push_back(FromWord(descriptor, list[i]));
  }
  return true;
}

bool SetOption(const TOption& option, double value, double* kept) {
  const SANE_Option_Descriptor* descriptor = option.descriptor;
  if (!descriptor || !IsNumber(descriptor) || !SANE_OPTION_IS_SETTABLE(descriptor->cap)) return false;
  SANE_Word word = ToWord(descriptor, value);
  SANE_Int info = 0;
  Twain().lastStatus = sane_control_option(Device(), option.index, SANE_ACTION_SET_VALUE, &word, &info);
  if (Twain().lastStatus != SANE_STATUS_GOOD) return false;
  // SANE writes the value really in effect back into word, so the device's own rounding shows up
  // here; value still holds what was asked.
  if (kept) *kept = FromWord(descriptor, word);
  return true;
}

// Brightness and contrast are asked in -1000..1000 and sent onto the
// device's own range.
double ToDeviceLevel(const TTwainContainer& container, double value) {
  if (container.kind != TTwainContainer::kRange || container.maximum <= container.minimum) return value;
  // On a range of -100 to 100, a request of 500 gives a share of 1500 / 2000 = 0.75 and so the
  // level 50. Requests beyond the scale land on the ends of the range.
  const double share = (std::clamp(value, -kTwainLevelRange, kTwainLevelRange) + kTwainLevelRange) / (2 * kTwainLevelRange);
  return container.minimum + share * (container.maximum - container.minimum);
}

bool IsLevel(uint16_t capability) { return capability == kIcapBrightness || capability == kIcapContrast; }

bool ModeListHas(const TOption& mode, const char* value) {
  if (!mode.descriptor || mode.descriptor->constraint_type != SANE_CONSTRAINT_STRING_LIST) return false;
  for (const SANE_String_Const* entry = mode.descriptor->constraint.string_list; entry && *entry; ++entry) {
    if (strcasecmp(*entry, value) == 0) return true;
  }
  return false;
}

// Any pixel type other than kTwptBw is scanned as grey. The mode is set before the depth, since a
// change of mode can alter the depths on offer, and the depth option is looked up afresh
// afterwards.
bool SetPixelTypeOnDevice(int pixelType) {
  const TOption mode = FindOption(SANE_NAME_SCAN_MODE);
  if (pixelType == kTwptBw && ModeListHas(mode, SANE_VALUE_SCAN_MODE_LINEART)) {
    return SaneSetString(SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_LINEART);
  }
  // Without a line-art mode, line art is grey at one bit.
  if (!ModeListHas(mode, SANE_VALUE_SCAN_MODE_GRAY)) return false;
  if (!SaneSetString(SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_GRAY)) return false;
  return pixelType != kTwptBw || TwainSetCapabilityNearest(kIcapBitDepth, 1) == 0;
}

}  // namespace

bool SaneOptionContainer(const char* name, TTwainContainer* out, int* unit) {
  const TOption option = FindOption(name);
  if (!out || !FillContainer(option, out)) return false;
  if (unit) *unit = option.descriptor->unit;
  return true;
}

bool SaneSetNumber(const char* name, double value, double* kept) { return SetOption(FindOption(name), value, kept); }

bool SaneSetString(const char* name, const std::string& value) {
  const TOption option = FindOption(name);
  const SANE_Option_Descriptor* descriptor = option.descriptor;
  if (!descriptor || descriptor->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(descriptor->cap)) return false;
  // The text must leave room for its closing zero: an option of size 8 takes at most 7 characters.
  // The buffer has the option's full size because SANE may write the string in effect back into
  // it.
  if (descriptor->size <= 0 || value.size() >= static_cast<size_t>(descriptor->size)) return false;
  std::vector<char> buffer(static_cast<size_t>(descriptor->size), '\0');
  std::memcpy(buffer.data(), value.data(), value.size());
  Twain().lastStatus = sane_control_option(Device(), option.index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
  return Twain().lastStatus == SANE_STATUS_GOOD;
}

int TwainGetCapability(uint16_t capability, TTwainContainer* out) {
  if (!out || Twain().state != 4) return 1;
  return FillContainer(CapabilityOption(capability), out) ? 0 : 1;
}

bool TwainSetCapability(uint16_t capability, int itemType, double value) {
  if (Twain().state != 4) {
    TwainShowMessage("TWAIN Error", "Attempt to set capability outside State 4.");
    return false;
  }
  (void)itemType;  // the option's own type decides how the value travels
  switch (capability) {
    case kIcapPixelType: return SetPixelTypeOnDevice(static_cast<int>(value));
    case kIcapUnits: return true;  // frames are converted from inches here
    // Refused for on and off alike, with no error recorded, so TwainSetAutoBright is false
    // whatever it is given.
    case kIcapAutoBright: return false;
    default: break;
  }
  const TOption option = CapabilityOption(capability);
  if (!option.descriptor) return false;
  if (IsLevel(capability)) {
    TTwainContainer container;
    if (!FillContainer(option, &container)) return false;
    value = ToDeviceLevel(container, value);
  }
  if (!SetOption(option, value, nullptr)) {
    TwainRecordError(kTwainErrSetCapability);
    return false;
  }
  return true;
}

int TwainSetCapabilityNearest(uint16_t capability, double wanted) {
  TTwainContainer container;
  if (TwainGetCapability(capability, &container) != 0) return 1;
  double value = wanted;
  if (container.kind == TTwainContainer::kList) {
    if (container.items.empty()) return 1;
    // Starting from the first entry, only a strictly nearer one replaces it, so of two equally
    // near the one listed earlier wins: with 100, 200, 300 on offer and 250 wanted, the result is
    // 200.
    value = container.items.front();
    for (double item : container.items) {
      if (std::fabs(item - wanted) < std::fabs(value - wanted)) value = item;
    }
  } else if (container.kind == TTwainContainer::kRange && !IsLevel(capability)) {
    // Levels skip this clamp: wanted is then on the -1000 to 1000 scale while the limits are the
    // device's own, and TwainSetCapability does the scaling. The inner max keeps the bounds in
    // order, as std::clamp requires.
    value = std::clamp(wanted, container.minimum, std::max(container.minimum, container.maximum));
  }
  return TwainSetCapability(capability, kTwtyUint16, value) ? 0 : 1;
}

bool TwainQueryPixelType(unsigned mask) {
  if (Twain().state != 4) {
    TwainRecordError(kTwainErrNotState4);
    return false;
  }
  if (mask == 0) return true;
  const TOption mode = FindOption(SANE_NAME_SCAN_MODE);
  if (!mode.descriptor) {
    TwainRecordError(kTwainErrGetCapability);
    return false;
  }
  bool offered = false;
  if ((mask & (1u << kTwptGray)) && ModeListHas(mode, SANE_VALUE_SCAN_MODE_GRAY)) offered = true;
  // Grey counts for line art as well, matching the fallback in SetPixelTypeOnDevice.
  if ((mask & (1u << kTwptBw)) &&
      (ModeListHas(mode, SANE_VALUE_SCAN_MODE_LINEART) || ModeListHas(mode, SANE_VALUE_SCAN_MODE_GRAY))) {
    offered = true;
  }
  if (!offered) TwainRecordError(kTwainErrNoCommonValue);
  return offered;
}

bool TwainSetPixelType(int pixelType) { return TwainSetCapability(kIcapPixelType, kTwtyUint16, pixelType); }
bool TwainSetUnits(int units) { return TwainSetCapability(kIcapUnits, kTwtyUint16, units); }
bool TwainSetBitDepth(int depth) { return TwainSetCapability(kIcapBitDepth, kTwtyUint16, depth); }
bool TwainSetXResolution(double dpi) { return TwainSetCapability(kIcapXResolution, kTwtyFix32, dpi); }
bool TwainSetYResolution(double dpi) { return TwainSetCapability(kIcapYResolution, kTwtyFix32, dpi); }
bool TwainSetAutoBright(bool on) { return TwainSetCapability(kIcapAutoBright, kTwtyBool, on ? 1 : 0); }
bool TwainSetBrightness(int brightness) { return TwainSetCapability(kIcapBrightness, kTwtyUint16, brightness); }

// Reads the horizontal resolution, and outside state 4 gives 0 too.
int TwainCurrentDpi() {
  TTwainContainer container;
  if (TwainGetCapability(kIcapXResolution, &container) != 0) return 0;
  return static_cast<int>(std::lround(container.current));
}
