#pragma once
// The palette's tool modes as the score view's commands change them: of the
// mode flags' bits kToolModeBits one is on at a time. Setting a mode clears
// the others; toggling a mode on remembers the modes it replaced, and
// toggling it off goes back to them. One remembered value serves every
// toggle, so that Nudge pressed twice returns to the mode before it whatever
// was toggled in between.

#include <cstdint>

#include "editing/controller/EditModes.h"

class CPaletteBar;

inline constexpr uint32_t kToolModeBits = TEditMode::kExclusive;

void SetPaletteToolMode(CPaletteBar& palette, uint32_t mode);
void TogglePaletteToolMode(CPaletteBar& palette, uint32_t mode);
bool IsPaletteToolModeOn(CPaletteBar& palette, uint32_t mode);
