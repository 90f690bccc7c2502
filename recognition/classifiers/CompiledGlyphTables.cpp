/*
 * Scans the linked tables in order for an exact name match; the first match wins.
 */
#include "recognition/classifiers/CompiledGlyphTables.h"

std::span<const double> FindCompiledGlyphTable(std::string_view name) {
  for (const TCompiledGlyphTable& table : GetCompiledGlyphTables()) {
    if (name == table.name) return {table.values, static_cast<size_t>(table.count)};
  }
  return {};
}
