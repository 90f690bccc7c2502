/*
 * Implements a store of numbered options in two separate sets that share one builder. Creating a
 * set points the builder at it; each declaration then makes an item, loads its stored value if
 * asked, enters it into the current group and set, and remembers it as the target for the controls
 * that follow. Typed getters and setters look an item up by id and exact kind. Resetting,
 * reloading and serializing go through both sets, the property set first.
 */
#include "app/settings/PropertiesOwner.h"

#include "app/settings/PropertiesDialogRunner.h"
#include "app/settings/PropertyGridGroup.h"
#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"

namespace {

// The item with that id when it is exactly of the kind asked for.
template <class Item>
Item* FindOfKind(const CPropertySet& set, int32_t id) {
  CPropertyItem* item = set.GetItem(id);
  // The kind test is what makes the static_cast valid. An int option asked for as a bool counts as
  // missing; nothing is converted.
  if (!item || item->GetKind() != Item::kKind) return nullptr;
  return static_cast<Item*>(item);
}

template <class Item, class Value>
Value GetOfKind(const CPropertySet* set, int32_t id, Value withoutSet, Value withoutItem) {
  // A missing set and a missing item have separate fallbacks. Neither is reserved: an int option
  // that really holds -1 reads the same as an unknown id.
  if (!set) return withoutSet;
  const Item* item = FindOfKind<Item>(*set, id);
  return item ? item->GetValue() : withoutItem;
}

template <class Item, class Value>
bool SetOfKind(CPropertySet* set, int32_t id, Value value) {
  if (!set) return false;
  Item* item = FindOfKind<Item>(*set, id);
  if (!item) return false;
  // The value is this function's own copy, so moving it leaves the caller's string untouched.
  item->SetValue(std::move(value));
  // The setter reports an unknown item; the value holds for this session even
  // when the settings file cannot take it, and the next save tries again.
  (void)set->SaveItem(*item);
  return true;
}

}  // namespace

IPropertiesOwner::IPropertiesOwner(CRegistryFile* registry)
    : m_defaultFont("Times New Roman", 10), m_registry(registry) {}

// The property set, then the settings set.
IPropertiesOwner::~IPropertiesOwner() {
  // The explicit resets fix the order; left to the language, members are destroyed in reverse
  // order of declaration, which would take the settings set first.
  m_propertySet.reset();
  m_settingsSet.reset();
}

std::unique_ptr<CPropertySet> IPropertiesOwner::CreateSet(bool persistent) {
  auto set = std::make_unique<CPropertySet>(persistent, m_registry);
  // A fresh builder drops the group and last item of the set created before, so new declarations
  // do not land in that set's group.
  m_builder = TPropertyBuilder{};
  m_builder.targetSet = set.get();
  return set;
}

// The builder moves to the new set before the old one goes.
void IPropertiesOwner::CreatePropertySet(bool persistent) {
  m_propertySet = CreateSet(persistent);
}

void IPropertiesOwner::CreateSettingsSet(bool persistent) {
  // The builder has one target at a time, so the property set's options are declared before this
  // call, or after a later CreatePropertySet, which starts that set anew.
  m_settingsSet = CreateSet(persistent);
}

void IPropertiesOwner::SetTitle(const std::string& title) {
  if (m_propertySet) m_propertySet->SetTitle(title);
}

CPropertyItem* IPropertiesOwner::Declare(std::unique_ptr<CPropertyItem> item, bool fromRegistry) {
  CPropertySet* set = m_builder.targetSet;
  // Cleared before the early return, so that controls following a declaration without a set do not
  // go to the previous item.
  m_builder.lastItem = nullptr;
  if (!set) return nullptr;
  if (fromRegistry) item->LoadFromRegistry(set->GetStoredValues(), false);
  // Taken before ownership moves to the set below. The group and the builder hold this plain
  // pointer and do not own the item.
  CPropertyItem* declared = item.get();
  declared->SetGroup(m_builder.currentGroup);
  // An item declared before any group has begun carries a null group but still enters the set.
  if (m_builder.currentGroup) m_builder.currentGroup->AddItem(declared);
  set->AddItem(std::move(item));
  m_builder.lastItem = declared;
  return declared;
}

