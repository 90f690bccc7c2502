#pragma once
// Where the next page, group, item or control of a settings store is declared.

#include <cstdint>

class CPropertyGridGroup;
class CPropertyGridPage;
class CPropertyItem;
class CPropertySet;

struct TPropertyBuilder {
  // The set that was created last.
  CPropertySet* targetSet = nullptr;
  CPropertyGridPage* currentPage = nullptr;
  int32_t pageCount = 0;
  CPropertyGridGroup* currentGroup = nullptr;
  // Counted across the pages of the target set.
  int32_t groupCount = 0;
  CPropertyItem* lastItem = nullptr;
};
