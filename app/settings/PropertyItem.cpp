/*
 * Names options for the settings file, and lets kinds without a value neither read nor write
 * score-file bytes.
 */
#include "app/settings/PropertyItem.h"

#include <cstdio>

std::string OptionValueName(int32_t id) {
  char name[16];
  std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(id));
  return name;
}

void CPropertyItem::ReadValue(CZidReader&) {}

void CPropertyItem::WriteValue(CZidWriter&) const {}
