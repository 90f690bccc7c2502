/*
 * Converts an articulation's playback value between its stored byte, the percentage shown and the
 * slider position, and moves its default to and from the settings. Each function looks up the
 * tab's row in kTabs for range, offset, direction and setting. ArticulationTabOfByte and
 * ArticulationTabByte are each other's inverse for values that fit seven bits.
 */
#include "formatting/symbols/ArticulationTabs.h"

#include <algorithm>
#include <iterator>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"

namespace {

constexpr TArticulationTabInfo kTabs[kArticulationTabCount] = {
    {EArticulationTab::kStaccato, 63010, 63014, 63015, 63016, 25, 90, 0, false, 1068, 50},
    {EArticulationTab::kTenuto, 63011, 63017, 63018, 63019, 105, 150, 100, false, 1064, 30},
    {EArticulationTab::kFermata, 63012, 63020, 63021, 63022, 25, 90, 0, true, 1066, 50},
    {EArticulationTab::kAccents, 63013, 63023, 63024, 63025, 110, 200, 100, false, 1065, 25},
};

constexpr int32_t kPercentBits = 0x7F;

}  // namespace

const TArticulationTabInfo& GetArticulationTab(EArticulationTab type) {
  const auto it = std::find_if(std::begin(kTabs), std::end(kTabs),
                               [type](const TArticulationTabInfo& t) { return t.type == type; });
  // A type without a row gets the staccato row, so the reference is valid for any value.
  return it != std::end(kTabs) ? *it : kTabs[0];
}

TArticulationTab ArticulationTabOfByte(EArticulationTab type, int32_t byte, bool present) {
  TArticulationTab tab;
  tab.type = type;
  // An accent byte of 25 shows as 125 percent, while a staccato byte of 25 stays 25.
  tab.percent = (byte & kPercentBits) + GetArticulationTab(type).offset;
  tab.dontUse = (byte & kDontUseBit) != 0;
  tab.present = present;
  return tab;
}

int32_t ArticulationTabByte(const TArticulationTab& tab) {
  // The mask keeps the value out of bit 7, which belongs to "Don't use". A tenuto of 130 percent
  // gives 30, or 158 with "Don't use" set.
  const int32_t value = (tab.percent - GetArticulationTab(tab.type).offset) & kPercentBits;
  return value | (tab.dontUse ? kDontUseBit : 0);
}

int32_t ArticulationSliderPosition(const TArticulationTab& tab) {
  const TArticulationTabInfo& info = GetArticulationTab(tab.type);
  const int32_t percent = std::clamp(tab.percent, info.minimum, info.maximum);
  // Mirrors within the range: a fermata of 50 percent lies at 25 + 90 - 50 = 65. The same sum
  // turns 65 back into 50 in ArticulationPercentOfSlider.
  return info.reversed ? info.minimum + info.maximum - percent : percent;
}

int32_t ArticulationPercentOfSlider(EArticulationTab type, int32_t position) {
  const TArticulationTabInfo& info = GetArticulationTab(type);
  const int32_t p = std::clamp(position, info.minimum, info.maximum);
  return info.reversed ? info.minimum + info.maximum - p : p;
}

void ArticulationTabBackToDefault(TArticulationTab& tab) {
  const TArticulationTabInfo& info = GetArticulationTab(tab.type);
  const int32_t kept = GetAppSettingInt(info.setting);
  // A negative setting counts as no value kept, and the factory byte steps in.
  const int32_t byte = kept < 0 ? info.factory : kept;
  tab.percent = (byte & kPercentBits) + info.offset;
  tab.dontUse = (byte & kDontUseBit) != 0;
}

void ResetArticulationTabDefault(EArticulationTab type) {
  const TArticulationTabInfo& info = GetArticulationTab(type);
  // Changes the setting only; a tab already filled keeps its values until
  // ArticulationTabBackToDefault reads the setting again.
  if (IPropertiesOwner* settings = GetAppSettings()) (void)settings->SetSettingInt(info.setting, info.factory);  // undeclared: nothing kept
}

void SaveArticulationTabDefault(const TArticulationTab& tab) {
  const TArticulationTabInfo& info = GetArticulationTab(tab.type);
  if (IPropertiesOwner* settings = GetAppSettings()) (void)settings->SetSettingInt(info.setting, ArticulationTabByte(tab));  // undeclared: nothing kept
}
