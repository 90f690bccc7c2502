#pragma once
// The character tree's shape as one table: each node's name (its parameter
// block is linked under it), its children as rows of the table (-1 at a
// leaf), a leaf's label, and the class pair that decides its sides.
// tools/training/write_table_sources.py writes the data from
// tools/training/character_tree.txt.

#include <cstdint>
#include <span>

struct TCharacterTreeRow {
  const char* name;
  int child1;  // taken when the node's machine answers class1
  int child2;
  const char* label;  // a leaf's; empty at an inner node
  int32_t class1;
  int32_t class2;
};

std::span<const TCharacterTreeRow> GetCharacterTreeTable();
// The row of the tree's root.
int GetCharacterTreeRoot();
