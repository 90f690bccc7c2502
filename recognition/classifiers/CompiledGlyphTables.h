#pragma once
// The trained tables of the linear glyph classifiers, linked into the
// program from recognition/classifiers/data/glyph, each under its name.

#include <span>
#include <string_view>

struct TCompiledGlyphTable {
  const char* name;
  const double* values;
  int count;  // doubles
};

std::span<const TCompiledGlyphTable> GetCompiledGlyphTables();
// Empty when no table of that name is linked in.
std::span<const double> FindCompiledGlyphTable(std::string_view name);
