#include "display/ui/ScoreViewToolModes.h"

#include "app/ui/PaletteBar.h"
#include "editing/controller/EditModes.h"

namespace {
// The modes a toggle replaced; insert mode before any toggle.
uint32_t g_savedToolModes = TEditMode::kInsert;
}  // namespace

void SetPaletteToolMode(CPaletteBar& palette, uint32_t mode) { (void)palette.ModifyFlags(kToolModeBits, mode); }

void TogglePaletteToolMode(CPaletteBar& palette, uint32_t mode) {
  const uint32_t flags = palette.ModifyFlags(0, 0);
  if ((flags & mode) == 0) {
    g_savedToolModes = flags & kToolModeBits;
    SetPaletteToolMode(palette, mode);
    return;
  }
  // The saved modes may hold this one: leaving it then ends in insert mode.
  if (palette.ModifyFlags(kToolModeBits, g_savedToolModes) & mode) SetPaletteToolMode(palette, TEditMode::kInsert);
}

bool IsPaletteToolModeOn(CPaletteBar& palette, uint32_t mode) { return (palette.ModifyFlags(0, 0) & mode) != 0; }
