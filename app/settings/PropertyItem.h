#pragma once
// One numbered option of a settings store: its id, its kind and, in the kinds
// derived from CPropertyItemValue, a value, an edit copy (the value being
// edited in the options dialog) and a default.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/PropertyControl.h"

class CPropertyGridGroup;
class CRegistryFile;
class CZidReader;
class CZidWriter;

// The section of the settings file that holds the options.
inline constexpr char kSettingsSection[] = "Settings";

// The value name of an option in the settings file: its id in lowercase
// hexadecimal without prefix (1824 is "720").
std::string OptionValueName(int32_t id);

class CPropertyItem {
 public:
  CPropertyItem(int32_t id, char kind) : m_id(id), m_kind(kind) {}
  CPropertyItem(const CPropertyItem&) = delete;
  CPropertyItem& operator=(const CPropertyItem&) = delete;
  virtual ~CPropertyItem() = default;

  // Writes the value under the item's value name.
  // False when the settings file could not be written.
  [[nodiscard]] virtual bool SaveToRegistry(CRegistryFile& registry) const = 0;
  // true: value := edit copy; false: edit copy := value.
  virtual void SyncEditCopy(bool toValue) = 0;
  // Edit copy := default.
  virtual void ResetEditCopy() = 0;
  // The stored value, or the default when none can be read, into the edit copy
  // (true) or the value (false).
  virtual void LoadFromRegistry(const CRegistryFile& registry, bool toEditCopy) = 0;
  // Reads the kind char and the value of a score-file entry into the value.
  virtual void ReadValue(CZidReader& reader);
  // Writes the kind char and the value of a score-file entry.
  virtual void WriteValue(CZidWriter& writer) const;

  int32_t GetId() const { return m_id; }
  char GetKind() const { return static_cast<char>(m_kind); }
  CPropertyGridGroup* GetGroup() const { return m_group; }
  void SetGroup(CPropertyGridGroup* group) { m_group = group; }
  // Kind of the control that edits the item in the options dialog; 0 for none.
  int32_t GetMainControl() const { return m_mainControl; }
  void SetMainControl(int32_t control) { m_mainControl = control; }
  // The controls declared for the item, in declaration order.
  const std::vector<TPropertyControl>& GetControls() const { return m_controls; }
  void AddControl(TPropertyControl control) { m_controls.push_back(std::move(control)); }

 protected:
  std::string ValueName() const { return OptionValueName(m_id); }

 private:
  CPropertyGridGroup* m_group = nullptr;
  int32_t m_id;
  int32_t m_kind;
  int32_t m_mainControl = 0;
  std::vector<TPropertyControl> m_controls;
};

// The value, edit copy and default of one kind. The edit copy starts empty
// (false, 0, 0.0, ""), the value at the default.
template <typename T>
class CPropertyItemValue : public CPropertyItem {
 public:
  CPropertyItemValue(int32_t id, char kind, T defaultValue)
      : CPropertyItem(id, kind), m_value(defaultValue), m_editCopy{}, m_default(std::move(defaultValue)) {}

  const T& GetValue() const { return m_value; }
  void SetValue(T value) { m_value = std::move(value); }
  const T& GetEditCopy() const { return m_editCopy; }
  void SetEditCopy(T value) { m_editCopy = std::move(value); }
  const T& GetDefault() const { return m_default; }

  void SyncEditCopy(bool toValue) override {
    if (toValue)
      m_value = m_editCopy;
    else
      m_editCopy = m_value;
  }
  void ResetEditCopy() override { m_editCopy = m_default; }

 protected:
  // Where a value read from the settings file goes.
  T& LoadTarget(bool toEditCopy) { return toEditCopy ? m_editCopy : m_value; }

 private:
  T m_value;
  T m_editCopy;
  T m_default;
};