void IPropertiesOwner::DeclareBool(int32_t id, bool fromRegistry, bool defaultValue) {
  Declare(std::make_unique<CPropertyItem_bool>(id, defaultValue), fromRegistry);
}

void IPropertiesOwner::DeclareInt(int32_t id, bool fromRegistry, int32_t defaultValue) {
  Declare(std::make_unique<CPropertyItem_int>(id, defaultValue), fromRegistry);
}

void IPropertiesOwner::DeclareDword(int32_t id, bool fromRegistry, uint32_t defaultValue) {
  Declare(std::make_unique<CPropertyItem_dword>(id, defaultValue), fromRegistry);
}

void IPropertiesOwner::DeclareDouble(int32_t id, bool fromRegistry, double defaultValue) {
  Declare(std::make_unique<CPropertyItem_double>(id, defaultValue), fromRegistry);
}

void IPropertiesOwner::DeclareString(int32_t id, bool fromRegistry, const std::string& defaultValue,
                                     bool emptyMeansDefault) {
  auto* item = static_cast<CPropertyItem_string*>(
      Declare(std::make_unique<CPropertyItem_string>(id, defaultValue), fromRegistry));
  // The cast above holds because Declare returns the very item it was given, or null when there is
  // no set. Only a loaded value can need replacing here, since an item that was not loaded still
  // has its default.
  if (item && fromRegistry && emptyMeansDefault && item->GetValue().empty()) item->SetValue(defaultValue);
}

void IPropertiesOwner::DeclareFont(int32_t id, bool fromRegistry, const TFontRecord& defaultValue) {
  Declare(std::make_unique<CPropertyItem_font>(id, defaultValue), fromRegistry);
}

void IPropertiesOwner::DeclareCommand(int32_t id, uint32_t command) {
  // A command is not loaded from the settings file, so the flag is fixed at false.
  Declare(std::make_unique<CPropertyItem_command>(id, command), false);
}

bool IPropertiesOwner::GetPropBool(int32_t id) const {
  return GetOfKind<CPropertyItem_bool>(m_propertySet.get(), id, false, false);
}

int32_t IPropertiesOwner::GetPropInt(int32_t id) const {
  return GetOfKind<CPropertyItem_int>(m_propertySet.get(), id, int32_t{0}, int32_t{-1});
}

double IPropertiesOwner::GetPropDouble(int32_t id) const {
  return GetOfKind<CPropertyItem_double>(m_propertySet.get(), id, 0.0, -1.0);
}

std::string IPropertiesOwner::GetPropString(int32_t id) const {
  // Both fallbacks are spelled as std::string because the template deduces its return type from
  // them; bare literals would make it a char pointer.
  return GetOfKind<CPropertyItem_string>(m_propertySet.get(), id, std::string(), std::string("error"));
}

uint32_t IPropertiesOwner::GetPropDword(int32_t id) const {
  // Both fallbacks are 0, so a caller cannot tell a missing option from one that holds 0.
  return GetOfKind<CPropertyItem_dword>(m_propertySet.get(), id, 0u, 0u);
}

TFontRecord IPropertiesOwner::GetPropFont(int32_t id) const {
  return GetOfKind<CPropertyItem_font>(m_propertySet.get(), id, TFontRecord(), TFontRecord());
}

bool IPropertiesOwner::GetSettingBool(int32_t id) const {
  return GetOfKind<CPropertyItem_bool>(m_settingsSet.get(), id, false, false);
}

int32_t IPropertiesOwner::GetSettingInt(int32_t id) const {
  return GetOfKind<CPropertyItem_int>(m_settingsSet.get(), id, int32_t{0}, int32_t{-1});
}

std::string IPropertiesOwner::GetSettingString(int32_t id) const {
  return GetOfKind<CPropertyItem_string>(m_settingsSet.get(), id, std::string(), std::string("error"));
}

