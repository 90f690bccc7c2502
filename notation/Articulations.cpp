#include "notation/Articulations.h"

#include "app/settings/AppSettings.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// Settings of the percentages, with the defaults they are declared with.
constexpr int kSettingStaccato = 1068;
constexpr int kSettingTenuto = 1064;
constexpr int kSettingAccent = 1065;

int8_t Percent(int setting, int fallback) {
  const int value = GetAppSettingInt(setting);
  return static_cast<int8_t>(value < 0 ? fallback : value);
}

}  // namespace

TArticulations::TArticulations() {
  bytes[kStaccatoPercent] = Percent(kSettingStaccato, 50);
  bytes[kTenutoPercent] = Percent(kSettingTenuto, 30);
  bytes[kAccentPercent] = Percent(kSettingAccent, 25);
}

void TArticulations::Read(CZidReader& reader) {
  for (int i = 0; i <= 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<int8_t>(reader.ReadU8());
  bytes[9] = reader.GetVersion() > 512 ? static_cast<int8_t>(reader.ReadU8()) : 0;
  for (int i : {kAccentPercent, kStaccatoPercent, kTenutoPercent}) {
    bytes[static_cast<size_t>(i)] = static_cast<int8_t>(reader.ReadU8());
  }
  const bool auxiliary = reader.GetVersion() >= 517;
  bytes[13] = auxiliary ? static_cast<int8_t>(reader.ReadU8()) : 0;
  bytes[14] = auxiliary ? static_cast<int8_t>(reader.ReadU8()) : 0;
}

void TArticulations::Write(CZidWriter& writer) const {
  for (int i = 0; i <= 9; ++i) writer.WriteU8(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
  for (int i : {kAccentPercent, kStaccatoPercent, kTenutoPercent, 13, 14}) {
    writer.WriteU8(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
  }
}
