/*
 * Finds a table by a linear scan over whole names, the first match winning, and keeps the lookup
 * hook in a static made on first use.
 */
#include "recognition/classifiers/nets/CompiledNetTables.h"

const TCompiledNetTable* FindCompiledNetTable(std::string_view name) {
  for (const TCompiledNetTable& table : GetCompiledNetTables()) {
    if (name == table.name) return &table;
  }
  return nullptr;
}

CProgramHook<NetTableLookupFn>& NetTableLookupHook() {
  static CProgramHook<NetTableLookupFn> hook;
  return hook;
}
