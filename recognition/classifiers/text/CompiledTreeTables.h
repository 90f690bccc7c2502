#pragma once
// The character tree's trained tables linked into the program from
// recognition/classifiers/data/tree, each under its name: a node's
// parameter block under the node's name, and the plausibility check's
// classRanges and featureSpread.

#include <span>
#include <string_view>

struct TCompiledTreeTable {
  const char* name;
  const char* bytes;
  int count;  // bytes
};

std::span<const TCompiledTreeTable> GetCompiledTreeTables();
// Empty when no table of that name is linked in.
std::span<const char> FindCompiledTreeTable(std::string_view name);
