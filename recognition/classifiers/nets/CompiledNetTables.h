#pragma once
// The trained weights tables linked into the program from
// recognition/classifiers/data, each under its net's name string.

#include <span>
#include <string_view>

#include "platform/hooks/ProgramHook.h"

struct TCompiledNetTable {
  const char* name;
  const float* weights;
  int count;  // floats
};

std::span<const TCompiledNetTable> GetCompiledNetTables();
// Null when no table of that name is linked in.
const TCompiledNetTable* FindCompiledNetTable(std::string_view name);

// Where the engine's nets find their tables: FindCompiledNetTable unless a
// test installs another lookup (a damaged table, say).
using NetTableLookupFn = const TCompiledNetTable* (*)(std::string_view name);
CProgramHook<NetTableLookupFn>& NetTableLookupHook();
