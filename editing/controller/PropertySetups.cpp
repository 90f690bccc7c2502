/*
 * Supplies the value dialogs with labels, ranges and starting values. Whole set-ups come from a
 * constant table that LoadPropertySetup copies into a dialog; dynamics letters and tempo words map
 * their kind to a setting number and a built-in value instead, as their table rows name no
 * setting. A setting number of 0 means that nothing is kept, and a negative reading falls back to
 * the built-in value.
 */
#include "editing/controller/PropertySetups.h"

#include <algorithm>
#include <iterator>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditHost.h"
#include "notation/DynamicsLevels.h"

namespace {

constexpr uint32_t kLabelStart = 61448;     // "Start:"
constexpr uint32_t kLabelEnding = 61449;    // "Ending:"
constexpr uint32_t kLabelStartPc = 61466;   // "Start (in %):"
constexpr uint32_t kLabelEndingPc = 61465;  // "Ending (in %):"
constexpr uint32_t kAskTempoRange = 61462;  // "Apply this tempo range to all tempo markings of this type? "

// The ritenuto keeps 50 as its end default, as its dialog shows and as the
// setting is declared: a reset writes what "Back to default" then shows.
constexpr TPropertySetup kSetups[] = {
    {EPropertySetup::kHairpinCrescendo, 61450, {kLabelStart, kLabelEnding}, 61447, 10, 127, {1025, 1026}, {40, 110},
     false, 0, false, EValueOrder::kEndNotBelowStart},
    {EPropertySetup::kHairpinDecrescendo, 61450, {kLabelStart, kLabelEnding}, 61447, 10, 127, {1026, 1025}, {110, 40},
     false, 0, false, EValueOrder::kStartNotBelowEnd},
    {EPropertySetup::kCrescendoLine, 61453, {kLabelStart, kLabelEnding}, 61451, 10, 127, {1028, 1029}, {40, 110},
     false, 44104, true, EValueOrder::kEndNotBelowStart},
    {EPropertySetup::kDecrescendoLine, 61454, {kLabelStart, kLabelEnding}, 61452, 10, 127, {1024, 1023}, {90, 40},
     false, 44104, true, EValueOrder::kStartNotBelowEnd},
    {EPropertySetup::kSlur, 61482, {61479, 0}, 61483, 10, 50, {1027, 0}, {25, 0}, true, 0, false, EValueOrder::kFree},
    {EPropertySetup::kDynamicsLetter, 61459, {61461, 0}, 61460, 10, 127, {0, 0}, {85, 0}, true, 44109, true, EValueOrder::kFree},
    {EPropertySetup::kTempoWord, 61456, {61455, 0}, 61458, 20, 400, {0, 0}, {120, 0}, true, 44111, true, EValueOrder::kFree},
    {EPropertySetup::kAccelerando, 61463, {kLabelStartPc, kLabelEndingPc}, kAskTempoRange, 100, 400, {1047, 1048},
     {100, 150}, false, 44108, true, EValueOrder::kEndNotBelowStart},
    {EPropertySetup::kDescelerando, 61464, {kLabelStartPc, kLabelEndingPc}, kAskTempoRange, 15, 100, {1049, 1050},
     {100, 35}, false, 44108, true, EValueOrder::kStartNotBelowEnd},
    {EPropertySetup::kRitenuto, 63009, {kLabelStartPc, kLabelEndingPc}, kAskTempoRange, 15, 100, {1051, 1052},
     {100, 50}, false, 44108, true, EValueOrder::kStartNotBelowEnd},
};

// Kinds 0 to 15; any other kind has 85.
constexpr int32_t kDynamicsLevels = 16;
constexpr int32_t kOtherDynamicsVolume = 85;
// Kinds 0 to 15 take settings 1031 to 1046, right below the accelerando's 1047, so one more level
// would collide with it.
constexpr int32_t kFirstDynamicsSetting = 1031;

// Kinds 1 to 8 give 1053 to 1060. Kind 0 would land on 1052, the ritenuto's end setting, so it
// must stay outside the range.
constexpr int32_t kTempoWordBase = 1052;  // kinds 1 to 8 add their kind
constexpr int32_t kATempoKind = 9;
constexpr int32_t kATempoSetting = 1067;
constexpr int32_t kOtherWordTempo = 120;

}  // namespace

