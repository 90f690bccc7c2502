#pragma once
// The custom colours that every colour chooser of the program offers: one
// table for the whole program, so that a colour chosen in one place is at
// hand in every other. Colours are 32-bit values with red in the low byte and
// blue in the third; a free entry holds kFreeCustomColor.

#include <array>
#include <cstdint>

inline constexpr int kCustomColorCount = 16;
inline constexpr uint32_t kFreeCustomColor = 0xFFFFFFFF;
using TCustomColors = std::array<uint32_t, kCustomColorCount>;

// The table as it is now; at start seven pale tints and nine free entries.
const TCustomColors& GetCustomColors();
// 1 when an entry holds the colour already (nothing changes); otherwise the
// colour goes into the first free entry, or into entry 0 when none is free,
// and the answer is 0.
int AddCustomColor(uint32_t colour);
// The table as the program starts with it.
void ResetCustomColors();
