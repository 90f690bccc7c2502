/*
 * Keeps one program-wide, non-owning pointer to the settings store and answers typed reads through
 * it, with fixed fallbacks when none is installed.
 */
#include "app/settings/AppSettings.h"

#include <atomic>

#include "app/settings/PropertiesOwner.h"

namespace {
std::atomic<IPropertiesOwner*> g_appSettings{nullptr};
}

IPropertiesOwner* GetAppSettings() { return g_appSettings.load(); }

IPropertiesOwner* SetAppSettings(IPropertiesOwner* owner) { return g_appSettings.exchange(owner); }

int GetAppPropInt(int id) {
  IPropertiesOwner* owner = GetAppSettings();
  // The -1 covers only a missing store; a store without a property set answers 0 itself.
  return owner ? owner->GetPropInt(id) : -1;
}

bool GetAppPropBool(int id) {
  IPropertiesOwner* owner = GetAppSettings();
  return owner ? owner->GetPropBool(id) : false;
}

int GetAppSettingInt(int id) {
  IPropertiesOwner* owner = GetAppSettings();
  return owner ? owner->GetSettingInt(id) : -1;
}
