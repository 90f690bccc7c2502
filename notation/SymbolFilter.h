#pragma once
// The selection-filter test shared by clefs, key and time signatures: whether
// a symbol takes part in a selection or a tool's action, given the filter
// flags, the command id of the tool and the mode.

#include <cstdint>

enum ESymbolFilter : uint32_t {
  kFilterTool = 0x10,          // a tool of the symbol's own family is applied
  kFilterRemove = 0x40,        // removal: the family's tools or no tool
  kFilterAll = 0x100,
  kFilterNoTool = 0x10000,     // with kFilterTool: no tool at all
  kFilterSignatures = 0x100000,
};
constexpr uint32_t kFilterModeAny = 1;

// inFamily tells whether the command id is one of the symbol family's tools;
// matchesSignatureBit makes kFilterSignatures match as well.
bool MatchesSymbolFilter(uint32_t filter, uint32_t commandId, uint32_t mode, bool inFamily,
                         bool matchesSignatureBit);
