/*
 * Keeps one table of colours in a function-local static, filled with the start colours at first
 * use. Readers get a reference to that table, so they see later additions and resets without
 * asking again.
 */
#include "app/application/CustomColorTable.h"

#include <algorithm>

namespace {

constexpr TCustomColors kStartColors = {0xF0FFFF,         0xFFF0F0,         0xFFF0FF,         0xF0FFF0,
                                        0xFFFFF0,         0xF0F0FF,         0xF0F0F0,         kFreeCustomColor,
                                        kFreeCustomColor, kFreeCustomColor, kFreeCustomColor, kFreeCustomColor,
                                        kFreeCustomColor, kFreeCustomColor, kFreeCustomColor, kFreeCustomColor};

TCustomColors& Table() {
  static TCustomColors table = kStartColors;
  return table;
}

}  // namespace

const TCustomColors& GetCustomColors() { return Table(); }

int AddCustomColor(uint32_t colour) {
  TCustomColors& table = Table();
  if (std::find(table.begin(), table.end(), colour) != table.end()) return 1;
  // From the start table, nine new colours fill entries 7 to 15. The tenth replaces entry 0, and
  // so does the eleventh, which drops the tenth.
  auto slot = std::find(table.begin(), table.end(), kFreeCustomColor);
  // A full table gives up its first entry, again and again.
  if (slot == table.end()) slot = table.begin();
  *slot = colour;
  return 0;
}

void ResetCustomColors() { Table() = kStartColors; }
