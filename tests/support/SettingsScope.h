#pragma once
// The application's settings store with the given options, installed for the
// life of one test (the options a running application declares at start-up).

#include <initializer_list>
#include <utility>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"

class SettingsScope {
 public:
  explicit SettingsScope(std::initializer_list<std::pair<int, int>> options) {
    m_owner.CreateSettingsSet(false);
    for (auto [id, value] : options) m_owner.DeclareInt(id, false, value);
    m_before = SetAppSettings(&m_owner);
  }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;
  ~SettingsScope() { SetAppSettings(m_before); }

  // A yes/no option, which the store reads only as such.
  SettingsScope& DeclareBool(int id, bool on) {
    m_owner.DeclareBool(id, false, on);
    return *this;
  }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before;
};
