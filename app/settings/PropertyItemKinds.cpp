/*
 * Converts option values to and from two stores: the settings file, keyed by the option's value
 * name, and a score-file stream. In the stream a value follows its kind char with no length for
 * the entry as a whole, so a reader must consume exactly the bytes that a writer of that file
 * version put there. Loading from the settings file falls back to the default, while a score-file
 * read replaces the value only if the reader has not overrun. CreatePropertyItemForKind turns a
 * kind char into an item, with which CPropertySet also reads past entries it cannot use.
 */
#include "app/settings/PropertyItemKinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/registry/RegistryFile.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// The first file versions with four-byte numbers and with the font record
// stored field by field.
constexpr uint16_t kVersionWideNumbers = 528;
constexpr uint16_t kVersionFontFields = 526;

}  // namespace

int32_t DoubleToHundredths(double value) {
  // NaN would pass both range checks below, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  const double scaled = value * 100.0;
  // A value the user typed with two decimals (0.29) is a hair below its
  // hundredths in binary; truncating that would lose a hundredth.
  const double nearest = std::round(scaled);
  // 0.29 scales to about 28.999999999999996, within the tolerance of 29, and gives 29; -1.239
  // scales to -123.9, is not near a whole number and is cut to -123.
  const double whole = std::fabs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled);
  // Clamped before the cast, which is undefined outside the 32-bit range. An infinity arrives here
  // too: its distance from nearest is NaN, so trunc passes it on unchanged.
  if (whole <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (whole >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(whole);
}

double HundredthsToDouble(int32_t hundredths) { return hundredths / 100.0; }

// bool

bool CPropertyItem_bool::SaveToRegistry(CRegistryFile& registry) const {
  return registry.WriteInt(kSettingsSection, ValueName(), GetValue() ? 1 : 0);
}

void CPropertyItem_bool::LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) {
  LoadTarget(toEditCopy) = registry.GetInt(kSettingsSection, ValueName(), GetDefault() ? 1 : 0) != 0;
}

void CPropertyItem_bool::ReadValue(CZidReader& reader) {
  // Steps over the kind char, because CPropertySet::ReadEntry peeks at it and then moves the
  // reader back.
  reader.ReadU8();
  const uint8_t v = reader.ReadU8();
  // A cut-off entry leaves the former value in place.
  if (!reader.HasOverrun()) SetValue(v != 0);
}

void CPropertyItem_bool::WriteValue(CZidWriter& writer) const {
  writer.WriteU8(kKind);
  writer.WriteU8(GetValue() ? 1 : 0);
}

// int

bool CPropertyItem_int::SaveToRegistry(CRegistryFile& registry) const {
  return registry.WriteInt(kSettingsSection, ValueName(), GetValue());
}

void CPropertyItem_int::LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) {
  LoadTarget(toEditCopy) = registry.GetInt(kSettingsSection, ValueName(), GetDefault());
}

void CPropertyItem_int::ReadValue(CZidReader& reader) {
  reader.ReadU8();
  // Before the wide numbers an int took one byte, so 0 to 255. From then on the entry may also be
  // one stored as a dword, which has the same four bytes.
  const int32_t v = reader.GetVersion() >= kVersionWideNumbers ? reader.ReadI32() : reader.ReadU8();
  if (!reader.HasOverrun()) SetValue(v);
}

void CPropertyItem_int::WriteValue(CZidWriter& writer) const {
  writer.WriteU8(kKind);
  // Four bytes whatever the value, the form that ReadValue expects from version 528 on.
  writer.WriteI32(GetValue());
}

// dword

bool CPropertyItem_dword::SaveToRegistry(CRegistryFile& registry) const {
  return registry.WriteDword(kSettingsSection, ValueName(), GetValue());
}

void CPropertyItem_dword::LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) {
  LoadTarget(toEditCopy) = registry.GetDword(kSettingsSection, ValueName(), GetDefault());
}

void CPropertyItem_dword::ReadValue(CZidReader& reader) {
  reader.ReadU8();
  // Four bytes in every version, unlike an int, which is why SameLayout keeps the two kinds apart
  // in older files.
  const uint32_t v = reader.ReadU32();
  if (!reader.HasOverrun()) SetValue(v);
}

void CPropertyItem_dword::WriteValue(CZidWriter& writer) const {
  writer.WriteU8(kKind);
  writer.WriteU32(GetValue());
}

// double

bool CPropertyItem_double::SaveToRegistry(CRegistryFile& registry) const {
  return registry.WriteInt(kSettingsSection, ValueName(), DoubleToHundredths(GetValue()));
}

void CPropertyItem_double::LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) {
  // The default takes the same way through hundredths as a stored value, so a default of 0.125
  // loads as 0.12.
  const int32_t stored = registry.GetInt(kSettingsSection, ValueName(), DoubleToHundredths(GetDefault()));
  LoadTarget(toEditCopy) = HundredthsToDouble(stored);
}

void CPropertyItem_double::ReadValue(CZidReader& reader) {
  reader.ReadU8();
  // Older files hold the hundredths in one byte: 150 is 1.5, and 2.55 is the largest value.
  const double v = reader.GetVersion() >= kVersionWideNumbers ? HundredthsToDouble(reader.ReadI32())
                                                              : reader.ReadU8() / 100.0;
  if (!reader.HasOverrun()) SetValue(v);
}

