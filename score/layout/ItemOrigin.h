#pragma once
// Where the symbol of a display item counts its x values from along the row:
// the left edge of the measure that made the item, or a barline's own x for a
// barline and its jumps. The row's drawing puts the painter there before the
// symbol draws itself. It is kept in the first of the item's own values.

#include <cstdint>

#include "score/layout/DisplayItem.h"

inline int32_t GetItemOrigin(const TDisplayItem& item) { return item.extra[0]; }
inline void SetItemOrigin(TDisplayItem& item, int32_t x) { item.extra[0] = x; }
