/*
 * Finds a table by exact name in a linear search; the first match wins.
 */
#include "recognition/classifiers/text/CompiledTreeTables.h"

std::span<const char> FindCompiledTreeTable(std::string_view name) {
  for (const TCompiledTreeTable& table : GetCompiledTreeTables()) {
    if (name == table.name) return {table.bytes, static_cast<size_t>(table.count)};
  }
  return {};
}