void CPropertyItem_double::WriteValue(CZidWriter& writer) const {
  writer.WriteU8(kKind);
  // Values beyond about 21474836.47 either way are stored as the limit.
  writer.WriteI32(DoubleToHundredths(GetValue()));
}

// string and file path

bool CPropertyItem_string::SaveToRegistry(CRegistryFile& registry) const {
  return registry.WriteString(kSettingsSection, ValueName(), GetValue());
}

void CPropertyItem_string::LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) {
  // A copy, so that the text can be cut, a default included. When there is no NUL, find gives npos
  // and min keeps the full length.
  std::string value = registry.GetString(kSettingsSection, ValueName()).value_or(GetDefault());
  // An option's text ends at a NUL, as the score file that keeps a
  // document's copy ends it: a damaged file's rest of the value is dropped.
  value.resize(std::min(value.size(), value.find('\0')));
  LoadTarget(toEditCopy) = std::move(value);
}

void CPropertyItem_string::ReadValue(CZidReader& reader) {
  reader.ReadU8();
  std::string v = reader.ReadStdString(kEncodingUtf8);
  if (!reader.HasOverrun()) SetValue(std::move(v));
}

void CPropertyItem_string::WriteValue(CZidWriter& writer) const {
  // The item's own kind rather than kKind, since file paths inherit this method and have to be
  // written as 'p'.
  writer.WriteU8(static_cast<uint8_t>(GetKind()));
  writer.WriteStdString(GetValue(), kEncodingUtf8);
}

// font

bool CPropertyItem_font::SaveToRegistry(CRegistryFile& registry) const {
  return registry.WriteBinary(kSettingsSection, ValueName(), GetValue().GetImage().data(), TFontRecord::kSize);
}

void CPropertyItem_font::LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) {
  std::vector<uint8_t> stored;
  TFontRecord font = GetDefault();
  // Stored bytes of another size are ignored as a whole, which leaves the default.
  if (registry.GetBinary(kSettingsSection, ValueName(), stored) && stored.size() == TFontRecord::kSize)
    font.SetImage(stored.data(), stored.size());
  LoadTarget(toEditCopy) = font;
}

void CPropertyItem_font::ReadValue(CZidReader& reader) {
  reader.ReadU8();
  // Works on a copy, so an overrun halfway through the fields does not leave the item with a
  // half-read font.
  TFontRecord font = GetValue();
  // Numbers, bytes, then the face name: the order has to match WriteValue, as nothing in the
  // stream marks the fields.
  if (reader.GetVersion() >= kVersionFontFields) {
    for (int i = 0; i < TFontRecord::kNumberCount; ++i)
      font.SetNumber(static_cast<TFontRecord::Number>(i), reader.ReadI32());
    for (int i = 0; i < TFontRecord::kByteCount; ++i)
      font.SetByte(static_cast<TFontRecord::Byte>(i), reader.ReadU8());
    font.SetFaceNameBytes(reader.ReadStdString(kEncodingWestern));
  } else {
    // The record as it lay in memory; a longer block is skipped whole.
    const std::vector<uint8_t> block = reader.ReadBlock();
    font.SetImage(block.data(), block.size());
  }
  if (!reader.HasOverrun()) SetValue(font);
}

void CPropertyItem_font::WriteValue(CZidWriter& writer) const {
  const TFontRecord& font = GetValue();
  writer.WriteU8(kKind);
  for (int i = 0; i < TFontRecord::kNumberCount; ++i)
    writer.WriteI32(font.GetNumber(static_cast<TFontRecord::Number>(i)));
  for (int i = 0; i < TFontRecord::kByteCount; ++i) writer.WriteU8(font.GetByte(static_cast<TFontRecord::Byte>(i)));
  writer.WriteStdString(font.GetFaceNameBytes(), kEncodingWestern);
}

// The defaults are mere placeholders: ReadEntry uses the item for its ReadValue and then drops it.
std::unique_ptr<CPropertyItem> CreatePropertyItemForKind(char kind, int32_t id) {
  switch (kind) {
    case CPropertyItem_bool::kKind: return std::make_unique<CPropertyItem_bool>(id, false);
    case CPropertyItem_int::kKind: return std::make_unique<CPropertyItem_int>(id, 0);
    case CPropertyItem_dword::kKind: return std::make_unique<CPropertyItem_dword>(id, 0u);
    case CPropertyItem_double::kKind: return std::make_unique<CPropertyItem_double>(id, 0.0);
    case CPropertyItem_string::kKind: return std::make_unique<CPropertyItem_string>(id, std::string());
    case CPropertyItem_filepath::kKind: return std::make_unique<CPropertyItem_filepath>(id, std::string());
    case CPropertyItem_font::kKind: return std::make_unique<CPropertyItem_font>(id, TFontRecord());
    // ReadEntry takes null to mean that the byte belongs to the next id. A new kind that writes a
    // value therefore needs a case here, or the rest of the list is read out of step.
    default: return nullptr;
  }
}
