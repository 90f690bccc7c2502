#pragma once
// What a document asks of the program's palette bar, a window of the user
// interface: the main window installs the link while it exists.

#include <functional>

#include "platform/hooks/ProgramHook.h"

struct TPaletteBarLink {
  // The rehearsal-mark buttons take the faces of the style.
  std::function<void(bool style)> setRehearsalStyle;
  // The selected tool's cursor is chosen again.
  std::function<void()> refreshCheckedTool;
};
CProgramHook<TPaletteBarLink>& ThePaletteBarLink();
