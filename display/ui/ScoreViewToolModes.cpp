/*
 * Reads and changes the tool mode held in the palette's flags. Toggles and mode commands read the
 * current flags, let the shared switch work out the next ones and write those back; setting a mode
 * directly bypasses the switch.
 */
#include "display/ui/ScoreViewToolModes.h"

#include "app/ui/PaletteBar.h"
#include "editing/controller/ToolModeSwitch.h"

namespace {
// One switch for the program, as there is one palette.
CToolModeSwitch& ToolModeSwitch() {
  static CToolModeSwitch modes;
  return modes;
}

// Masking the new flags keeps the palette's flags outside kToolModeBits as they were.
void ApplyModeWord(CPaletteBar& palette, uint32_t flags) {
  (void)palette.ModifyFlags(kToolModeBits, flags & kToolModeBits);
}
}  // namespace

void SetPaletteToolMode(CPaletteBar& palette, uint32_t mode) { (void)palette.ModifyFlags(kToolModeBits, mode); }

void TogglePaletteToolMode(CPaletteBar& palette, uint32_t mode) {
  ApplyModeWord(palette, ToolModeSwitch().Toggle(palette.ModifyFlags(0, 0), mode));
}

void ApplyPaletteToolMode(CPaletteBar& palette, uint32_t mode, bool toggles, bool fromChosenButton) {
  const auto source = fromChosenButton ? CToolModeSwitch::ESource::kChosenButton : CToolModeSwitch::ESource::kKeyOrMenu;
  ApplyModeWord(palette, ToolModeSwitch().Apply(palette.ModifyFlags(0, 0), mode, toggles, source));
}

bool IsPaletteToolModeOn(CPaletteBar& palette, uint32_t mode) { return (palette.ModifyFlags(0, 0) & mode) != 0; }
