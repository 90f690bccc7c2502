/*
 * Answers which tool is chosen in the palette state passed in, and keeps nothing of its own.
 * IsToolCheckedAndEnabled tests the id through IsToolEnabled before Slot turns it into an index,
 * because Slot does no range check. SelectTool, unlike CToolTable::Toggle, clears every check
 * first, beams and dots included.
 */
#include "app/document/PaletteTools.h"

#include <algorithm>

#include "app/document/PaletteState.h"
#include "editing/undo/CommandIds.h"

namespace {

static_assert(cmd::kTools.last - cmd::kTools.first + 1 == CPaletteState::kToolCount);

size_t Slot(int toolId) { return static_cast<size_t>(toolId - cmd::kTools.first); }

bool IsTool(int toolId) { return cmd::kTools.Contains(toolId); }

}  // namespace

void InitPaletteTools(CPaletteState& palette) {
  palette.modeFlags = TPaletteTools::kInitialModeFlags;
  palette.checked.fill(0);
  palette.customValues = {2, 4, 4, 3, 1};
}

// Beams and the grace note are refused whatever is checked, so FindCheckedTool passes over them.
bool IsToolEnabled(int toolId) { return IsTool(toolId) && (!cmd::kToolBeamsAndGrace.Contains(toolId)); }

bool IsToolCheckedAndEnabled(const CPaletteState& palette, int toolId) {
  return IsToolEnabled(toolId) && palette.checked[Slot(toolId)] != 0;
}

int FindCheckedTool(const CPaletteState& palette, int first, int last) {
  for (int id = std::max(first, cmd::kTools.first); id <= std::min(last, cmd::kTools.last); ++id) {
    if (IsToolCheckedAndEnabled(palette, id)) return id;
  }
  return 0;
}

int GetCheckedTool(const CPaletteState& palette) {
  return FindCheckedTool(palette, cmd::kTools.first, cmd::kTools.last);
}

bool SelectTool(CPaletteState& palette, int toolId) {
  if (!IsTool(toolId)) return false;
  UncheckTools(palette);
  palette.checked[Slot(toolId)] = 1;
  return true;
}

void UncheckTools(CPaletteState& palette) { palette.checked.fill(0); }

void ModifyFlags(CPaletteState& palette, uint32_t clear, uint32_t set) {
  // A bit in both clear and set ends up set.
  palette.modeFlags = (palette.modeFlags & ~clear) | set;
}

int32_t GetCustomValue(const CPaletteState& palette, TPaletteTools::ECustomValue which) {
  // The signed cast makes a stored 0xFFFF read as -1.
  return static_cast<int16_t>(palette.customValues[static_cast<size_t>(which)]);
}
