/*
 * Looks up texts by id in a constant table; every query goes through one binary search, which
 * needs the entries in ascending order of id.
 */
#include "platform/strings/StringTable.h"

#include <algorithm>

namespace string_table_data {
extern const StringEntry kEntries[];
extern const int kEntryCount;
}  // namespace string_table_data

namespace {

const StringEntry* Find(long id) {
  using namespace string_table_data;
  const StringEntry* end = kEntries + kEntryCount;
  const StringEntry* it =
      std::lower_bound(kEntries, end, id, [](const StringEntry& e, long key) { return e.id < key; });
  // lower_bound stops at the first id not below the key, which may be a larger one or the end, so
  // the match is checked.
  return it != end && it->id == id ? it : nullptr;
}

}  // namespace

std::string LoadString(long id) {
  const StringEntry* e = Find(id);
  return e ? std::string(e->text) : std::string();
}

bool HasString(long id) { return Find(id) != nullptr; }

std::string LoadPrompt(long id) {
  std::string text = LoadString(id);
  const size_t lineFeed = text.find('\n');
  if (lineFeed != std::string::npos) text.erase(lineFeed);
  return text;
}
