#pragma once
// The engine's symbol nets as one table, in the order the engine holds them:
// each net's type, the name string its data path ends in (and its trained
// table is linked under), and its class ids, output 0 first.
// tools/training/write_table_sources.py writes the data from
// tools/training/symbol_nets.txt.

#include <cstdint>
#include <span>

struct TSymbolNetRow {
  const char* type;
  const char* name;
  int classCount;
  const int32_t* classIds;
  int weightCount;  // floats of a trained table of that many classes
};

std::span<const TSymbolNetRow> GetSymbolNetTable();