// Searches by the setup field, so the order of the rows is free except for the first, which
// answers for a value without a row. The reference points into the constant table and stays valid.
const TPropertySetup& GetPropertySetup(EPropertySetup setup) {
  const auto it = std::find_if(std::begin(kSetups), std::end(kSetups),
                               [setup](const TPropertySetup& s) { return s.setup == setup; });
  return it != std::end(kSetups) ? *it : kSetups[0];
}

void LoadPropertySetup(const TPropertySetup& setup, CDynaChunkPropDlg& dialog) {
  dialog.caption = setup.caption;
  dialog.labels = setup.labels;
  dialog.valueCount = setup.ValueCount();
  dialog.question = setup.question;
  dialog.minimum = setup.minimum;
  dialog.maximum = setup.maximum;
  dialog.factory = setup.defaults;
  dialog.defaults = setup.defaults;
  // Only a negative reading counts as nothing kept; a kept 0 is used. With 55 under 1025 and
  // nothing under 1026, the crescendo hairpin gets defaults 55 and 110, while factory stays 40 and
  // 110.
  for (size_t i = 0; i < setup.settings.size(); ++i) {
    const int32_t kept = setup.settings[i] != 0 ? GetAppSettingInt(setup.settings[i]) : -1;
    if (kept >= 0) dialog.defaults[i] = kept;
  }
  // A free order leaves both flags false, which also clears what an earlier set-up put in the same
  // dialog.
  dialog.endNotBelowStart = setup.order == EValueOrder::kEndNotBelowStart;
  dialog.startNotBelowEnd = setup.order == EValueOrder::kStartNotBelowEnd;
  dialog.applyToAll = setup.applyToAll;
  dialog.hasName = setup.hasName;
}

// Gives the declared volume without reading the user's kept setting; kind 16 or -1 gives 85.
int32_t GetDynamicsDefaultVolume(int32_t kind) {
  return kind >= 0 && kind < kDynamicsLevels ? DeclaredDynamicsVolume(kind) : kOtherDynamicsVolume;
}

int32_t GetDynamicsVolumeSetting(int32_t kind) {
  return kind >= 0 && kind < kDynamicsLevels ? kFirstDynamicsSetting + kind : 0;
}

// Kind 3 gives 1055 and kind 9 gives 1067; 0 tells the callers below that the kind keeps no
// default.
int32_t GetTempoWordSetting(int32_t kind) {
  if (kind >= 1 && kind <= 8) return kTempoWordBase + kind;
  return kind == kATempoKind ? kATempoSetting : 0;
}

// Steps of 30, so kind 4 gives 120 and kind 8 gives 240. Kind 9 gives 0, not the 120 of unlisted
// kinds.
int32_t GetTempoWordBuiltIn(int32_t kind) {
  if (kind >= 1 && kind <= 8) return 30 * kind;
  return kind == kATempoKind ? 0 : kOtherWordTempo;
}

// Kinds without a setting return 120 before the settings are looked at. Absent settings act like a
// negative reading, so kind 2 then gives 60.
int32_t GetTempoWordDefault(int32_t kind) {
  const int32_t setting = GetTempoWordSetting(kind);
  if (setting == 0) return kOtherWordTempo;
  const IPropertiesOwner* settings = GetAppSettings();
  const int32_t value = settings ? settings->GetSettingInt(setting) : -1;
  return value < 0 ? GetTempoWordBuiltIn(kind) : value;
}

void SetTempoWordDefault(int32_t kind, int32_t tempo) {
  const int32_t setting = GetTempoWordSetting(kind);
  IPropertiesOwner* settings = GetAppSettings();
  if (setting != 0 && settings) (void)settings->SetSettingInt(setting, tempo);  // a setting not declared keeps nothing
}
