#pragma once
// The kinds of option. Each knows how its value is stored in the settings file
// and in a score file.

#include <cstdint>
#include <memory>
#include <string>

#include "app/settings/FontRecord.h"
#include "app/settings/PropertyItem.h"

// Doubles are stored as whole hundredths, truncated toward zero and kept in the
// signed 32-bit range so that negative values come back with their sign.
int32_t DoubleToHundredths(double value);
double HundredthsToDouble(int32_t hundredths);

class CPropertyItem_bool : public CPropertyItemValue<bool> {
 public:
  static constexpr char kKind = 'b';
  CPropertyItem_bool(int32_t id, bool defaultValue) : CPropertyItemValue(id, kKind, defaultValue) {}
  bool SaveToRegistry(CRegistryFile& registry) const override;
  void LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) override;
  void ReadValue(CZidReader& reader) override;
  void WriteValue(CZidWriter& writer) const override;
};

class CPropertyItem_int : public CPropertyItemValue<int32_t> {
 public:
  static constexpr char kKind = 'i';
  CPropertyItem_int(int32_t id, int32_t defaultValue) : CPropertyItemValue(id, kKind, defaultValue) {}
  bool SaveToRegistry(CRegistryFile& registry) const override;
  void LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) override;
  void ReadValue(CZidReader& reader) override;
  void WriteValue(CZidWriter& writer) const override;
};

// Colours and raster-operation codes.
class CPropertyItem_dword : public CPropertyItemValue<uint32_t> {
 public:
  static constexpr char kKind = '2';
  CPropertyItem_dword(int32_t id, uint32_t defaultValue) : CPropertyItemValue(id, kKind, defaultValue) {}
  bool SaveToRegistry(CRegistryFile& registry) const override;
  void LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) override;
  void ReadValue(CZidReader& reader) override;
  void WriteValue(CZidWriter& writer) const override;
};

class CPropertyItem_double : public CPropertyItemValue<double> {
 public:
  static constexpr char kKind = 'd';
  CPropertyItem_double(int32_t id, double defaultValue) : CPropertyItemValue(id, kKind, defaultValue) {}
  bool SaveToRegistry(CRegistryFile& registry) const override;
  void LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) override;
  void ReadValue(CZidReader& reader) override;
  void WriteValue(CZidWriter& writer) const override;
};

// Text in UTF-8.
class CPropertyItem_string : public CPropertyItemValue<std::string> {
 public:
  static constexpr char kKind = 's';
  CPropertyItem_string(int32_t id, std::string defaultValue)
      : CPropertyItemValue(id, kKind, std::move(defaultValue)) {}
  bool SaveToRegistry(CRegistryFile& registry) const override;
  void LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) override;
  void ReadValue(CZidReader& reader) override;
  void WriteValue(CZidWriter& writer) const override;

 protected:
  CPropertyItem_string(int32_t id, char kind, std::string defaultValue)
      : CPropertyItemValue(id, kind, std::move(defaultValue)) {}
};

// A string edited with a file chooser.
class CPropertyItem_filepath : public CPropertyItem_string {
 public:
  static constexpr char kKind = 'p';
  CPropertyItem_filepath(int32_t id, std::string defaultValue)
      : CPropertyItem_string(id, kKind, std::move(defaultValue)) {}
};

class CPropertyItem_font : public CPropertyItemValue<TFontRecord> {
 public:
  static constexpr char kKind = 'f';
  CPropertyItem_font(int32_t id, const TFontRecord& defaultValue) : CPropertyItemValue(id, kKind, defaultValue) {}
  bool SaveToRegistry(CRegistryFile& registry) const override;
  void LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) override;
  void ReadValue(CZidReader& reader) override;
  void WriteValue(CZidWriter& writer) const override;
};

// A button in the options dialog that sends its command; it has no value to
// store anywhere.
class CPropertyItem_command : public CPropertyItem {
 public:
  static constexpr char kKind = 'c';
  CPropertyItem_command(int32_t id, uint32_t command) : CPropertyItem(id, kKind), m_command(command) {}
  uint32_t GetCommand() const { return m_command; }
  bool SaveToRegistry(CRegistryFile&) const override { return true; }
  void SyncEditCopy(bool) override {}
  void ResetEditCopy() override {}
  void LoadFromRegistry(const CRegistryFile&, bool) override {}

 private:
  uint32_t m_command;
};

// An item of the kind that a score-file entry names, holding its default; null
// for a kind char that carries no value.
std::unique_ptr<CPropertyItem> CreatePropertyItemForKind(char kind, int32_t id);
