#pragma once
// The numbered settings store that the application and every document carry:
// a property set (the options of the options dialog) and a settings set
// (options kept by code alone), each read and written by option id through
// typed accessors. Options are never addressed by name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/FontRecord.h"
#include "app/settings/PropertyControl.h"
#include "app/settings/PropertyBuilder.h"

class CPropertyItem;
class CPropertySet;
class CRegistryFile;
class CZidReader;
class CZidWriter;

class IPropertiesOwner {
 public:
  // The settings file that persistent sets write to and declarations read
  // from; null for an owner that neither stores nor reads stored values.
  explicit IPropertiesOwner(CRegistryFile* registry = nullptr);
  IPropertiesOwner(const IPropertiesOwner&) = delete;
  IPropertiesOwner& operator=(const IPropertiesOwner&) = delete;
  virtual ~IPropertiesOwner();

  // Each replaces the set it creates and points the builder at the new one.
  void CreatePropertySet(bool persistent);
  void CreateSettingsSet(bool persistent);
  // The caption of the property set's dialog; nothing without a property set.
  void SetTitle(const std::string& title);

  // Each declares into the set created last. With fromRegistry the stored
  // value is taken, the default when none is stored.
  void DeclareBool(int32_t id, bool fromRegistry, bool defaultValue);
  void DeclareInt(int32_t id, bool fromRegistry, int32_t defaultValue);
  void DeclareDword(int32_t id, bool fromRegistry, uint32_t defaultValue);
  // Stored in hundredths, so even the default is taken to two decimals when
  // fromRegistry is set.
  void DeclareDouble(int32_t id, bool fromRegistry, double defaultValue);
  // emptyMeansDefault: a stored empty string gives the default too.
  void DeclareString(int32_t id, bool fromRegistry, const std::string& defaultValue, bool emptyMeansDefault);
  void DeclareFont(int32_t id, bool fromRegistry, const TFontRecord& defaultValue);
  void DeclareCommand(int32_t id, uint32_t command);

  // The layout of the property set's dialog. A page follows the pages declared
  // before it; a group goes on the current page. Each control goes to the
  // item declared last (nothing without one); its role makes it the item's
  // main control, its value display or a decoration (EControlRole). Text ids
  // are loaded from the string table.
  void BeginPage(int32_t title);
  void BeginGroup(int32_t title, const TControlRect& rect);
  void AddStaticText(const std::string& text, const TControlRect& rect, int32_t role, bool colourBox = false,
                     uint32_t colour = 0);
  // textId 0: no text.
  void AddStaticTextId(int32_t textId, const TControlRect& rect, int32_t role, bool colourBox = false,
                       uint32_t colour = 0);
  void AddButton(int32_t textId, const TControlRect& rect, int32_t role);
  void AddCheckBox(int32_t textId, const TControlRect& rect, int32_t role);
  // The companion (TPropertyControl::kCompanionButton or kSpin) is declared
  // only with its rectangle; companionTextId labels a companion button.
  void AddEditBox(const TControlRect& rect, int32_t role, int32_t companion, int32_t minimum, int32_t maximum,
                  const TControlRect* companionRect = nullptr, int32_t companionTextId = 0);
  void AddDropDownList(const std::vector<std::string>& entries, const TControlRect& rect, int32_t role, bool sorted);
  void AddDropDownListIds(const std::vector<int32_t>& entryIds, const TControlRect& rect, int32_t role);
  // valueText: a text beside the slider shows its position in format.
  void AddSlider(const TControlRect& rect, int32_t minimum, int32_t maximum, int32_t role, bool valueText,
                 const TControlRect* valueRect, const std::string& format);

  // Getters give the value of the item with that id and exactly that kind.
  // Without the set: false, 0, 0.0, "" or a zero font. Without such an item:
  // false, -1, -1.0, "error", 0 or a zero font.
  bool GetPropBool(int32_t id) const;
  int32_t GetPropInt(int32_t id) const;
  double GetPropDouble(int32_t id) const;
  std::string GetPropString(int32_t id) const;
  uint32_t GetPropDword(int32_t id) const;
  TFontRecord GetPropFont(int32_t id) const;
  bool GetSettingBool(int32_t id) const;
  int32_t GetSettingInt(int32_t id) const;
  std::string GetSettingString(int32_t id) const;
  uint32_t GetSettingDword(int32_t id) const;
  TFontRecord GetSettingFont(int32_t id) const;

  // Setters store the value of the item with that id and exactly that kind,
  // and write it to the settings file when the set is persistent. False, with
  // nothing changed, when there is no such item.
  [[nodiscard]] bool SetPropBool(int32_t id, bool value);
  [[nodiscard]] bool SetPropInt(int32_t id, int32_t value);
  [[nodiscard]] bool SetSettingBool(int32_t id, bool value);
  [[nodiscard]] bool SetSettingInt(int32_t id, int32_t value);
  [[nodiscard]] bool SetSettingString(int32_t id, const std::string& value);
  [[nodiscard]] bool SetSettingDword(int32_t id, uint32_t value);

  // Every value := its default. Nothing is written to the settings file.
  void ResetToDefaults();
  // Every value := its stored value (its default when none is stored), for
  // persistent sets and others alike.
  void ReloadFromRegistry();

  // The property set's values into their edit copies, then its dialog,
  // modal, on the target (the handler of its command items, null for the
  // main window), for a document's options or the program's, starting on
  // the page of that title id (-1: the first): the dialog's result
  // (kPropertiesDialogOk or kPropertiesDialogCancel). Cancelled at once
  // without a property set.
  int ShowPropertiesDialog(void* target, bool documentFlag, int32_t startPage);

  // The property set's list, then the settings set's, each when present.
  void WritePropertySets(CZidWriter& writer) const;
  // False when a list is damaged or cut short.
  [[nodiscard]] bool ReadPropertySets(CZidReader& reader);

  CPropertySet* GetPropertySet() const { return m_propertySet.get(); }
  CPropertySet* GetSettingsSet() const { return m_settingsSet.get(); }
  TPropertyBuilder& GetBuilder() { return m_builder; }
  const TFontRecord& GetDefaultFont() const { return m_defaultFont; }
  // The settings file that the owner's declarations read; null for none.
  CRegistryFile* GetRegistry() const { return m_registry; }

 private:
  std::unique_ptr<CPropertySet> CreateSet(bool persistent);
  // Reads the stored value when asked, then enters the item into the builder's
  // group and set. Returns the item, or null when there is no set to take it.
  CPropertyItem* Declare(std::unique_ptr<CPropertyItem> item, bool fromRegistry);
  // Gives the control its id by role and hands it to the last declared item.
  void AddControl(TPropertyControl control, int32_t role);

  std::unique_ptr<CPropertySet> m_propertySet;
  std::unique_ptr<CPropertySet> m_settingsSet;
  TPropertyBuilder m_builder;
  TFontRecord m_defaultFont;
  CRegistryFile* m_registry;
};
