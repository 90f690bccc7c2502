#pragma once
// The palette's tool modes as the score view's commands change them, through
// the program's one CToolModeSwitch: of the mode flags' bits kToolModeBits
// one is on at a time.

#include <cstdint>

#include "editing/controller/EditModes.h"

class CPaletteBar;

inline constexpr uint32_t kToolModeBits = TEditMode::kExclusive;

void SetPaletteToolMode(CPaletteBar& palette, uint32_t mode);
void TogglePaletteToolMode(CPaletteBar& palette, uint32_t mode);
// A mode command: toggles or sets; fromChosenButton when it came from a
// click on a tool button that showed its mode chosen.
void ApplyPaletteToolMode(CPaletteBar& palette, uint32_t mode, bool toggles, bool fromChosenButton);
bool IsPaletteToolModeOn(CPaletteBar& palette, uint32_t mode);