uint32_t IPropertiesOwner::GetSettingDword(int32_t id) const {
  return GetOfKind<CPropertyItem_dword>(m_settingsSet.get(), id, 0u, 0u);
}

TFontRecord IPropertiesOwner::GetSettingFont(int32_t id) const {
  return GetOfKind<CPropertyItem_font>(m_settingsSet.get(), id, TFontRecord(), TFontRecord());
}

bool IPropertiesOwner::SetPropBool(int32_t id, bool value) {
  return SetOfKind<CPropertyItem_bool>(m_propertySet.get(), id, value);
}

bool IPropertiesOwner::SetPropInt(int32_t id, int32_t value) {
  return SetOfKind<CPropertyItem_int>(m_propertySet.get(), id, value);
}

bool IPropertiesOwner::SetSettingBool(int32_t id, bool value) {
  return SetOfKind<CPropertyItem_bool>(m_settingsSet.get(), id, value);
}

bool IPropertiesOwner::SetSettingInt(int32_t id, int32_t value) {
  return SetOfKind<CPropertyItem_int>(m_settingsSet.get(), id, value);
}

bool IPropertiesOwner::SetSettingString(int32_t id, const std::string& value) {
  return SetOfKind<CPropertyItem_string>(m_settingsSet.get(), id, value);
}

bool IPropertiesOwner::SetSettingDword(int32_t id, uint32_t value) {
  return SetOfKind<CPropertyItem_dword>(m_settingsSet.get(), id, value);
}

void IPropertiesOwner::ResetToDefaults() {
  for (CPropertySet* set : {m_propertySet.get(), m_settingsSet.get()}) {
    if (!set) continue;
    // The defaults go into the edit copies first, and the sync with true then carries the copies
    // into the values. ShowPropertiesDialog passes false for the opposite direction.
    set->ResetEditCopies();
    set->SyncEditCopies(true);
  }
}

void IPropertiesOwner::ReloadFromRegistry() {
  for (CPropertySet* set : {m_propertySet.get(), m_settingsSet.get()}) {
    if (!set) continue;
    // The reload has to come before the sync, which would otherwise commit the edit copies as they
    // stood before it.
    set->Reload(true);
    set->SyncEditCopies(true);
  }
}

CProgramHook<TPropertiesDialogRunner>& ThePropertiesDialogRunner() {
  // Built at the first call, so code that runs during static initialisation can already use it.
  static CProgramHook<TPropertiesDialogRunner> runner;
  return runner;
}

int IPropertiesOwner::ShowPropertiesDialog(void* target, bool documentFlag, int32_t startPage) {
  if (!m_propertySet) return kPropertiesDialogCancel;
  // Refreshes the edit copies, so the dialog opens on the current values and not on edits left
  // over from a cancelled one.
  m_propertySet->SyncEditCopies(false);
  // A local copy keeps the function alive for the whole modal run, even if another runner is
  // installed meanwhile.
  const TPropertiesDialogRunner runner = ThePropertiesDialogRunner().Get();
  return runner ? runner(*this, target, documentFlag, startPage) : kPropertiesDialogCancel;
}

void IPropertiesOwner::WritePropertySets(CZidWriter& writer) const {
  // Both lists are always there, so every reader stays in step; a set the
  // owner lacks is an empty list.
  const CPropertySet empty(false, nullptr);
  (m_propertySet ? *m_propertySet : empty).WriteItems(writer);
  (m_settingsSet ? *m_settingsSet : empty).WriteItems(writer);
}

bool IPropertiesOwner::ReadPropertySets(CZidReader& reader) {
  // A list for a set the owner lacks is read into an empty set, which
  // discards every item, so the rest of the record stays in step.
  CPropertySet discard(false, nullptr);
  // The order matches WritePropertySets. A failure in the second list does not undo what the first
  // has already read.
  if (!(m_propertySet ? *m_propertySet : discard).ReadItems(reader)) return false;
  if (!(m_settingsSet ? *m_settingsSet : discard).ReadItems(reader)) return false;
  return true;
}
